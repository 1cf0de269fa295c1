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
#include "support/ReportCompany.h"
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

using tlytest::columns;
using ClosingPreview = tlytest::ChoosingPreview;

class AnalysisReportTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    format_.LimitID = 5;
    format_.Report = "Analysis Report";
    format_.ReportTitle = "All open jobs";
    format_.DetailSummary = "D";
    format_.PrintOrder = "N";
    format_.Orientation = "P";
    format_.TypeL = format_.TypeM = format_.TypeS = format_.TypeE = format_.TypeG = format_.TypeB = 1;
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

  std::vector<std::string> exported() { return exportLines(); }
  const std::string* find(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines)
      if (l.rfind(start, 0) == 0) return &l;
    return nullptr;
  }

  std::string progress_ = "P64$PROGRESSWINDOW";
};

}  // namespace analysistest
