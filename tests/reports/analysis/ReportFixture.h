#pragma once
// An analysis report run end to end on a small company: the dispatcher
// prints a saved format into a preview that closes at once (or does what the
// test asks), the export goes to a file of the test's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Fixture.h"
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
#include "reports/analysis/AnalysisServer.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "ui/HeadlessDriver.h"

namespace analysistest {

using namespace tlyjc;

// A written amount ("-1,234.50") as a number.
inline rt::Decimal amount(const std::string& text) {
  std::string digits;
  for (char ch : text)
    if (ch != ',') digits += ch;
  rt::Decimal d;
  EXPECT_TRUE(rt::Decimal::parse(digits, d)) << text;
  return d;
}

inline std::vector<std::string> columns(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string c;
  while (std::getline(in, c, '\t')) out.push_back(c);
  if (!line.empty() && line.back() == '\t') out.push_back("");
  return out;
}

struct ClosingPreview : report::PreviewHost {
  std::function<void(report::PreviewSession&)> act;
  int runs = 0;
  void run(report::PreviewSession& s) override {
    ++runs;
    if (act) act(s);
    if (!s.finished()) s.close();
  }
};

class AnalysisReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    report::qt::installQtRenderers(false);
    preview_ = std::make_shared<ClosingPreview>();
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
    format_.LimitID = 5;
    format_.Report = "Analysis Report";
    format_.ReportTitle = "All open jobs";
    format_.DetailSummary = "D";
    format_.PrintOrder = "N";
    format_.Orientation = "P";
    format_.TypeL = format_.TypeM = format_.TypeS = format_.TypeE = format_.TypeG = format_.TypeB = 1;
  }
  void TearDown() override {
    db::Company::close();
    report::installPreviewHost(previous_);
    report::setExportDestinationChooser({});
    rt::setFolder(rt::Folder::kWindows, "");
    rt::setFolder(rt::Folder::kPdf, "");
  }

  void job(const char* id, const char* name, int active, int closed) {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Active = static_cast<std::uint8_t>(active);
      JCH.Closed = static_cast<std::uint8_t>(closed);
    });
  }
  void line(const char* job, const char* code, const char* type, int cost, int original, int current,
            std::uint32_t vendor = 0, int unitBudget = 0, int units = 0) {
    add(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.GroupCode = "";
      JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
      JCC.EntryMask = std::string(code) + type;
      JCC.Description = std::string("Line ") + code;
      JCC.CostToDate = rt::Decimal(cost);
      JCC.OriginalBudget = rt::Decimal(original);
      JCC.CurrentBudget = rt::Decimal(current);
      JCC.VendorNo = vendor;
      JCC.ControlAccount = "5000";
      JCC.CurrentUnitBudget = rt::Decimal(unitBudget);
      JCC.UnitsToDate = rt::Decimal(units);
    });
  }

  // Saves the format, hands it over as the browse does and prints it.
  void print(ui::Script script = {}) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL = format_;
    db::ADD(JCLIMITS);
    db::CLOSE(JCLIMITS);
    JCL = format_;
    REPORTFILTER = std::to_string(format_.LimitID);
    FillJobListQueue(format_);
    FillGroupQueue(format_.Groups.clip());
    script.allow(progress_);
    ui::HeadlessDriver d(script);
    JCANALYSISSERVER();
    EXPECT_TRUE(d.ok()) << d.report();
    messages_ = d.messages();
  }

  std::vector<std::string> exported() {
    std::vector<std::string> out;
    std::stringstream in(tlytest::slurp(dir_.file("export.txt")));
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
  }
  const std::string* find(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines)
      if (l.rfind(start, 0) == 0) return &l;
    return nullptr;
  }

  // Renders the first page of the PDF to build/screenshots/<name>.png.
  static void picture(const std::string& pdf, const char* name) {
    std::filesystem::create_directories(TLY_SHOT_DIR);
    const std::string cmd = "pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdf + "' '" +
                            std::string(TLY_SHOT_DIR) + "/" + name + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }

  std::string progress_ = "P64$PROGRESSWINDOW";
  tlytest::TempDir dir_;
  std::shared_ptr<ClosingPreview> preview_;
  std::shared_ptr<report::PreviewHost> previous_;
  JCLIMITS_Record format_{};
  std::vector<ui::LoggedMessage> messages_;
};

}  // namespace analysistest
