/*
 * Forwards repacking and page counting to libtly_qpdf.so, testing usable() before each call so
 * that an unusable library yields a failure result.
 */
#include "report/PdfFile.h"

#include "report/QpdfSteps.h"
#include "rt/OnDemandLibrary.h"

namespace report {

namespace {

// Any address of this library: libtly_qpdf.so lies beside it.
const char kHere = 0;

// A function must be listed here to be called through QpdfLibrary.
#define TLY_QPDF_FUNCTIONS(X) X(tly_qpdf_repack_file) X(tly_qpdf_page_count)

TLY_ON_DEMAND_LIBRARY(QpdfLibrary, qpdfLibrary, TLY_QPDF_FUNCTIONS,
                      openBeside(&kHere, "libtly_qpdf.so", "the PDF library"))

}  // namespace

bool repackPdfFile(const std::string& path, PdfPacking packing, std::string* why) {
  const QpdfLibrary& q = qpdfLibrary();
  if (!q.usable()) {
    // The reason is optional: a null why still gets false.
    if (why) *why = q.failure;
    return false;
  }
  return q.tly_qpdf_repack_file(path, static_cast<int>(packing), why);
}

// Gives -1, not 0, when the library is unusable, so test the sign before using the count.
int pdfPageCount(const std::string& path) {
  const QpdfLibrary& q = qpdfLibrary();
  return q.usable() ? q.tly_qpdf_page_count(path) : -1;
}

}  // namespace report
