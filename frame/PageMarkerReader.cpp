/*
 * Reads a page file's size and, on request, collects its texts with their positions into WMFOBJQ.
 * With PARSEALL 1 it takes every text and leaves the file alone; otherwise it takes texts that
 * start with a listed marker and rewrites the page without the markers. Results are added to
 * WMFOBJQ, which is not emptied here.
 */
#include "frame/PageMarkerReader.h"

#include "report/PageFile.h"
#include "rt/Strings.h"
#include "rt/FString.h"

namespace tlyjc {

std::int32_t PageMarkerReader::ReadPageFile(const std::string& pageFile, std::int32_t pageNumber, double& width,
                                            double& height, double& topMargin, double& leftMargin) {
  double w = 0, h = 0;
  if (!report::readPageSizePoints(pageFile, w, h)) return -1;
  if (width == 0) width = w;
  if (height == 0) height = h;
  topMargin = 0;
  leftMargin = 0;
  if (PARSEALL == 0 && WMFMARKQ.empty()) return 0;

  report::PageData page;
  if (!report::readPage(pageFile, page)) return 0;
  bool rewrite = false;
  for (report::PageOp& op : page.ops) {
    auto* t = std::get_if<report::TextOp>(&op);
    if (!t) continue;
    Found found;
    found.PAGENO = pageNumber;
    // A thousand page units make 72 points, and y is turned to count from the bottom: y 1000 on a
    // page 792 high gives 720.
    found.XPOS = t->box.x * 72.0 / 1000.0 + leftMargin;
    found.YPOS = height - t->box.y * 72.0 / 1000.0 - topMargin;
    found.TOPMARGIN = topMargin;
    found.LEFTMARGIN = leftMargin;
    found.PAGEWIDTH = width;
    found.PAGEHEIGHT = height;
    if (PARSEALL == 1) {
      found.TEXTFIELD = rt::SUB(std::string(rt::clipView(t->text)), 1, 511);
      WMFOBJQ.push_back(found);
      continue;
    }
    for (const Marker& m : WMFMARKQ) {
      const std::string marker(rt::clipView(m.MARKER));
      // The first marker that fits wins, so a longer marker must be listed before a shorter one it
      // begins with.
      if (marker.empty() || t->text.compare(0, marker.size(), marker) != 0) continue;
      found.OBJTYPE = m.TYPE;
      found.MARKER = marker;
      found.USER = m.USER;
      found.TEXTFIELD = rt::SUB(std::string(rt::clipView(std::string_view(t->text).substr(marker.size()))), 1, 511);
      if (m.TYPE == 4)
        LASTFILENAME = rt::SUB(found.TEXTFIELD, 1, 270);
      else
        WMFOBJQ.push_back(found);
      // The marker never shows: a watermark position keeps the text after
      // it, every other marker is blanked.
      t->text = m.TYPE == 3 ? t->text.substr(marker.size()) : std::string(t->text.size(), ' ');
      rewrite = true;
      break;
    }
  }
  if (rewrite) {
    report::PageWriter out;
    out.begin(page.header);
    for (const report::FontDef& f : page.fonts) out.font(f);
    for (const report::PageOp& op : page.ops) {
      if (auto* t = std::get_if<report::TextOp>(&op)) out.text(*t);
      if (auto* b = std::get_if<report::BoxOp>(&op)) out.box(*b);
      if (auto* l = std::get_if<report::LineOp>(&op)) out.line(*l);
      if (auto* i = std::get_if<report::ImageOp>(&op)) out.image(*i);
    }
    // Replaces the page file itself, with the operations in their old order.
    out.save(pageFile);
  }
  return 0;
}

}  // namespace tlyjc
