// "Summary of Job Closing Test": the open invoices and the recent ledger
// transactions of the jobs tagged for closing, as the closing test left them.
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/TableScope.h"
#include "frame/StandardWarnings.h"
#include "report/DisplayStrings.h"
#include "report/PrintPreview.h"
#include "report/Report.h"
#include "report/ReportLoader.h"
#include "report/ReportOutput.h"
#include "report/ReportProgress.h"
#include "rt/Errors.h"
#include "rt/DateTime.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/jobaux/Closing.h"
#include "ui/Dialogs.h"
#include "ui/ProgressWindow.h"

namespace tlyjc {

namespace {

// Needs GLFISCAL open, which PRINTJOBCLOSETEST sees to. Each call replaces the record in the GLF
// buffer.
std::string periodDescription(std::int32_t period) {
  db::CLEAR(GLFISCAL);
  GLF.FiscalPeriod = static_cast<std::uint16_t>(period);
  // A period not on file has no description.
  if (Access_GLFISCAL.TryFetch(GLF_KEYFISCALPERIODDOWN) != db::Level::Benign) return {};
  return GLF.Description.clip();
}

// The row each detail band prints from, and the texts worked for it.
struct ClosingTestRow {
  // Both pointers are null until the first row of their list is printed. They point into the
  // vectors held by PRINTJOBCLOSETEST, which must not change while the report prints.
  const OpenInvoiceRow* inv = nullptr;
  const RecentTransactionRow* trn = nullptr;
  std::string limitText, lineDescription;
};

// The two lists as they stand now.
void TakeClosingTestLists(std::vector<OpenInvoiceRow>& invoices, std::vector<RecentTransactionRow>& transactions) {
  {
    // Each queue is locked just long enough to copy it, and the two locks are not held together.
    // Printing and the preview then work on the copies, so other threads do not wait for the user.
    auto lock = OpenInvoiceQueue.lock();
    for (std::size_t i = 1; i <= OpenInvoiceQueue.records(); ++i) invoices.push_back(OpenInvoiceQueue.at(i));
  }
  {
    auto lock = RecentTransactionQueue.lock();
    for (std::size_t i = 1; i <= RecentTransactionQueue.records(); ++i) transactions.push_back(RecentTransactionQueue.at(i));
  }
}

// The bindings keep a reference to the caller's row, not a copy, so changing its pointers is
// enough to print the next line. That row must outlive the printing.
void BindClosingTestFields(report::Report& r, const ClosingTestRow& at) {
  // Date and time are taken once and captured by value: these strings are gone when the function
  // returns, and every page should show the same moment.
  const std::string runDate = rt::FORMAT(static_cast<long long>(rt::TODAY()), "@d1");
  const std::string runTime = rt::FORMAT(static_cast<long long>(rt::CLOCK()), "@t7");
  r.bind("COMPANYNAME", [] { return rt::Value(COMPANYNAME.clip()); });
  r.bind("RUNDATE", [runDate] { return rt::Value(runDate); });
  r.bind("RUNTIME", [runTime] { return rt::Value(runTime); });
  r.bind("REPORTFOOTERMESSAGE", [] { return rt::Value(REPORTFOOTERMESSAGE.clip()); });
  r.bind("FISCALLIMITDESC", [&] { return rt::Value(at.limitText); });
  // The IQ fields follow at.inv without a null check, so they belong on bands printed after it is
  // set. ?ARHEAD is printed before that.
  r.bind("IQJOBID", [&] { return rt::Value(at.inv->IQJOBID.clip()); });
  r.bind("IQINVOICEID", [&] { return rt::Value(static_cast<std::int64_t>(at.inv->IQINVOICEID)); });
  r.bind("IQINVOICENO", [&] { return rt::Value(at.inv->IQINVOICENO.clip()); });
  r.bind("IQINVOICEDATE", [&] { return rt::Value(static_cast<std::int64_t>(at.inv->IQINVOICEDATE)); });
  r.bind("IQCUSTOMERID", [&] { return rt::Value(static_cast<std::int64_t>(at.inv->IQCUSTOMERID)); });
  r.bind("IQCUSTOMERNAME", [&] { return rt::Value(at.inv->IQCUSTOMERNAME.clip()); });
  r.bind("IQNETOPEN", [&] { return rt::Value(at.inv->IQNETOPEN.value()); });
  r.bind("IQRETENTIONOPEN", [&] { return rt::Value(at.inv->IQRETENTIONOPEN.value()); });
  // The same holds for the TQ fields and at.trn, which is still null when ?GLHEAD is printed.
  r.bind("TQJOBID", [&] { return rt::Value(at.trn->TQJOBID.clip()); });
  r.bind("TQREFNO", [&] { return rt::Value(static_cast<std::int64_t>(at.trn->TQREFNO)); });
  r.bind("TQJOURNALID", [&] { return rt::Value(at.trn->TQJOURNALID.clip()); });
  r.bind("TQJOURNALNO", [&] { return rt::Value(static_cast<std::int64_t>(at.trn->TQJOURNALNO)); });
  r.bind("TQDATE", [&] { return rt::Value(static_cast<std::int64_t>(at.trn->TQDATE)); });
  r.bind("TQFP", [&] { return rt::Value(static_cast<std::int64_t>(at.trn->TQFP)); });
  r.bind("GLF:DESCRIPTION", [&] { return rt::Value(at.lineDescription); });
  r.bind("TQAMOUNT", [&] { return rt::Value(at.trn->TQAMOUNT.value()); });

}

void StyleClosingTestReport(report::Report& r) {
  // Colours and the user's report font.
  for (const char* c : {"?COMPANYNAME", "?REPORTTITLE"}) r.setTextColour(r.control(c), REPORTTITLECOLOR);
  for (const char* c : {"?RUNDATE", "?RUNTIME", "?PAGEPROMPT", "?REPORTPAGENO", "?REPORTFOOTERMESSAGE"})
    r.setTextColour(r.control(c), REPORTFOOTERCOLOR);
  for (const char* c : {"?ARSHADING", "?GLSHADING"}) {
    // A shading colour of -1 means no shading: the boxes are hidden instead of filled.
    if (REPORTSHADINGCOLOR == -1) r.hide(r.control(c));
    else r.setFill(r.control(c), REPORTSHADINGCOLOR);
  }
  // Without a row for the user, the fonts of the layout stay. The fetch also fills the USR buffer,
  // from which EmailClosingTestPdf later takes the text of the mail.
  db::CLEAR(USERFILE);
  USR.UserID = USERID;
  if (Access_USERFILE.TryFetch(USR_KEYUSERID) == db::Level::Benign) r.applyUserFont(USR.ReportFontName.str(), USR.ReportFontSize);
}

// The open invoices, then the recent transactions with their period's name.
void PrintClosingTestSections(report::Report& r, ClosingTestRow& at, const std::vector<OpenInvoiceRow>& invoices,
                              const std::vector<RecentTransactionRow>& transactions) {
  // An empty list prints neither its heading nor any detail.
  if (!invoices.empty()) {
    r.print("?ARHEAD");
    for (const auto& row : invoices) {
      at.inv = &row;
      r.print("?ARDETAIL");
    }
  }
  if (!transactions.empty()) {
    for (int i = 0; i < 3; ++i) r.print("?SPACE");
    // Copied once, so that the number in the heading and the description looked up for it belong
    // to the same period. If that period is not on file, the heading ends after the dash.
    const std::int32_t limit = JobCloseFPLimit;
    at.limitText = "Transactions posted since Fiscal Period " + std::to_string(limit) + " - " + periodDescription(limit);
    r.print("?GLHEAD");
    for (const auto& row : transactions) {
      at.trn = &row;
      // Set before the band is printed, because the field is bound to this text and not to the GLF
      // buffer.
      at.lineDescription = periodDescription(row.TQFP);
      r.print("?GLDETAIL");
    }
  }
}

// The pages previewed or printed as the user chose; the pages the PDF is made of.
std::vector<std::string> PrintOrPreviewClosingTest(report::Report& r, bool previewWanted, report::RunOutcome outcome,
                                                   const report::RunControl& run, bool opened) {
  // Stays empty when the run was cut short without a partial preview, and then no PDF is offered
  // either.
  std::vector<std::string> pdfPages;
  if (previewWanted) {
    if ((outcome == report::RunOutcome::Completed && !run.escaped) || outcome == report::RunOutcome::PartialPreview) {
      // The last page must be ended before the page files are listed, or it would be missing from
      // the preview and the PDF.
      if (opened) r.endPage();
      // The list is copied before HANDLECOPIES works on the pages, so what is done there for extra
      // copies does not change the list used for the PDF.
      pdfPages = r.pages().files();
      if (opened && !r.pages().empty()) {
        report::PreviewRequest pr;
        pr.pages = &r.pages();
        pr.title = "PrintJobCloseTest";
        pr.iniFile = "ZEZUZADE.INI";
        pr.textFile = "~TLYJC.TXT";
        pr.choices = {{"pdf.ico", "Email Report (pdf)", &EMAILME}};
        // Only an answer of 1 from the preview sends the pages to the printer; anything else
        // counts as cancelled, though the pages can still be mailed.
        GLOBALRESPONSE = static_cast<std::uint8_t>(report::PRINTPREVIEW(pr) == 1 ? RequestCompleted : RequestCancelled);
        if (GLOBALRESPONSE == RequestCompleted) {
          report::HANDLECOPIES(r.pages(), r.copies());
          report::PrintOptions o;
          o.jobName = "PrintJobCloseTest";
          report::printPages(r.pages().files(), o);
        }
      } else {
        report::showNothingToPrint(true);
      }
    }
  } else if (!run.escaped) {
    // Printing directly asks nothing further: the pages go to the printer at once, and the
    // response is set to completed here because no preview has set it.
    if (opened) r.endPage();
    pdfPages = r.pages().files();
    if (opened && !r.pages().empty()) {
      report::HANDLECOPIES(r.pages(), r.copies());
      report::PrintOptions o;
      o.jobName = "PrintJobCloseTest";
      report::printPages(r.pages().files(), o);
      GLOBALRESPONSE = RequestCompleted;
    } else {
      report::showNothingToPrint(false);
    }
  }
  return pdfPages;
}

// The PDF mailed when the user asked for it, the run cut short or not.
void EmailClosingTestPdf(const std::vector<std::string>& pdfPages, report::RunOutcome outcome,
                         const report::RunControl& run) {
  // A completed run is mailed without a question. After one cut short the user is asked first,
  // with No as the default button. The mail is sent only when writePdf answers 0.
  if (EMAILME == 1 && !pdfPages.empty()) {
    bool go = outcome == report::RunOutcome::Completed && !run.escaped;
    if (!go)
      go = ui::MESSAGE("Report Not Printed||Create PDF anyway?", "Create PDF?", ui::Icon::Question, "&Yes|&No", 2) == 1;
    if (go && report::writePdf(pdfPages, PDFFILENAME.clip(), {}) == 0)
      report::RIDIVEDIzurazi(2, PDFFILENAME.clip(), MM.TOADDRESS, MM.TONAME, MM.SUBJECT, USR.EmailText.clip());
  }
}

}  // namespace

}  // namespace tlyjc

