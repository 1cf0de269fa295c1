#pragma once
// The outputs of a finished report: PDF file, printer, e-mail, viewer, and
// the page-of-pages and copies helpers of the preview kit.
#include <string>
#include <string_view>
#include <vector>

#include "report/PageFileQueue.h"
#include "report/PageRenderer.h"

namespace report {

// The host path of a PDF named as the program names it (PDFPATH &
// "\Name.pdf", or any Windows-style path); a name in the PDF folder stays
// there even while the folder does not exist yet.
std::string pdfHostPath(std::string_view given);

// Writes the pages of `pages` into one PDF at `path`, with the document
// information set. `path` may be written the program's way (the PDF folder
// followed by "\Job Cost Analysis Report.pdf"): it goes through
// rt::hostPath, and a missing PDF folder (rt::pdfFolder) is made. 0 or -1
// (`error` says why: no renderer, a page file that cannot be read, a write
// failure).
int writePdf(const std::vector<std::string>& pages, const std::string& path, const PdfDocInfo& info, std::string* error = nullptr);

// Prints the page files through the installed renderer.
int printPages(const std::vector<std::string>& pages, const PrintOptions& options, std::string* error = nullptr);

// The printer's copy count (the count the print dialog starts with), one
// process-wide setting; report runs set it to 1 and back around their
// printing. HANDLECOPIES makes the copies, so printPages prints each page
// file once whatever it holds.
int printerCopies();
void setPrinterCopies(int copies);

// ASSGNPGOFPG: gives every page file of the queue the queue's page count, so
// that "page x of y" texts show y.
void ASSGNPGOFPG(const PageFileQueue& pages);
// HANDLECOPIES: prepares the queue for `copies` copies (the whole set repeated,
// collated). Fewer than 2 changes nothing.
void HANDLECOPIES(PageFileQueue& pages, int copies);
// SUPPORTED: whether the printer makes copies itself; the pages are always
// repeated by HANDLECOPIES here, so the answer is 0.
int SUPPORTED(int copies);

// Launches a program with an argument vector (no shell), without waiting for
// it to finish its work; false when it cannot be started or exits with 127
// (not found) or another failure within the first moments.
bool launchProgram(const std::vector<std::string>& argv, std::string* error = nullptr);
// Opens a file with the user's associated program (ui::LaunchFile); the name
// may be written the program's way, as for writePdf.
bool openWithViewer(const std::string& path, std::string* error = nullptr);

// The e-mail hand-off: the desktop's mail client gets the PDF, recipient,
// subject and text (xdg-email). When no client is set up the answer is false
// and `message` says so; the PDF stays where it was written.
struct MailRequest {
  std::string pdf;
  std::string toAddress;
  std::string toName;
  std::string subject;
  std::string body;
};
bool sendPdfMail(const MailRequest& mail, std::string* message = nullptr);
// The e-mail kit's entry: sends `pdf` (named the program's way, as for
// writePdf; mode 2, the only mode the reports use)
// and shows the message in a message box when no mail client is set up.
// Answers 1 when handed over, 0 otherwise.
int RIDIVEDIzurazi(int mode, const std::string& pdf, const std::string& toAddress, const std::string& toName,
                   const std::string& subject, const std::string& text);

}  // namespace report
