/*
 * Sends finished page files to a PDF document, a printer, a mail client or a viewer. PDF and print
 * work go through one process-wide PageRenderer that has to be installed first; without it both
 * answer -1. External programs are started with argument vectors through a small wrapper that puts
 * the reason for a failed start into `error`. The queue helpers stamp the page count into the page
 * files and repeat the set for copies.
 */
#include "report/ReportOutput.h"

#include <cstring>
#include <filesystem>
#include <atomic>
#include <mutex>

#include "report/PageFile.h"
#include "rt/FString.h"
#include "rt/Paths.h"
#include "rt/Process.h"
#include "ui/Dialogs.h"
#include "ui/OpenFile.h"

namespace report {

namespace {

// A static inside a function is built on first use, so a renderer can be installed even while
// other static objects are still being set up.
std::unique_ptr<PageRenderer>& rendererStore() {
  static std::unique_ptr<PageRenderer> r;
  return r;
}

void setErr(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// rt::spawnAndWait with the reason in `error` when the program cannot be
// started.
int spawnAndWait(const std::vector<std::string>& argv, int waitMs, std::string* error) {
  int spawnError = 0;
  const int rc = rt::spawnAndWait(argv, waitMs, &spawnError);
  if (spawnError != 0) setErr(error, argv[0] + ": " + std::strerror(spawnError));
  return rc;
}

}  // namespace

// A name in the PDF folder stays there even while the folder is missing
// (hostPath would take it for a root-relative name); others go through
// hostPath.
std::string pdfHostPath(std::string_view given) {
  const std::string p(rt::clipView(given));
  if (p.empty()) return p;
  std::string slashed = p;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  const std::string pdf = rt::pdfFolder() + "/";
  // Only a name directly in the folder is kept. With the folder /data/pdf, `/data/pdf\Job.pdf`
  // comes back as /data/pdf/Job.pdf, while a name in a subfolder has another slash and goes to
  // hostPath in its given form.
  if (slashed.compare(0, pdf.size(), pdf) == 0 && slashed.find('/', pdf.size()) == std::string::npos) return slashed;
  return rt::hostPath(p);
}

PageRenderer* pageRenderer() { return rendererStore().get(); }

void installPageRenderer(std::unique_ptr<PageRenderer> renderer) { rendererStore() = std::move(renderer); }

// Page numbers count from 1 and both ends are included: 3 to 5 of 10 pages takes the iterators
// begin + 2 to begin + 5. A toPage of 0 means the last page. The from > to test must stay ahead of
// the iterators, since a start past the end would give an invalid range.
std::vector<std::string> pagesInRange(const std::vector<std::string>& pages, const PrintOptions& options) {
  const int n = static_cast<int>(pages.size());
  const int from = std::max(1, options.fromPage);
  const int to = options.toPage > 0 ? std::min(n, options.toPage) : n;
  if (from > to) return {};
  return {pages.begin() + (from - 1), pages.begin() + to};
}

int writePdf(const std::vector<std::string>& pages, const std::string& pathAsGiven, const PdfDocInfo& info,
             std::string* error) {
  PageRenderer* r = pageRenderer();
  if (!r) {
    setErr(error, "no page renderer is installed");
    return -1;
  }
  const std::string path = pdfHostPath(pathAsGiven);
  if (pages.empty() || path.empty()) {
    setErr(error, pages.empty() ? "no pages" : "no file name");
    return -1;
  }
  // The PDF folder of a fresh installation does not exist until the first
  // report is written there.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // Only the PDF folder itself is made; any other missing folder is left alone. Errors land in
  // `ec` without throwing, and the result is judged by writeDocument.
  if (folder == std::filesystem::path(rt::pdfFolder()) && !std::filesystem::exists(folder, ec))
    std::filesystem::create_directories(folder, ec);
  auto w = r->newPdfWriter();
  if (!w || w->newDocument() != 0) {
    setErr(error, "the PDF document cannot be started");
    return -1;
  }
  w->setDocumentInfo(info);
  PageReader reader;
  PageData page;
  for (const auto& p : pages) {
    // One unreadable page ends the whole job before writeDocument is reached, so no document is
    // written with pages left out.
    if (!reader.read(p, page) || w->addPage(page) != 0) {
      setErr(error, "page file cannot be read: " + p);
      return -1;
    }
  }
  if (w->writeDocument(path) != 0) {
    const std::string why = w->lastReason();
    setErr(error, "cannot write " + path + (why.empty() ? std::string() : " (" + why + ")"));
    return -1;
  }
  return 0;
}

int printPages(const std::vector<std::string>& pages, const PrintOptions& options, std::string* error) {
  PageRenderer* r = pageRenderer();
  if (!r) {
    setErr(error, "no page renderer is installed");
    return -1;
  }
  std::string e;
  const int rc = r->print(pages, options, e);
  if (rc != 0) setErr(error, e);
  return rc;
}

namespace {
std::atomic<int> printerCopyCount{1};
}

int printerCopies() { return printerCopyCount.load(); }
void setPrinterCopies(int copies) { printerCopyCount = copies < 1 ? 1 : copies; }

// Belongs before HANDLECOPIES: the count is the queue's size, so 3 pages already repeated for 2
// copies would read "of 6".
void ASSGNPGOFPG(const PageFileQueue& pages) {
  const auto n = static_cast<std::int32_t>(pages.size());
  for (const auto& f : pages.files()) setPageCount(f, n);
}

void HANDLECOPIES(PageFileQueue& pages, int copies) {
  if (copies < 2 || pages.empty()) return;
  // The copy keeps the original set fixed. Appending the queue to itself would double it each
  // round, giving 12 entries instead of 9 for 3 pages and 3 copies.
  const PageFileQueue one = pages;
  for (int c = 1; c < copies; ++c) pages.append(one);
}

int SUPPORTED(int) { return 0; }

bool launchProgram(const std::vector<std::string>& argv, std::string* error) {
  const int rc = spawnAndWait(argv, 300, error);
  // For -1 the wrapper has already set the reason. -2 means the program was still running when the
  // short wait ended, which counts as launched.
  if (rc == -1) return false;
  if (rc == -2 || rc == 0) return true;
  setErr(error, argv[0] + " ended with status " + std::to_string(rc));
  return false;
}

bool openWithViewer(const std::string& pathAsGiven, std::string* error) {
  const std::string path = pdfHostPath(pathAsGiven);
  if (path.empty() || !std::filesystem::exists(path)) {
    setErr(error, "The file " + path + " does not exist.");
    return false;
  }
  const int rc = ui::LaunchFile(path);
  // Follows the Windows ShellExecute convention, where values above 32 mean success.
  if (rc > 32) return true;
  const std::string why = ui::LaunchFailureText(rc);
  setErr(error, why.empty() ? "The file " + path + " could not be opened." : why);
  return false;
}

bool sendPdfMail(const MailRequest& mail, std::string* message) {
  // Each value is an argument of its own, so spaces and quotes in a subject or body need no
  // escaping. Empty fields are left out together with their option.
  std::vector<std::string> argv{"xdg-email", "--utf8"};
  if (!mail.pdf.empty()) {
    argv.push_back("--attach");
    argv.push_back(mail.pdf);
  }
  if (!mail.subject.empty()) {
    argv.push_back("--subject");
    argv.push_back(mail.subject);
  }
  if (!mail.body.empty()) {
    argv.push_back("--body");
    argv.push_back(mail.body);
  }
  if (!mail.toAddress.empty()) {
    // xdg-email takes a mailto address; the name rides along in angle form.
    // A recipient beginning with '-' would be read as an option: it goes as
    // a mailto address instead.
    std::string to = mail.toName.empty() ? mail.toAddress : mail.toName + " <" + mail.toAddress + ">";
    // The test looks at the combined text, so a name starting with '-' triggers it too; the name
    // is then dropped and only the address is passed.
    if (to.front() == '-') to = "mailto:" + mail.toAddress;
    argv.push_back(to);
  }
  std::string err;
  const int rc = spawnAndWait(argv, 5000, &err);
  if (rc == 0 || rc == -2) return true;
  std::string text = "No e-mail program is set up on this computer, so the report could not be e-mailed.";
  if (!mail.pdf.empty()) text += "\nThe PDF file was saved as " + mail.pdf + ".";
  if (message) *message = text;
  return false;
}

int RIDIVEDIzurazi(int mode, const std::string& pdf, const std::string& toAddress, const std::string& toName,
                   const std::string& subject, const std::string& text) {
  (void)mode;
  std::string message;
  // The braces fill MailRequest by position, so reordering its fields would silently swap these
  // strings. The path is converted here because sendPdfMail attaches it as given.
  if (sendPdfMail({pdfHostPath(pdf), toAddress, toName, subject, text}, &message)) return 1;
  ui::MESSAGE(message, "E-mail", ui::Icon::Exclamation);
  return 0;
}

}  // namespace report
