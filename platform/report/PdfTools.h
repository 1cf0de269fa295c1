#pragma once
// PDF document tools on qpdf: open a PDF, count its pages, insert or append
// the pages of another, set the document information, write. Every operation
// answers 0 on success and -1 on failure and leaves its result in
// lastError(): 0, or one of the negative codes below. No exception leaves.
//
// Merging three files into one:
//   report::PdfTools a, b;
//   a.init(); a.readDocument("one.pdf");
//   for (auto f : {"two.pdf", "three.pdf"}) {
//     b.init(); b.readDocument(f); a.insertPages(b, -1, 1, -1); b.releaseDocument();
//   }
//   a.writeDocument("all.pdf"); a.releaseDocument();
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class PdfTools {
 public:
  enum Result : int {
    kOk = 0,
    kRefused = -1,       // no document, a document already open, or a bad argument
    kReadFailed = -2,    // missing or damaged file
    kBadPassword = -3,
    kWriteFailed = -4,
    kInsertFailed = -5,
  };
  // Document information entries.
  enum Info : int { kTitle = 0, kSubject = 1, kAuthor = 2, kKeywords = 3, kCreator = 4 };

  PdfTools();
  ~PdfTools();
  PdfTools(const PdfTools&) = delete;
  PdfTools& operator=(const PdfTools&) = delete;

  // Makes an empty document (no pages); refused while one is open.
  int init();
  // Replaces the document by the file's content.
  int readDocument(const std::string& path, const std::string& password = {});
  // The number of pages, or -1.
  int pageCount();
  // Copies pages firstPage..lastPage (1-based; lastPage -1 = the last) of
  // `source` in front of page insertBefore (1-based; -1 = append).
  int insertPages(PdfTools& source, int insertBefore, int firstPage, int lastPage);
  int setDocumentInfo(Info which, std::string_view text);
  // The information entry as text ("" when absent or on failure).
  std::string documentInfo(Info which);
  // /PageMode (0 none, 1 outlines, 2 thumbnails, 3 full screen) and
  // /PageLayout (0 single page, 1 one column, 2 two columns left, 3 right).
  int setPageMode(int mode);
  int setPageLayout(int layout);
  // Writes the document (compressed streams) through a temporary file in the
  // target's folder, then renames it; `keep` false releases the document.
  int writeDocument(const std::string& path, bool keep = true);
  void releaseDocument();
  bool hasDocument() const { return doc_ != nullptr; }
  int lastError() const { return lastError_; }
  // The library's message for the last failure.
  const std::string& lastErrorText() const { return lastErrorText_; }

 private:
  struct Doc;
  int fail(int code, std::string text = {});
  std::unique_ptr<Doc> doc_;
  int lastError_ = 0;
  std::string lastErrorText_;
};

// Appends the pages of every file in `inputs`, in order, into `output`. 0 or -1;
// `error` receives the failing step's message.
int mergePdfFiles(const std::vector<std::string>& inputs, const std::string& output, std::string* error = nullptr);
// Page count of a PDF file, -1 when it cannot be read.
int pdfPageCount(const std::string& path);

}  // namespace report
