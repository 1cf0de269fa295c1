#pragma once
// What the report layer needs from a graphics system, without naming one:
// PDF documents made page by page from page files, and printing. The Qt
// renderers (report/qt, installQtRenderers()) provide it; business code only
// sees these interfaces.
#include <memory>
#include <string>
#include <vector>

namespace report {

struct PageData;

struct PdfDocInfo {
  std::string title, author, subject, creator, keywords;
};

// Builds one PDF from page files, vector text with embedded fonts. Every
// operation answers 0 or -1 and leaves its result in lastError().
class PdfPageWriter {
 public:
  virtual ~PdfPageWriter() = default;
  // Starts an empty document; refused (-1) while one is open.
  virtual int newDocument() = 0;
  // Adds the page file as the next page. Sizes in points: 0 takes the page
  // file's own size; landscape turns the given portrait size. The drawing is
  // scaled to the page.
  virtual int addPage(const std::string& pageFile, double widthPt = 0, double heightPt = 0, bool landscape = false) = 0;
  // The same for a page already read.
  virtual int addPage(const PageData& page, double widthPt = 0, double heightPt = 0, bool landscape = false) = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual void setCreator(const std::string& creator) = 0;
  // All five document information texts; empty ones are left out.
  virtual void setDocumentInfo(const PdfDocInfo& info) = 0;
  // Writes the document to `path`; the document stays open.
  virtual int writeDocument(const std::string& path) = 0;
  virtual void releaseDocument() = 0;
  virtual int pageCount() const = 0;
  virtual int lastError() const = 0;
  // Why the last write failed in the system's words ("No space left on
  // device"); empty when it did not say.
  virtual std::string lastReason() const { return {}; }
};

struct PrintOptions {
  std::string printer;     // empty = the default printer
  std::string outputFile;  // non-empty: print to this PDF file instead (a PDF printer)
  std::string jobName;     // what the spooler shows
  int copies = 1;
  bool collate = true;
  int fromPage = 0;  // the pages to print, 1-based; 0 = from the first
  int toPage = 0;    // 0 = to the last
};

// The pages of `pages` within the options' range (all when none is set).
std::vector<std::string> pagesInRange(const std::vector<std::string>& pages, const PrintOptions& options);

class PageRenderer {
 public:
  virtual ~PageRenderer() = default;
  virtual std::unique_ptr<PdfPageWriter> newPdfWriter() = 0;
  // Prints the page files in order; 0 or -1 with `error` set.
  virtual int print(const std::vector<std::string>& pageFiles, const PrintOptions& options, std::string& error) = 0;
  // True when a printer is installed (a default or any).
  virtual bool hasPrinter() = 0;
  // Asks the user how to print a report of `pageCount` pages (printer,
  // copies, page range) before a print the user started, and puts the
  // answers into `options`; false when the user cancels. Renderers without
  // a dialog print with the options as they are.
  virtual bool askPrint(PrintOptions& options, int pageCount) { return true; }
};

// The process's renderer; null until one is installed.
PageRenderer* pageRenderer();
void installPageRenderer(std::unique_ptr<PageRenderer> renderer);

}  // namespace report
