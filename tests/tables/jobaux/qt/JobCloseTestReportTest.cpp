// The closing test report: its sections, its PDF, and nothing to print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../Fixture.h"
#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "report/ReportOutput.h"
#include "report/qt/QtRenderers.h"
#include "rt/DateTime.h"
#include "tables/jobaux/Closing.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace jobaux_test;
using namespace tlyjc;
namespace fs = std::filesystem;

// The preview: takes the pages and answers as the user would.
std::vector<std::string> texts(const std::string& page) {
  std::vector<std::string> out;
  report::PageData p;
  // A page that cannot be read gives an empty list, which makes the text checks of the tests fail
  // instead of stopping the run.
  if (!report::readPage(page, p)) return out;
  for (const auto& op : p.ops)
    if (const auto* t = std::get_if<report::TextOp>(&op)) out.push_back(t->text);
  return out;
}

// The preview: keeps what its pages say (and, when asked, writes them to a
// PDF) while they exist, then closes.
struct Preview : report::PreviewHost {
  // Stays 0 if the preview is never started, which is how the test with nothing to print tells
  // that no report was shown.
  int pages = 0;
  std::vector<std::string> text;
  std::string pdf;
  void run(report::PreviewSession& s) override {
    pages = s.pageCount();
    text.clear();
    std::vector<std::string> files;
    // Pages are numbered from 1. Their text is copied out and the PDF written inside this call,
    // because the page files are not kept for later.
    for (int p = 1; p <= s.pageCount(); ++p) {
      files.push_back(s.pageFile(p));
      for (auto& t : texts(s.pageFile(p))) text.push_back(t);
    }
    if (!pdf.empty()) report::writePdf(files, pdf, {});
    // A session that has already finished must not be closed a second time.
    if (!s.finished()) s.close();
  }
};

bool has(const std::vector<std::string>& ts, const std::string& s) {
  // Looks for the string inside each piece of text separately, so words that the report prints as
  // two pieces are not found as one.
  for (const auto& t : ts)
    if (t.find(s) != std::string::npos) return true;
  return false;
}

// Prepares a company with fiscal periods 3 and 4, empty report queues and a preview host that
// records the pages. The host and the folders are process-wide settings, so TearDown puts the
// former host back and clears both folders.
class CloseTestReport : public CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    report::qt::installQtRenderers(false);
    previous_ = report::previewHost();
    preview_ = std::make_shared<Preview>();
    report::installPreviewHost(preview_);
    rt::setFolder(rt::Folder::kWindows, dir.path());
    rt::setFolder(rt::Folder::kPdf, dir.file("PDF"));
    PDFPATH = rt::pdfFolder();
    GLO.PRINTPREVIEW = 1;
    EMAILME = 0;
    Relate_SYSTEMS.Open();
    db::CLEAR(SYSTEMS);
    db::ADD(SYSTEMS);
    Relate_SYSTEMS.Close();
    Relate_GLFISCAL.Open();
    for (int p : {3, 4}) {
      db::CLEAR(GLFISCAL);
      GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
      // The trailing blanks are deliberate: one test checks that the header prints "Period 3"
      // without them.
      GLF.Description = std::string("Period ") + std::to_string(p) + "    ";
      db::ADD(GLFISCAL);
    }
    Relate_GLFISCAL.Close();
    {
      // The queues are globals that outlive a test, so entries from an earlier one would otherwise
      // be printed here too. Each is emptied while its lock is held.
      auto a = OpenInvoiceQueue.lock();
      OpenInvoiceQueue.free();
      auto b = RecentTransactionQueue.lock();
      RecentTransactionQueue.free();
    }
    JobCloseFPLimit = 3;
  }
  void TearDown() override {
    report::installPreviewHost(previous_);
    rt::setFolder(rt::Folder::kWindows, "");
    rt::setFolder(rt::Folder::kPdf, "");
    CompanyTest::TearDown();
  }
  static void invoice(const char* job, int id, double net) {
    // The lock is held from clearing the buffer to add(), because the fields are filled in the
    // queue's single shared buffer and another user could overwrite them in between.
    auto lock = OpenInvoiceQueue.lock();
    OpenInvoiceQueue.clearBuffer();
    OpenInvoiceQueue.IQJOBID = job;
    OpenInvoiceQueue.IQINVOICEID = id;
    OpenInvoiceQueue.IQINVOICENO = "INV-" + std::to_string(id);
    OpenInvoiceQueue.IQCUSTOMERID = 44;
    OpenInvoiceQueue.IQCUSTOMERNAME = "Harbor Authority";
    OpenInvoiceQueue.IQNETOPEN = rt::Decimal::fromDouble(net, 2);
    OpenInvoiceQueue.add();
  }
  static void transaction(const char* job, int ref, double amount) {
    auto lock = RecentTransactionQueue.lock();
    RecentTransactionQueue.clearBuffer();
    RecentTransactionQueue.TQJOBID = job;
    RecentTransactionQueue.TQREFNO = ref;
    RecentTransactionQueue.TQJOURNALID = "GJ";
    // Period 4 lies after the limit of 3 set in SetUp, so the entry fits the report's "posted
    // since Fiscal Period 3" section.
    RecentTransactionQueue.TQFP = 4;
    RecentTransactionQueue.TQAMOUNT = rt::Decimal::fromDouble(amount, 2);
    RecentTransactionQueue.add();
  }
  std::vector<std::string> run() {
    ui::Script s;
    // The preview window is only allowed, not scripted step by step; Preview closes the session
    // itself. The text returned is what it collected during this run.
    s.allow("Preview");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(PRINTJOBCLOSETEST);
    EXPECT_TRUE(d.ok()) << d.report();
    return preview_->text;
  }
  std::shared_ptr<report::PreviewHost> previous_;
  std::shared_ptr<Preview> preview_;
};