using namespace tlyjc;

// Runs the report from layout to mail: load the layout, copy the lists, bind the fields, print,
// then preview or print the pages and mail the PDF. The result is left in GLOBALRESPONSE.
extern "C" void PRINTJOBCLOSETEST() {
  report::setDisplayStrings(
      report::readDisplayStrings("ZEZUZADE.INI", "Do you wish to PREVIEW this Report?", "Preview", ""));
  report::setPrinterCopies(1);
  const bool previewWanted = GLO.PRINTPREVIEW != 0;
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = 0;
  report::ReportLayout layout;
  // Without its layout the report ends as cancelled, before a file is opened or a list is copied.
  if (!report::loadReportLayout("PRINTJOBCLOSETEST$REPORT", layout)) {
    GLOBALRESPONSE = RequestCancelled;
    return;
  }
  db::ManagerScope files{Relate_SYSTEMS, Relate_GLFISCAL, Relate_USERFILE};
  std::vector<OpenInvoiceRow> invoices;
  std::vector<RecentTransactionRow> transactions;
  TakeClosingTestLists(invoices, transactions);

  report::Report r(layout);
  ClosingTestRow at;
  BindClosingTestFields(r, at);

  ui::ProgressWindow pw(previewWanted ? "Preview" : "Printing", 1);
  report::RunControl run;
  run.preview = previewWanted;
  bool opened = false, done = false;
  report::RunOutcome outcome = report::RunOutcome::Completed;
  // The settings row drives the report: its one row prints both sections.
  db::SET(SYSTEMS);
  outcome = report::runReport(r, pw, run, [&](ui::ProgressWindow& w) {
    if (done) return false;
    db::NEXT(SYSTEMS);
    if (rt::ERRORCODE()) {
      // Error 33 ends the run quietly, while any other error shows a warning. Either way the
      // report has not been opened, and opened stays false for the steps that follow.
      if (rt::ERRORCODE() != 33) ShowStandardWarningText(35, "Systems");
      return false;
    }
    w.step();
    done = true;
    // The report is opened before it is styled and printed, and the flag is set so that the later
    // steps know there is a page to end.
    r.open();
    opened = true;
    PDFFILENAME = PDFPATH.clip() + "\\Summary of Job Closing Test.pdf";
    // Cleared before the preview can set it, so that a choice made for an earlier report does not
    // mail this one.
    EMAILME = 0;
    StyleClosingTestReport(r);
    PrintClosingTestSections(r, at, invoices, transactions);
    return false;
  });

  const std::vector<std::string> pdfPages = PrintOrPreviewClosingTest(r, previewWanted, outcome, run, opened);
  EmailClosingTestPdf(pdfPages, outcome, run);
  r.close();
  // The page files are discarded only now because the PDF is made from them.
  r.discardPages();
  files.close();
  // A response still at 0 means nothing was printed, as after an escape, and is reported as
  // cancelled.
  if (!GLOBALRESPONSE) GLOBALRESPONSE = RequestCancelled;
}
