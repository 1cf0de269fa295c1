// Works on PDF documents through qpdf: sets document information, copies a run of pages between
// open documents, turns named link targets into explicit ones, and repacks a file on disk or
// counts its pages. The page copy can repair a link only where its target is an explicit array, so
// resolveNamedDestinations has to run on the source before copyPdfPages if named links are to
// reach the copied pages. The two functions that take a path turn qpdf's exceptions into return
// values; the others let them through.
#define POINTERHOLDER_TRANSITION 4
#include "report/QpdfSteps.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "rt/FileReplace.h"

namespace report {

std::shared_ptr<QPDF> newQuietPdf() {
  auto pdf = std::make_shared<QPDF>();
  // qpdf prints warnings about damaged input to the error stream unless told not to, so this is
  // set before a file is read.
  pdf->setSuppressWarnings(true);
  return pdf;
}

void setPdfInfoEntry(QPDF& pdf, const char* key, std::string_view text) {
  QPDFObjectHandle trailer = pdf.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  // A document may have no /Info yet; the new dictionary is made indirect, as the PDF format
  // requires of that trailer entry.
  if (!info.isDictionary()) {
    info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  if (text.empty())
    info.removeKey(key);
  else
    info.replaceKey(key, QPDFObjectHandle::newUnicodeString(std::string(text)));
}

namespace {

// The explicit destination of a link or bookmark: its /Dest, or its go-to
// action's /D; null when neither is an array.
QPDFObjectHandle destinationArray(QPDFObjectHandle o) {
  if (!o.isDictionary()) return QPDFObjectHandle::newNull();
  QPDFObjectHandle d = o.getKey("/Dest");
  QPDFObjectHandle a = o.getKey("/A");
  if (!d.isArray() && a.isDictionary() && a.getKey("/S").isNameAndEquals("/GoTo")) d = a.getKey("/D");
  // An empty array counts as no destination, so callers may read item 0 unchecked.
  return d.isArray() && d.getArrayNItems() > 0 ? d : QPDFObjectHandle::newNull();
}

}  // namespace

// Page numbers count from 1, a lastPage of -1 means the source's last page, and an insertBefore of
// -1 appends. With 5 source pages, 4 to -1 copies indices 3 and 4. Null means success; otherwise
// the result is a fixed message, returned before the target gains a page.
const char* copyPdfPages(QPDF& target, QPDF& source, int insertBefore, int firstPage, int lastPage) {
  const std::vector<QPDFObjectHandle>& src = source.getAllPages();
  const int count = static_cast<int>(src.size());
  if (firstPage < 1) return "first page below 1";
  if (lastPage == -1) lastPage = count;
  if (lastPage > count || lastPage < firstPage) return "page range outside the source";
  QPDFPageDocumentHelper dest(target);
  // Taken before anything is added, so insertBefore keeps naming the same original page. Each copy
  // goes directly before it, which keeps source order: X and Y inserted before B in A B give A X
  // B, then A X Y B.
  std::vector<QPDFPageObjectHelper> own = dest.getAllPages();
  if (insertBefore != -1 && (insertBefore < 1 || insertBefore > static_cast<int>(own.size())))
    return "insert position outside the document";
  std::map<QPDFObjGen, QPDFObjectHandle> copyOf;
  for (int i = firstPage - 1; i < lastPage; ++i) {
    QPDFObjectHandle from = src[static_cast<std::size_t>(i)];
    QPDFPageObjectHelper page(target.copyForeignObject(from));
    copyOf[from.getObjGen()] = page.getObjectHandle();
    if (insertBefore == -1)
      dest.addPage(page, false);
    else
      dest.addPageAt(page, true, own[static_cast<std::size_t>(insertBefore - 1)]);
  }
  // qpdf copies a link's reference to another page as null: point it at
  // that page's copy (links to pages not copied stay null).
  for (int i = firstPage - 1; i < lastPage; ++i) {
    QPDFObjectHandle from = src[static_cast<std::size_t>(i)];
    QPDFObjectHandle fromLinks = from.getKey("/Annots");
    QPDFObjectHandle toLinks = copyOf[from.getObjGen()].getKey("/Annots");
    // Links are paired with their copies by position, which needs arrays of equal length.
    if (!fromLinks.isArray() || !toLinks.isArray() || fromLinks.getArrayNItems() != toLinks.getArrayNItems()) continue;
    for (int a = 0; a < fromLinks.getArrayNItems(); ++a) {
      QPDFObjectHandle was = destinationArray(fromLinks.getArrayItem(a));
      QPDFObjectHandle is = destinationArray(toLinks.getArrayItem(a));
      if (was.isNull() || is.isNull()) continue;
      // With pages 1 and 2 copied, a link to 2 finds its copy here, while one to 3 finds nothing
      // and is left as it is.
      auto it = copyOf.find(was.getArrayItem(0).getObjGen());
      if (it != copyOf.end()) is.setArrayItem(0, it->second);
    }
  }
  return nullptr;
}

void resolveNamedDestinations(QPDF& pdf) {
  QPDFObjectHandle root = pdf.getRoot();
  std::map<std::string, QPDFObjectHandle> named;
  QPDFObjectHandle dests = root.getKey("/Dests");
  // These keys are PDF names and lose their slash, /Chap1 becoming Chap1, to share one map with
  // the name tree's string keys. The tree is read second and wins on a duplicate.
  if (dests.isDictionary())
    for (const auto& [key, value] : dests.getDictAsMap()) named[key.substr(1)] = value;
  QPDFObjectHandle names = root.getKey("/Names");
  if (names.isDictionary() && names.getKey("/Dests").isDictionary())
    for (const auto& [key, value] : QPDFNameTreeObjectHelper(names.getKey("/Dests"), pdf)) named[key] = value;
  if (named.empty()) return;
  // Gives back its argument when it is explicit already, unknown, or leads to no array, so an
  // unresolved link keeps its name.
  auto explicitOf = [&](QPDFObjectHandle d) {
    std::string key;
    if (d.isName()) key = d.getName().substr(1);
    else if (d.isString()) key = d.getUTF8Value();
    else return d;
    auto it = named.find(key);
    if (it == named.end()) return d;
    QPDFObjectHandle target = it->second;
    if (target.isDictionary()) target = target.getKey("/D");
    // A copy for each link: with one shared array, changing one link's page would change the
    // others too.
    return target.isArray() ? target.shallowCopy() : d;
  };
  auto fixAction = [&](QPDFObjectHandle a) {
    if (a.isDictionary() && a.getKey("/S").isNameAndEquals("/GoTo") && a.hasKey("/D"))
      a.replaceKey("/D", explicitOf(a.getKey("/D")));
  };
  auto fixHolder = [&](QPDFObjectHandle o) {
    if (o.hasKey("/Dest")) o.replaceKey("/Dest", explicitOf(o.getKey("/Dest")));
    fixAction(o.getKey("/A"));
  };
  // Stops at an item already visited, since a damaged outline may loop back on itself.
  std::set<QPDFObjGen> seen;
  std::function<void(QPDFObjectHandle)> outline = [&](QPDFObjectHandle item) {
    while (item.isDictionary() && seen.insert(item.getObjGen()).second) {
      fixHolder(item);
      outline(item.getKey("/First"));
      item = item.getKey("/Next");
    }
  };
  QPDFObjectHandle outlines = root.getKey("/Outlines");
  if (outlines.isDictionary()) outline(outlines.getKey("/First"));
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
    for (QPDFAnnotationObjectHelper& link : page.getAnnotations("/Link")) fixHolder(link.getObjectHandle());
  QPDFObjectHandle open = root.getKey("/OpenAction");
  if (open.isDictionary()) fixAction(open);
  else if (open.isName() || open.isString()) root.replaceKey("/OpenAction", explicitOf(open));
}

}  // namespace report

bool tly_qpdf_repack_file(const std::string& path, int packingCode, std::string* why) {
  using namespace report;
  const auto packing = static_cast<PdfPacking>(packingCode);
  try {
    std::shared_ptr<QPDF> pdf = newQuietPdf();
    pdf->processFile(path.c_str());
    // Made in memory: the file is read while it is written.
    QPDFWriter w(*pdf);
    w.setOutputMemory();
    if (packing == PdfPacking::Compressed) {
      w.setCompressStreams(true);
      // Generalized decoding undoes filters such as Flate or LZW and leaves image filters such as
      // DCT alone.
      w.setDecodeLevel(qpdf_dl_generalized);
      w.setObjectStreamMode(qpdf_o_generate);
    } else {
      w.setCompressStreams(false);
      w.setDecodeLevel(qpdf_dl_generalized);
      w.setObjectStreamMode(qpdf_o_disable);
    }
    w.write();
    // The view passed on borrows these bytes, so the buffer has to outlive the call.
    const std::shared_ptr<Buffer> bytes = w.getBufferSharedPointer();
    return rt::replaceFile(
        path, {std::string_view(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize())}, why);
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return false;
  }
}

int tly_qpdf_page_count(const std::string& path) {
  using namespace report;
  try {
    std::shared_ptr<QPDF> pdf = newQuietPdf();
    pdf->processFile(path.c_str());
    return static_cast<int>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
  } catch (const std::exception&) {
    return -1;
  }
}


