#pragma once
// The work behind PdfDocumentTools, on qpdf: it lives in libtlyjc_qpdf.so,
// which the tools open when the first document is made or read, so the
// program starts without qpdf and the libraries it brings in. Each call gets
// the tools whose document it works on (their results and handle are the
// tools' own, PdfDocumentBase).
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/PdfDocumentTools.h"

namespace tlyjc {

class PdfDocumentEngine {
 public:
  virtual ~PdfDocumentEngine() = default;

  virtual std::int32_t Init(PdfDocumentTools& t, std::string_view name, std::uint8_t unicode) = 0;
  virtual std::int32_t ReadDocument(PdfDocumentTools& t, std::string_view name, const std::string* password,
                                    bool useOwnName) = 0;
  virtual std::int32_t WriteDocument(PdfDocumentTools& t, std::string_view name, bool useOwnName,
                                     std::int32_t showCommand, std::int32_t flags, bool keep) = 0;
  virtual std::int32_t GetPageCount(PdfDocumentTools& t) = 0;
  virtual std::int32_t InsertPages(PdfDocumentTools& t, PdfDocumentTools& source, std::int32_t insertBefore,
                                   std::int32_t firstPage, std::int32_t lastPage) = 0;
  virtual std::int32_t Optimize(PdfDocumentTools& t, bool fonts, bool namedDests, bool streams) = 0;
  virtual std::int32_t SetDocumentInfo(PdfDocumentTools& t, std::int32_t infoType, std::string_view text) = 0;
  virtual std::int32_t ApplySpecVersion(PdfDocumentTools& t, std::int32_t version, std::int32_t compat) = 0;
  virtual std::int32_t ApplyPageMode(PdfDocumentTools& t, std::int32_t mode) = 0;
  virtual std::int32_t ApplyPageLayout(PdfDocumentTools& t, std::int32_t layout) = 0;
  virtual std::int32_t ApplyViewerPreferences(PdfDocumentTools& t, std::int32_t flags) = 0;
  virtual void ReleaseDocument(PdfDocumentTools& t) = 0;
  virtual std::int32_t SetBookmarks(PdfDocumentTools& t, const PdfBookmarkList& list) = 0;
  virtual std::int32_t SetAnnotsInfo(PdfDocumentTools& t, const PdfAnnotationInfo& info) = 0;
  virtual std::int32_t AddAnnotation(PdfDocumentTools& t, std::int32_t page, const PdfAnnotation& a,
                                     const PdfRect& rect) = 0;
  virtual std::int32_t AddTextWatermark(PdfDocumentTools& t, const PdfWatermark& w, std::int32_t page) = 0;
  virtual std::int32_t AddImageWatermark(PdfDocumentTools& t, const PdfWatermark& w, std::int32_t page) = 0;
  virtual std::int32_t OverlayPages(PdfDocumentTools& t, std::string_view file, const std::string& password,
                                    std::int32_t pattern, std::int32_t alignment) = 0;
  virtual std::int32_t EnableSecurity(PdfDocumentTools& t, std::int32_t type, std::int32_t keyLength,
                                      std::int32_t permissions, std::string_view ownerPassword,
                                      std::string_view userPassword) = 0;
  virtual std::int32_t SignWithPfx(PdfDocumentTools& t) = 0;
  virtual std::int32_t SignWithCertificate(PdfDocumentTools& t) = 0;

 protected:
  // The tools' own steps (PdfDocumentBase), for the engine's calls.
  static bool begin(PdfDocumentTools& t) { return t.begin(); }
  static std::int32_t fail(PdfDocumentTools& t, std::int32_t code) { return t.fail(code); }
  static std::int32_t open(PdfDocumentTools& t, std::string_view file, std::string_view appName,
                           std::int32_t showCommand, bool useOwnName, bool useAssociation) {
    return t.Open(file, appName, showCommand, useOwnName, useAssociation);
  }
  static std::int64_t nextHandle() { return PdfDocumentTools::nextHandle(); }
  static std::string& writeFailure(PdfDocumentTools& t) { return t.writeFailure_; }
  // The engine of other tools (a document inserted or overlaid).
  static PdfDocumentEngine* engineOf(PdfDocumentTools& t) { return t.engine(); }
};

}  // namespace tlyjc

// The engine libtlyjc_qpdf.so makes for each PdfDocumentTools.
extern "C" tlyjc::PdfDocumentEngine* tly_new_pdf_document_engine();
