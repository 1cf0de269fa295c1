#pragma once
// A small company for reports run end to end: the preview does what the
// test asks (then closes), the PDF and Windows folders and the export file
// lie in the test's own folder, and the hand-over values a report reads are
// set to a plain previewing run. The report families' fixtures derive from
// it and add their rows and formats; the print helpers here store the
// fixture's format and run a report under the headless driver, and read
// back what it exported or wrote to its PDF.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calc/JobCostCalc.h"
#include "classlib/ReportExportSource.h"
#include "data/CompanyGlobals.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "kits/WorkbookExport.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/qt/QtRenderers.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/FailingReads.h"
#include "support/Files.h"
#include "support/ReportFromMenu.h"
#include "support/SavedFormats.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "ui/HeadlessDriver.h"

namespace tlytest {

// A tab-separated export line as its columns (a trailing tab ends with an
// empty one).
inline std::vector<std::string> columns(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string c;
  while (std::getline(in, c, '\t')) out.push_back(c);
  if (!line.empty() && line.back() == '\t') out.push_back("");
  return out;
}

// The preview: `act` chooses for the user; closed when it did not finish.
// `titles` are the titles of the reports it was shown, in order.
struct ChoosingPreview : report::PreviewHost {
  std::function<void(report::PreviewSession&)> act;
  int runs = 0;
  int pages = 0;
  std::vector<std::string> titles;
  void run(report::PreviewSession& s) override {
    ++runs;
    pages = s.pageCount();
    titles.push_back(s.request().title);
    if (act) act(s);
    if (!s.finished()) s.close();
  }
};

// Reports run in the test's folder `dir`: drawn by the Qt renderers and
// shown to `preview`, their PDFs, Windows folder and export file in `dir`.
// Answers the preview host it replaced, for the test to put back.
inline std::shared_ptr<report::PreviewHost> reportsIn(const TempDir& dir, std::shared_ptr<report::PreviewHost> preview) {
  report::qt::installQtRenderers(false);
  std::shared_ptr<report::PreviewHost> previous = report::previewHost();
  report::installPreviewHost(std::move(preview));
  rt::setFolder(rt::Folder::kWindows, dir.path());
  rt::setFolder(rt::Folder::kPdf, dir.file("PDF"));
  classlib::InstallReportExportSource();
  report::setExportDestinationChooser([&dir](const std::string&) { return dir.file("export.txt"); });
  return previous;
}

// What reportsIn changed, put back: the preview host it replaced, no
// export destination, the Windows and PDF folders unset.
inline void reportsBack(std::shared_ptr<report::PreviewHost> previous) {
  report::installPreviewHost(std::move(previous));
  report::setExportDestinationChooser({});
  rt::setFolder(rt::Folder::kWindows, "");
  rt::setFolder(rt::Folder::kPdf, "");
}

// `user` signed on with the company's globals loaded, and the hand-over
// values a report reads set to a plain previewing run.
inline void signOnToPreview(const char* user) {
  ASSERT_TRUE(data::loadCompanyGlobals(user));
  USERID = user;
  PDFPATH = rt::pdfFolder();
  GLO.PRINTPREVIEW = 1;
  UNIVERSALREPORT = 0;
  EMAILME = 0;
}

// The six cost types named as a company names them: the captions the
// reports print for L, M, S, E, G and burden.
inline void nameCostTypes() {
  UDCOSTTYPEL = "Labor";
  UDCOSTTYPEM = "Material";
  UDCOSTTYPES = "Subcontract";
  UDCOSTTYPEE = "Equipment";
  UDCOSTTYPEG = "General";
  UDCOSTTYPE = "Burden";
}

class ReportCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preview_ = std::make_shared<ChoosingPreview>();
    previous_ = reportsIn(dir_, preview_);
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    // The calculation keeps what it read of the last company on this thread.
    tlyjc::ResetThreadCalcSource();
    USERID = "ADM";
    PDFPATH = rt::pdfFolder();
    COMPANYNAME = "Zentrova Builders";
    GLO.PRINTPREVIEW = 1;
    UNIVERSALREPORT = 0;
    EMAILME = 0;
    // The library's PDF requests as the program starts: a run that made or
    // mailed a PDF keeps its family's raised for the next run.
    for (std::uint8_t* flag : {&tlyjc::PdfRequested, &tlyjc::ViewPdfWhenDone, &tlyjc::ReportPdfRequested,
                               &tlyjc::ReportViewPdf, &tlyjc::MAKEPDF, &tlyjc::VIEWPDF, &tlyjc::PDFME})
      *flag = 0;
  }
  void TearDown() override {
    db::Company::close();
    reportsBack(previous_);
    serverSchema_.reset();
  }

  // The company on the tests' database server instead of the file; the
  // test is skipped where no server runs, and fails where one runs that
  // cannot be reached (a caller returns on IsSkipped() or HasFatalFailure()).
  void moveToServer() {
    db::Company::close();
    serverSchema_ = std::make_unique<ServerSchema>();
    if (serverSchema_->location().empty()) GTEST_SKIP() << serverSchema_->why();
    ASSERT_TRUE(db::Company::create(serverSchema_->location())) << db::Company::message();
    tlyjc::ResetThreadCalcSource();
  }

  // Runs `run` under the headless driver, the progress windows `progress`
  // allowed: the driver must have done all the script asks, or, where
  // `closing` is given, stopped before a closing message holding it; the
  // messages shown land in messages_.
  void drive(ui::Script script, std::initializer_list<const char*> progress, const std::function<void()>& run,
             const std::string& closing = {}) {
    for (const char* p : progress) script.allow(p);
    ui::HeadlessDriver d(script);
    run();
    if (closing.empty()) EXPECT_TRUE(d.ok()) << d.report();
    else EXPECT_TRUE(d.ok() || d.report().find(closing) != std::string::npos) << d.report();
    messages_ = d.messages();
  }
  // Stores format_, removes the last export and runs `run` as the menus
  // start it (no table open) under the headless driver.
  void printFromMenu(ui::Script script, std::initializer_list<const char*> progress, const std::function<void()>& run) {
    storeFormat(format_);
    std::filesystem::remove(dir_.file("export.txt"));
    drive(std::move(script), progress, [&] { reportFromMenu(run); });
  }
  // printFromMenu of a family's launcher as its browse starts it: format_
  // in JCL, its id in REPORTFILTER; the report leaves no table open.
  void printLaunched(ui::Script script, std::initializer_list<const char*> progress, void (*launcher)()) {
    printFromMenu(std::move(script), progress, [&] {
      JCL = format_;
      REPORTFILTER = std::to_string(format_.LimitID);
      launcher();
    });
    EXPECT_EQ(openTables(), std::vector<std::string>{}) << "the report leaves no table open";
  }
  // Stores format_ and hands it over as the dispatcher does (in JCL, its id
  // in REPORTFILTER) to `report`, called directly under the headless driver.
  void printHandedOver(void (*report)(), const char* progress, ui::Script script = {}) {
    storeFormat(format_);
    JCL = format_;
    REPORTFILTER = std::to_string(format_.LimitID);
    drive(std::move(script), {progress}, report);
  }
  // printHandedOver with the preview choosing "Export This Report": the
  // export's lines.
  std::vector<std::string> exportHandedOver(void (*report)(), const char* progress) {
    std::filesystem::remove(dir_.file("export.txt"));
    choosingExport();
    printHandedOver(report, progress);
    return exportLines();
  }
  // The preview chooses "Export This Report".
  void choosingExport() {
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  }
  // Limits format_ to March 2026 and the jobs `from` to `to`.
  void marchWindow(const char* from, const char* to) {
    format_.SelectedDates = 1;
    format_.DateFrom = rt::DATE(3, 1, 2026);
    format_.DateTo = rt::DATE(3, 31, 2026);
    format_.SelectedJobs = 1;
    format_.JobFrom = from;
    format_.JobTo = to;
  }
  // The id of the k-th of many numbered jobs: letter, then k in two digits.
  static std::string numberedJob(char letter, int k) {
    char id[8];
    std::snprintf(id, sizeof id, "%c%02d", letter, k);
    return id;
  }
  // `print` (handed the script that answers the failure) with `table`'s
  // reads failing as a damaged page's: the report stops before any page,
  // the failure told once, quoting the driver's words.
  void expectFailedReadStops(const std::string& table, const std::function<void(ui::Script)>& print) {
    choosingExport();
    preview_->runs = 0;
    FailingReads damaged(table, {.stays = true});
    GLOBALRESPONSE = 0;
    ui::Script s;
    s.answer("&OK", "from the");
    print(s);
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled) << table;
    EXPECT_EQ(preview_->runs, 0) << table;
    ASSERT_EQ(messages_.size(), 1u) << table << ": the failure told once, nothing after it";
    EXPECT_EQ(messages_[0].title, "Record Retrieval Error") << table;
    EXPECT_NE(messages_[0].text.find(kDamagedPage), std::string::npos) << table << ": " << messages_[0].text;
  }
  // `print` with the preview choosing "Export This Report" into the
  // workbook `book`, written as the program writes workbooks.
  void exportToWorkbook(const std::string& book, const std::function<void()>& print) {
    report::setExportDestinationChooser([book](const std::string&) { return book; });
    kits::InstallWorkbookExport();
    choosingExport();
    print();
    report::setWorkbookWriter({});
  }
  // The export's rows after its first `headings` rows, up to the parameter
  // block, without the blank row that leads the block.
  std::vector<std::string> exportBody(std::size_t headings) {
    const std::vector<std::string> lines = exportLines();
    std::vector<std::string> body;
    for (std::size_t i = headings; i < lines.size() && lines[i] != "Report Parameters:"; ++i) body.push_back(lines[i]);
    if (!body.empty() && body.back().empty()) body.pop_back();
    return body;
  }
  // The rows of the export's parameter block.
  std::vector<std::string> exportParameters() {
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : exportLines()) {
      if (in) out.push_back(l);
      if (l == "Report Parameters:") in = true;
    }
    return out;
  }
  // Runs `print` with the preview choosing the PDF `pdf` (and the question
  // whether to view it answered "&No"): the file must be written; its first
  // page pictured as build/screenshots/<shot>.png when `shot` is given; its
  // text.
  std::string printedPdf(const std::string& pdf, const char* shot, const std::function<void(ui::Script)>& print) {
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };
    ui::Script s;
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    print(s);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    if (shot) picture(pdf, shot);
    return pdfText(pdf);
  }

  // The signed-on user's row (USERID) with the payroll rights given, made
  // when missing, and the sign-on's copy of the executive right.
  static void grantPayroll(bool payroll, bool executive) {
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = USERID;
    db::GET(USERFILE, USR_KEYUSERID);
    const bool found = rt::ERRORCODE() == 0;
    if (!found) {
      db::CLEAR(USERFILE);
      USR.UserID = USERID;
    }
    USR.PayrollRight = payroll ? 1 : 0;
    USR.ExecutivePayrollRight = executive ? 1 : 0;
    found ? db::PUT(USERFILE) : db::ADD(USERFILE);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
    db::CLOSE(USERFILE);
    EXECPR = executive ? 1 : 0;
  }

  // The lines of the export file the last run wrote.
  std::vector<std::string> exportLines() {
    std::vector<std::string> out;
    std::stringstream in(slurp(dir_.file("export.txt")));
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
  }

  // Renders the first page of a PDF to build/screenshots/<name>.png.
  static void picture(const std::string& pdf, const char* name) {
    std::filesystem::create_directories(TLY_SHOT_DIR);
    const std::string cmd = "pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdf + "' '" + std::string(TLY_SHOT_DIR) +
                            "/" + name + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }

  TempDir dir_;
  std::shared_ptr<ChoosingPreview> preview_;
  std::shared_ptr<report::PreviewHost> previous_;
  JCLIMITS_Record format_{};
  std::vector<ui::LoggedMessage> messages_;
  std::unique_ptr<ServerSchema> serverSchema_;
};

}  // namespace tlytest
