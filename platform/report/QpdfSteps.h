#pragma once
// Steps on qpdf documents shared by the PDF document tools. They live in
// libtly_qpdf.so with qpdf, which only code loaded when a PDF is first
// edited links (a program starts without qpdf and the libraries it brings
// in); everything else reaches PDF files through report/PdfFile.h. Callers
// include qpdf themselves; its exceptions pass through.
#include <memory>
#include <string>
#include <string_view>

#include "report/PdfFile.h"

class QPDF;

namespace report {

// An empty document object that keeps qpdf's warnings to itself.
std::shared_ptr<QPDF> newQuietPdf();

// Sets entry `key` ("/Title", "/Author" …) of the document information,
// made when missing; an empty text removes the entry.
void setPdfInfoEntry(QPDF& pdf, const char* key, std::string_view text);

// Copies pages firstPage..lastPage (1-based; lastPage -1 = the last) of
// `source` in front of page insertBefore of `target` (1-based; -1 =
// append). Null when copied, else why nothing was copied.
const char* copyPdfPages(QPDF& target, QPDF& source, int insertBefore, int firstPage, int lastPage);

// Points every bookmark, link and go-to action that names a destination
// (in the name tree or the catalogue's /Dests) at the destination itself,
// so the names can go without losing a target. Unknown names stay.
void resolveNamedDestinations(QPDF& pdf);

}  // namespace report

// What report/PdfFile.h's functions do, on qpdf: the entries by which the
// report layer reaches libtly_qpdf.so once opened.
extern "C" {
bool tly_qpdf_repack_file(const std::string& path, int packing, std::string* why);
int tly_qpdf_page_count(const std::string& path);
}
