/*
 * Forwards PDF document calls to an engine that lives in a separate shared library. A call first
 * asks engine(), which makes the engine object once and keeps it in engine_; it then passes *this
 * along, so the engine works on the state held here, such as PDFDOC and FILENAME. With no engine
 * to be had, the call ends in fail(kPdfNotSupported). ReleaseDocument differs: it uses an engine
 * only if one exists already and otherwise resets the fields itself.
 */
#include "frame/PdfDocumentTools.h"

#include "frame/PdfDocumentEngine.h"
#include "rt/OnDemandLibrary.h"

namespace tlyjc {

namespace {

// Any address of this library: libtlyjc_qpdf.so lies beside it.
const char kHere = 0;

// The entry points looked up in the library. A name listed here becomes callable on
// engineLibrary(), as engine() does below; a further one needs its own X(...).
#define TLY_PDF_ENGINE_FUNCTIONS(X) X(tly_new_pdf_document_engine)

TLY_ON_DEMAND_LIBRARY(EngineLibrary, engineLibrary, TLY_PDF_ENGINE_FUNCTIONS,
                      openBeside(&kHere, "libtlyjc_qpdf.so", "the PDF document library"))

}  // namespace

// Defined here rather than in the header because engine_ is a unique_ptr to a type the header only
// declares; making and destroying it needs the full class.
PdfDocumentTools::PdfDocumentTools() = default;

// Inside a destructor the virtual call resolves to this class's own ReleaseDocument. engine_ is
// still alive then, as members go only after the body has run.
PdfDocumentTools::~PdfDocumentTools() { ReleaseDocument(); }

PdfDocumentEngine* PdfDocumentTools::engine() {
  // usable() is checked before the entry point is called. engine_ takes ownership of the returned
  // pointer; if it stays null, the next call tries again.
  if (!engine_ && engineLibrary().usable()) engine_.reset(engineLibrary().tly_new_pdf_document_engine());
  return engine_.get();
}

void PdfDocumentTools::ReleaseDocument() {
  // Tests engine_ directly instead of calling engine(), so releasing or destroying an unused
  // object never opens the library.
  if (engine_) {
    engine_->ReleaseDocument(*this);
    return;
  }
  PDFDOC = 0;
  FILENAME.clear();
  LASTERRORCODE = 0;
}

std::int32_t PdfDocumentTools::Init(std::string_view name, std::uint8_t unicode) {
  PdfDocumentEngine* e = engine();
  return e ? e->Init(*this, name, unicode) : fail(kPdfNotSupported);
}

// A null password stays distinct from an empty one, since the pointer is handed on as it is.
std::int32_t PdfDocumentTools::ReadDocument(std::string_view name, const std::string* password, bool useOwnName) {
  PdfDocumentEngine* e = engine();
  return e ? e->ReadDocument(*this, name, password, useOwnName) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::WriteDocument(std::string_view name, bool useOwnName, std::int32_t showCommand,
                                             std::int32_t flags, bool keep) {
  PdfDocumentEngine* e = engine();
  return e ? e->WriteDocument(*this, name, useOwnName, showCommand, flags, keep) : fail(kPdfNotSupported);
}

// Without an engine the answer is the failure code, not a count of 0, so check it before using it
// as a loop bound.
std::int32_t PdfDocumentTools::GetPageCount() {
  PdfDocumentEngine* e = engine();
  return e ? e->GetPageCount(*this) : fail(kPdfNotSupported);
}

// Only the target's engine is asked for here; source.engine_ may still be null if that object has
// made no engine.
std::int32_t PdfDocumentTools::InsertPages(PdfDocumentTools& source, std::int32_t insertBefore, std::int32_t firstPage,
                                           std::int32_t lastPage) {
  PdfDocumentEngine* e = engine();
  return e ? e->InsertPages(*this, source, insertBefore, firstPage, lastPage) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::Optimize(bool fonts, bool namedDests, bool streams) {
  PdfDocumentEngine* e = engine();
  return e ? e->Optimize(*this, fonts, namedDests, streams) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::SetDocumentInfo(std::int32_t infoType, std::string_view text) {
  PdfDocumentEngine* e = engine();
  return e ? e->SetDocumentInfo(*this, infoType, text) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::ApplySpecVersion(std::int32_t version, std::int32_t compat) {
  PdfDocumentEngine* e = engine();
  return e ? e->ApplySpecVersion(*this, version, compat) : fail(kPdfNotSupported);
}

// Like the other Apply calls, this does no range check of its own: the value goes to the engine as
// given and its answer comes back unchanged.
std::int32_t PdfDocumentTools::ApplyPageMode(std::int32_t mode) {
  PdfDocumentEngine* e = engine();
  return e ? e->ApplyPageMode(*this, mode) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::ApplyPageLayout(std::int32_t layout) {
  PdfDocumentEngine* e = engine();
  return e ? e->ApplyPageLayout(*this, layout) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::ApplyViewerPreferences(std::int32_t flags) {
  PdfDocumentEngine* e = engine();
  return e ? e->ApplyViewerPreferences(*this, flags) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::SetBookmarks(const PdfBookmarkList& list) {
  PdfDocumentEngine* e = engine();
  return e ? e->SetBookmarks(*this, list) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::SetAnnotsInfo(const PdfAnnotationInfo& info) {
  PdfDocumentEngine* e = engine();
  return e ? e->SetAnnotsInfo(*this, info) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::AddAnnotation(std::int32_t page, const PdfAnnotation& a, const PdfRect& rect) {
  PdfDocumentEngine* e = engine();
  return e ? e->AddAnnotation(*this, page, a, rect) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::AddTextWatermark(const PdfWatermark& w, std::int32_t page) {
  PdfDocumentEngine* e = engine();
  return e ? e->AddTextWatermark(*this, w, page) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::AddImageWatermark(const PdfWatermark& w, std::int32_t page) {
  PdfDocumentEngine* e = engine();
  return e ? e->AddImageWatermark(*this, w, page) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::OverlayPages(std::string_view file, const std::string& password, std::int32_t pattern,
                                            std::int32_t alignment) {
  PdfDocumentEngine* e = engine();
  return e ? e->OverlayPages(*this, file, password, pattern, alignment) : fail(kPdfNotSupported);
}

// Permission bits are numbered from 1, so bit 3 has the value 4 and bit 5 the value 16: printing
// and copying together are 4 + 16 = 20.
std::int32_t PdfDocumentTools::EnableSecurity(std::int32_t type, std::int32_t keyLength, std::int32_t permissions,
                                              std::string_view ownerPassword, std::string_view userPassword) {
  PdfDocumentEngine* e = engine();
  return e ? e->EnableSecurity(*this, type, keyLength, permissions, ownerPassword, userPassword)
           : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::SignWithPfx() {
  PdfDocumentEngine* e = engine();
  return e ? e->SignWithPfx(*this) : fail(kPdfNotSupported);
}

std::int32_t PdfDocumentTools::SignWithCertificate() {
  PdfDocumentEngine* e = engine();
  return e ? e->SignWithCertificate(*this) : fail(kPdfNotSupported);
}

}  // namespace tlyjc
