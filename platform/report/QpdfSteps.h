#pragma once
// Steps on qpdf documents shared by the report layer's PDF tools and the
// library's PDF document tools. Callers include qpdf themselves; its
// exceptions pass through.
#include <memory>
#include <string>
#include <string_view>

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

// How a written PDF stores its streams.
enum class PdfPacking {
  Compressed,    // every stream compressed, objects packed into object streams
  Uncompressed,  // every stream stored plain, readable as text
};

// Rewrites the PDF file `path` with its streams packed as asked, through the
// checked whole-file replace. False, with the file untouched and the reason
// in `why`, when it cannot be read or written. Exceptions stay inside.
bool repackPdfFile(const std::string& path, PdfPacking packing, std::string* why = nullptr);

// The number of pages of a PDF file, -1 when it cannot be read.
int pdfPageCount(const std::string& path);

}  // namespace report
