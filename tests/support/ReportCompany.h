#pragma once
// A small company for reports run end to end: the preview does what the
// test asks (then closes), the PDF and Windows folders and the export file
// lie in the test's own folder, and the hand-over values a report reads are
// set to a plain previewing run. The report families' fixtures derive from
// it and add their rows, formats and print helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calc/JobCostCalc.h"
#include "classlib/ReportExportSource.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/qt/QtRenderers.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/Files.h"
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

class ReportCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    report::qt::installQtRenderers(false);
    preview_ = std::make_shared<ChoosingPreview>();
    previous_ = report::previewHost();
    report::installPreviewHost(preview_);
    rt::setFolder(rt::Folder::kWindows, dir_.path());
    rt::setFolder(rt::Folder::kPdf, dir_.file("PDF"));
    classlib::InstallReportExportSource();
    report::setExportDestinationChooser([this](const std::string&) { return dir_.file("export.txt"); });
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    // The calculation keeps what it read of the last company on this thread.
    tlyjc::ResetThreadCalcSource();
    USERID = "ADM";
    PDFPATH = rt::pdfFolder();
    COMPANYNAME = "Zentrova Builders";
    GLO.PRINTPREVIEW = 1;
    UNIVERSALREPORT = 0;
    EMAILME = 0;
  }
  void TearDown() override {
    db::Company::close();
    report::installPreviewHost(previous_);
    report::setExportDestinationChooser({});
    rt::setFolder(rt::Folder::kWindows, "");
    rt::setFolder(rt::Folder::kPdf, "");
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
};

}  // namespace tlytest
