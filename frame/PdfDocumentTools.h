#pragma once
// Reading, editing and writing finished PDF files: joining parts, document
// information and viewer settings, optimising, saving, and the optional
// markup (bookmarks, annotations, watermarks, overlays, encryption).
#include <memory>
#include <string>
#include <string_view>

#include "frame/PdfDocumentBase.h"
#include "frame/PdfMarkup.h"

namespace tlyjc {

class PdfDocumentEngine;

// qpdf does the work (frame/PdfDocumentEngine.h), opened when the first
// document is made or read.
class PdfDocumentTools : public PdfDocumentBase {
 public:
  PdfDocumentTools();
  ~PdfDocumentTools() override;

  // Opens an empty handle; refused while a document is open.
  std::int32_t Init(std::string_view name = {}, std::uint8_t unicode = 0);
  std::int32_t ReadDocument(std::string_view name, const std::string* password = nullptr, bool useOwnName = false);
  // Writes the document (to a side file first, renamed over the target only
  // when complete). keep 0 releases the document afterwards. When the write
  // succeeded the file is opened as showCommand asks (-1: not at all).
  std::int32_t WriteDocument(std::string_view name, bool useOwnName, std::int32_t showCommand, std::int32_t flags,
                             bool keep);
  // Why the last WriteDocument could not write its file, in the system's
  // words ("No space left on device"); empty after one that did.
  const std::string& WriteFailure() const { return writeFailure_; }
  std::int32_t GetPageCount();
  // Copies pages firstPage..lastPage (-1 = the last) of `source` before page
  // insertBefore (-1 = append).
  std::int32_t InsertPages(PdfDocumentTools& source, std::int32_t insertBefore, std::int32_t firstPage,
                           std::int32_t lastPage);
  std::int32_t Optimize(bool fonts, bool namedDests, bool streams);
  // 0 title, 1 subject, 2 author, 3 keywords, 4 creator.
  std::int32_t SetDocumentInfo(std::int32_t infoType, std::string_view text);
  std::int32_t SetTitle(std::string_view t) { return SetDocumentInfo(0, t); }
  std::int32_t SetSubject(std::string_view t) { return SetDocumentInfo(1, t); }
  std::int32_t SetAuthor(std::string_view t) { return SetDocumentInfo(2, t); }
  std::int32_t SetKeywords(std::string_view t) { return SetDocumentInfo(3, t); }
  std::int32_t SetCreator(std::string_view t) { return SetDocumentInfo(4, t); }
  std::int32_t ApplySpecVersion(std::int32_t version, std::int32_t compat);
  std::int32_t ApplyPageMode(std::int32_t mode);
  std::int32_t ApplyPageLayout(std::int32_t layout);
  std::int32_t ApplyViewerPreferences(std::int32_t flags);
  void ReleaseDocument() override;

  // ---- markup
  std::int32_t SetBookmarks(const PdfBookmarkList& list);
  std::int32_t SetAnnotsInfo(const PdfAnnotationInfo& info);
  // `page` is 1-based; rectangles in points from the bottom left. A 3D
  // annotation carries its model file (U3D, or PRC) and shows its
  // alternative image until it is activated.
  std::int32_t AddAnnotation(std::int32_t page, const PdfAnnotation& a, const PdfRect& rect);
  // Page 0 stamps every page, -1 the last. Text uses the standard PDF fonts
  // (Latin-1 texts); an image is drawn by the report renderer, so it needs
  // one installed, and is centred at its given size (a pixel a point when
  // none is given).
  std::int32_t AddTextWatermark(const PdfWatermark& w, std::int32_t page);
  std::int32_t AddImageWatermark(const PdfWatermark& w, std::int32_t page);
  // Pattern 0 pairs page n with overlay page n, 1 repeats the overlay's last
  // page, 2 starts the overlay again; alignment 0 centres, other values
  // place the overlay at the page's bottom left.
  std::int32_t OverlayPages(std::string_view file, const std::string& password, std::int32_t pattern,
                            std::int32_t alignment);
  // type 1: RC4 of keyLength bits (40, or 128 when longer), 2: 128-bit AES,
  // 3: 256-bit AES; permissions as the PDF's P
  // value bits (3 print, 4 modify, 5 copy, 6 annotate, 9 fill forms,
  // 10 accessibility, 11 assemble, 12 high-quality print). Applied when the
  // document is written.
  std::int32_t EnableSecurity(std::int32_t type, std::int32_t keyLength, std::int32_t permissions,
                              std::string_view ownerPassword, std::string_view userPassword);
  std::int32_t SignWithPfx();
  std::int32_t SignWithCertificate();


 private:
  friend class PdfDocumentEngine;
  // The engine, made on the first call that needs it (qpdf is opened then);
  // null when it cannot be, every call then failing with kPdfNotSupported.
  PdfDocumentEngine* engine();
  std::unique_ptr<PdfDocumentEngine> engine_;
  std::string writeFailure_;
};

}  // namespace tlyjc
