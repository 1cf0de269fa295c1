#pragma once
// Finished PDF files: their pages counted, their streams packed again. qpdf
// does the work; it is opened (libtly_qpdf.so, with qpdf and its libraries)
// the first time one of these is called, not when the program starts.
#include <string>

namespace report {

// How a written PDF stores its streams.
enum class PdfPacking {
  Compressed,    // every stream compressed, objects packed into object streams
  Uncompressed,  // every stream stored plain, readable as text
};

// Rewrites the PDF file `path` with its streams packed as asked, through the
// checked whole-file replace. False, with the file untouched and the reason
// in `why`, when it cannot be read or written (or qpdf cannot be loaded).
// Exceptions stay inside.
bool repackPdfFile(const std::string& path, PdfPacking packing, std::string* why = nullptr);

// The number of pages of a PDF file, -1 when it cannot be read.
int pdfPageCount(const std::string& path);

}  // namespace report
