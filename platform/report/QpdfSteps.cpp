// Performs the qpdf edits that the document tools share: making a document, setting an information
// entry and copying pages. The functions keep no state and let qpdf's exceptions through to the
// caller.
#define POINTERHOLDER_TRANSITION 4
#include "report/QpdfSteps.h"

#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace report {

std::shared_ptr<QPDF> newQuietPdf() {
  auto pdf = std::make_shared<QPDF>();
  pdf->setSuppressWarnings(true);
  return pdf;
}

void setPdfInfoEntry(QPDF& pdf, const char* key, std::string_view text) {
  QPDFObjectHandle trailer = pdf.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  if (!info.isDictionary()) {
    // Made an indirect object because the trailer refers to the information dictionary by
    // reference.
    info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  if (text.empty())
    info.removeKey(key);
  else
    info.replaceKey(key, QPDFObjectHandle::newUnicodeString(std::string(text)));
}

const char* copyPdfPages(QPDF& target, QPDF& source, int insertBefore, int firstPage, int lastPage) {
  const std::vector<QPDFObjectHandle>& src = source.getAllPages();
  const int count = static_cast<int>(src.size());
  if (firstPage < 1) return "first page below 1";
  if (lastPage == -1) lastPage = count;
  if (lastPage > count || lastPage < firstPage) return "page range outside the source";
  QPDFPageDocumentHelper dest(target);
  // Taken before the loop, so the anchor page stays the same while pages go in. Copying pages 2
  // and 3 in front of page 1 gives 2, 3, old 1, in source order.
  std::vector<QPDFPageObjectHelper> own = dest.getAllPages();
  if (insertBefore != -1 && (insertBefore < 1 || insertBefore > static_cast<int>(own.size())))
    return "insert position outside the document";
  for (int i = firstPage - 1; i < lastPage; ++i) {
    // An object belongs to one document, so the page is first copied into `target`.
    QPDFPageObjectHelper page(target.copyForeignObject(src[static_cast<std::size_t>(i)]));
    if (insertBefore == -1)
      dest.addPage(page, false);
    else
      dest.addPageAt(page, true, own[static_cast<std::size_t>(insertBefore - 1)]);
  }
  return nullptr;
}

}  // namespace report