TEST_F(CloseTestReport, OnlyInvoicesPrintNoTransactionHeader) {
  invoice("J100", 12, 1500.25);
  const auto t = run();
  EXPECT_TRUE(has(t, "Summary of Job Closing Test"));
  EXPECT_TRUE(has(t, "Open AR Invoices"));
  EXPECT_TRUE(has(t, "INV-12"));
  EXPECT_TRUE(has(t, "Harbor Authority"));
  EXPECT_TRUE(has(t, "1,500.25"));
  // With the transaction queue empty, its section must be left out completely, header included.
  EXPECT_FALSE(has(t, "Transactions posted since"));
}

TEST_F(CloseTestReport, OnlyTransactionsWithTheLimitHeaderAndMinusSign) {
  transaction("J100", 901, -75.5);
  const auto t = run();
  EXPECT_FALSE(has(t, "Open AR Invoices"));
  EXPECT_TRUE(has(t, "Transactions posted since Fiscal Period 3 - Period 3"));
  EXPECT_FALSE(has(t, "Period 3    "));
  EXPECT_TRUE(has(t, "-75.50"));
  EXPECT_TRUE(has(t, "Period 4"));
}

// Ids, reference and journal numbers print without thousands separators.
TEST_F(CloseTestReport, WholeNumbersCarryNoSeparators) {
  invoice("J100", 7001, 10);
  {
    auto lock = OpenInvoiceQueue.lock();
    // get(1) loads the first entry into the buffer and put() writes it back, so customer 44 from
    // the helper becomes 100023. The larger number is needed because 44 is too short to show a
    // separator.
    OpenInvoiceQueue.get(1);
    OpenInvoiceQueue.IQCUSTOMERID = 100023;
    OpenInvoiceQueue.put();
  }
  transaction("J100", 12345678, 20);
  {
    auto lock = RecentTransactionQueue.lock();
    RecentTransactionQueue.get(1);
    RecentTransactionQueue.TQJOURNALNO = 1234567;
    RecentTransactionQueue.put();
  }
  const auto t = run();
  for (const char* whole : {"7001", "100023", "12345678", "1234567"}) EXPECT_TRUE(has(t, whole)) << whole;
  for (const char* grouped : {"7,001", "100,023", "12,345,678", "1,234,567"}) EXPECT_FALSE(has(t, grouped)) << grouped;
}

TEST_F(CloseTestReport, NothingToPrint) {
  ui::Script s;
  // The one answer is for the message shown in place of a report.
  s.allow("Preview").answer(1);
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(PRINTJOBCLOSETEST);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->pages, 0);
}

TEST_F(CloseTestReport, PdfMadeFromTheRunPassesQpdfCheck) {
  invoice("J100", 7001, 10);
  transaction("J100", 901, 20);
  GLO.PRINTPREVIEW = 1;
  EMAILME = 0;
  const std::string pdf = dir.file("close.pdf");
  // Must be set before run(), since the file is written by the preview while the pages still
  // exist.
  preview_->pdf = pdf;
  run();
  // Both conditions are asserts, so qpdf is not started on a file that was never made.
  ASSERT_GT(preview_->pages, 0);
  ASSERT_TRUE(fs::exists(pdf));
  const std::string cmd = "qpdf --check '" + pdf + "' >/dev/null 2>&1";
  // Exit status 0 means qpdf found neither errors nor warnings. The program has to be installed,
  // or the shell's own failure status fails the test.
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  // the first page as a picture to look at
  fs::create_directories(TLY_SHOT_DIR);
  // The exit status is not looked at, so a missing pdftoppm does not fail the test.
  std::system(("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" + std::string(TLY_SHOT_DIR) + "/jobclosetest' >/dev/null 2>&1").c_str());
}

}  // namespace
