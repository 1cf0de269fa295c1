/*
 * Builds a PDF one page at a time from report page files, keeping the call state here and leaving
 * the drawing to a writer obtained from the report renderer. The order is NewDocument, then for
 * each page AddImages, AddPage, PlaceImage and EndPage, then WriteDocument. AddImages reads a page
 * file, PlaceImage only notes its path, and EndPage is the step that hands the page to the
 * renderer. Calls that need an open document pass begin() first and return -1 when it refuses.
 */
#include "frame/PdfDocumentWriter.h"

#include <cstdio>
#include <optional>

#include "report/PageFile.h"
#include "report/PageRenderer.h"
#include "report/PdfFile.h"
#include "rt/Strings.h"
#include "rt/FString.h"

namespace tlyjc {

// State of the open document. pdf is set only by a successful NewDocument, and the methods use it
// without a null check of their own, so begin() has to come before any use.
struct PdfDocumentWriter::Impl {
  std::unique_ptr<report::PdfPageWriter> pdf;
  std::vector<std::string> images;  // the page files of the last AddImages
  std::string placed;               // the page file placed on the open page
  // The last AddImages' page as read (the pages of a run in one pass
  // through their book), when it parsed.
  report::PageReader reader;
  report::PageData page;
  report::PageHeader header;  // of the last AddImages' page
  // False while page holds nothing usable: before a read, after a failed one, or when only the
  // header could be parsed.
  bool pageRead = false;
  int pages = 0;
  // Empty means the written file is left just as the renderer made it.
  std::optional<report::PdfPacking> packing;  // asked by ApplyCompression
};

PdfDocumentWriter::PdfDocumentWriter() : d_(std::make_unique<Impl>()) {}

PdfDocumentWriter::~PdfDocumentWriter() { ReleaseDocument(); }

std::int32_t PdfDocumentWriter::NewDocument(std::string_view name, std::int32_t /*option*/) {
  LASTERRORCODE = 0;
  if (PDFDOC != 0) return fail(kPdfRefused);
  report::PageRenderer* renderer = report::pageRenderer();
  if (!renderer) return fail(kPdfNotSupported);
  d_->pdf = renderer->newPdfWriter();
  // A writer that cannot start is dropped at once, and PDFDOC is still 0 here, so NewDocument may
  // be tried again.
  if (!d_->pdf || d_->pdf->newDocument() != 0) {
    d_->pdf.reset();
    return fail(kPdfProcessFailed);
  }
  PDFDOC = nextHandle();
  // Default annotation look; the opacity becomes 255 / 255.0 = 1.0.
  SetAnnotsInfo(255, 0xFF0000, 0, 1, 4, 0, 0);
  FILENAME = rt::trimView(name);
  d_->images.clear();
  d_->placed.clear();
  d_->pages = 0;
  d_->packing.reset();
  IMAGECOUNT = 0;
  PAGEINIT = 0;
  LASTPAGEID = 0;
  return 0;
}

void PdfDocumentWriter::ReleaseDocument() {
  // Page size, margins and ANNOTSINFO are not reset here; they keep their last values.
  if (d_) {
    if (d_->pdf) d_->pdf->releaseDocument();
    d_->pdf.reset();
    d_->images.clear();
    d_->placed.clear();
    d_->pageRead = false;
    d_->pages = 0;
    d_->packing.reset();
  }
  PDFDOC = 0;
  FILENAME.clear();
  LASTERRORCODE = 0;
  IMAGECOUNT = 0;
  PAGEINIT = 0;
  LASTPAGEID = 0;
}

std::int32_t PdfDocumentWriter::WriteDocument(std::string_view name, bool useOwnName, std::int32_t /*flags*/,
                                              std::int32_t /*showCommand*/) {
  if (!begin()) return -1;
  const std::string path = useOwnName ? FILENAME : std::string(rt::clipView(rt::SUB(name, 1, 259)));
  if (path.empty()) return fail(kPdfRefused);
  if (d_->pdf->writeDocument(path) != 0) return fail(kPdfWriteFailed);
  // Repacking works on the file just written, so it must come second. If it fails the call reports
  // a write failure even though the first step produced a file.
  if (d_->packing && !report::repackPdfFile(path, *d_->packing)) return fail(kPdfWriteFailed);
  return 0;
}

std::int32_t PdfDocumentWriter::SetAnnotsInfo(std::int32_t opacity, std::int32_t colour, std::int32_t flags,
                                              std::int32_t borderWidth, std::int32_t borderType,
                                              std::int32_t dashCount, std::int32_t dashArray) {
  if (!begin()) return -1;
  // Callers give 0 to 255, the field holds 0 to 1: 128 becomes about 0.502. The range is not
  // checked.
  ANNOTSINFO.M_OPACITY = opacity / 255.0;
  ANNOTSINFO.M_COLOR = colour;
  ANNOTSINFO.M_FLAGS = flags;
  ANNOTSINFO.M_WIDTH = borderWidth;
  ANNOTSINFO.M_TYPE = borderType;
  ANNOTSINFO.M_DASHCOUNT = dashCount;
  ANNOTSINFO.M_DASHARRAY = dashArray;
  return 0;
}

std::int32_t PdfDocumentWriter::ApplyCompression(std::int32_t compress, std::int32_t text, std::int32_t ascii,
                                                 std::int32_t, std::int32_t jpegQuality, std::int32_t, std::int32_t) {
  LASTERRORCODE = 0;
  // Answers success without touching packing, so a choice made by an earlier call stays in force.
  if (!compress) return 0;
  if (!begin()) return -1;
  if (jpegQuality < 0 || jpegQuality > 100) return fail(kPdfBadArgument);
  // Images are always stored lossless, so the image settings change nothing.
  d_->packing = text ? report::PdfPacking::Compressed : report::PdfPacking::Uncompressed;
  // Tested after packing is set: with text 1 and ascii 1 the call fails, yet the document is still
  // written compressed.
  if (ascii) return fail(kPdfNotSupported);  // streams are never armoured as text
  return 0;
}

std::int32_t PdfDocumentWriter::EnableLinkAnalyzer(std::int32_t on) {
  LASTERRORCODE = 0;
  // Addresses in the text are not turned into links.
  if (on) return fail(kPdfNotSupported);
  return 0;
}

std::int32_t PdfDocumentWriter::SetEmbeddingOptions(std::int32_t a, std::int32_t b, std::int32_t c) {
  LASTERRORCODE = 0;
  // Flags other than 0 or 1 are refused before the document is looked at. b and c are only
  // checked, as they have no effect on the output.
  for (std::int32_t v : {a, b, c})
    if (v != 0 && v != 1) return fail(kPdfRefused);
  if (!begin()) return -1;
  // The fonts a page uses are always embedded (as subsets): they cannot be left out.
  if (a == 0) return fail(kPdfNotSupported);
  return 0;
}

std::int32_t PdfDocumentWriter::ClearNoEmbedList() { return begin() ? 0 : -1; }

// Only checks its arguments: a trimmed name of 1 to 127 bytes and type 1 or 2. Nothing is stored.
std::int32_t PdfDocumentWriter::EmbedFont(std::string_view fontName, std::int32_t embedType) {
  LASTERRORCODE = 0;
  const std::string name(rt::trimView(fontName));
  if (name.empty() || name.size() > 127 || (embedType != 1 && embedType != 2)) return fail(kPdfRefused);
  if (!begin()) return -1;
  return 0;
}

std::int32_t PdfDocumentWriter::AddImages(std::string_view file) {
  if (!begin()) return -1;
  // The old image is forgotten before the new file is read, so after a failed read IMAGECOUNT is 0
  // and PlaceImage refuses.
  d_->images.clear();
  IMAGECOUNT = 0;
  const std::string path(rt::clipView(rt::SUB(file, 1, 260)));
  std::string_view bytes;
  d_->pageRead = false;
  if (!d_->reader.bytes(path, bytes) || !report::parsePageHeader(bytes, d_->header)) return fail(kPdfReadFailed);
  // A page whose header parses but whose body does not is still accepted, and its size can be
  // asked for; the failure comes out in EndPage.
  d_->pageRead = report::parsePage(bytes, d_->page);
  d_->images.push_back(path);
  IMAGECOUNT = 1;
  return 0;
}

std::int32_t PdfDocumentWriter::ImageId(std::int32_t index) const {
  if (index < 1 || index > IMAGECOUNT) return -1;
  return index;
}

std::int32_t PdfDocumentWriter::ImageSizePoints(std::int32_t index, double& width, double& height) const {
  if (ImageId(index) < 0) return -1;
  // Header sizes are thousandths of an inch, a point is 1/72 inch: 8500 by 11000 gives 612 by 792.
  // On failure the outputs stay untouched.
  width = d_->header.width * 72.0 / 1000.0;
  height = d_->header.height * 72.0 / 1000.0;
  return 0;
}

std::int32_t PdfDocumentWriter::AddPage(std::int32_t orientation, std::int32_t units, double width, double height,
                                        double lrMargin, double tbMargin) {
  if (!begin()) return -1;
  if ((orientation != 0 && orientation != 1) || width <= 0 || height <= 0 || lrMargin < 0 || tbMargin < 0)
    return fail(kPdfRefused);
  PAGEORIENTATION = static_cast<std::uint8_t>(orientation);
  // Factor to points: 210 millimetres become 210 * 72 / 25.4, about 595.3. Any other unit leaves f
  // at 0, and the previous size and margins stay.
  double f = 0;
  if (units == 31773) f = 72.0 / 1000.0;
  if (units == 31772) f = 72.0 / 25.4;
  if (units == 31774) f = 1;
  if (f != 0) {
    PAGEWIDTH = width * f;
    PAGEHEIGHT = height * f;
    PAGELRMARGIN = lrMargin * f;
    PAGETBMARGIN = tbMargin * f;
  }
  PAGEINIT = 1;
  d_->placed.clear();
  // Counted when the page is begun, so PageCount includes a page that EndPage has not finished.
  LASTPAGEID = ++d_->pages;
  return 0;
}

// x and y are checked for sign only, and w and h are ignored. A second call before EndPage
// replaces the first image.
std::int32_t PdfDocumentWriter::PlaceImage(std::int32_t index, double x, double y, double w, double h) {
  if (!begin()) return -1;
  if (LASTPAGEID == 0 || x < 0 || y < 0 || index < 1 || index > IMAGECOUNT) return fail(kPdfRefused);
  // The page file fills the page: it is drawn at its page's full size.
  d_->placed = d_->images[static_cast<std::size_t>(index - 1)];
  return 0;
}

std::int32_t PdfDocumentWriter::EndPage() {
  if (!begin()) return -1;
  if (!PAGEINIT) return fail(kPdfRefused);
  if (d_->placed.empty()) return fail(kPdfRefused);
  // The renderer takes the portrait size and turns it for landscape pages.
  // The page read by AddImages when it is the one placed; a page that did
  // not parse fails here, as the renderer fails it.
  const bool fromReader = d_->images.size() == 1 && d_->placed == d_->images.front();
  // The parsed page belongs to the last AddImages. If another file was added after PlaceImage, the
  // paths differ and the renderer gets the placed path instead.
  if (fromReader && !d_->pageRead) return fail(kPdfProcessFailed);
  if ((fromReader ? d_->pdf->addPage(d_->page, PAGEWIDTH, PAGEHEIGHT, PAGEORIENTATION == 1)
            : d_->pdf->addPage(d_->placed, PAGEWIDTH, PAGEHEIGHT, PAGEORIENTATION == 1)) != 0)
    return fail(kPdfProcessFailed);
  // Reached only on success, so a failed page keeps its image. Afterwards EndPage is refused until
  // PlaceImage is called again.
  d_->placed.clear();
  return 0;
}

std::int32_t PdfDocumentWriter::PageCount() const { return d_->pages; }

// Goes straight to the current writer, which is replaced for each document, so a title must be set
// after NewDocument and does not carry over.
std::int32_t PdfDocumentWriter::SetDocumentTitle(std::string_view title) {
  if (!begin()) return -1;
  d_->pdf->setTitle(std::string(rt::clipView(title)));
  return 0;
}

std::int32_t PdfDocumentWriter::SetDocumentCreator(std::string_view creator) {
  if (!begin()) return -1;
  d_->pdf->setCreator(std::string(rt::clipView(creator)));
  return 0;
}

}  // namespace tlyjc
