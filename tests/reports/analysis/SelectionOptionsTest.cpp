// What a report may ask of the shared selection beyond its common tests:
// the stored cost-to-date limit kept strict, the department and inactive-job
// tests left out, only the unfinished test after the calculation, and the
// calculations marked in GLOBALREPORTLIMIT. Each case against the defaults.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "reports/analysis/AnalysisRun.h"

namespace {

using analysistest::add;
using namespace tlyjc;
using analysis::SelectionOptions;

class SelectionOptionsTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    job("J1", "Harbor Tower", 1, 0);
    job("J2", "Idle Yard", 0, 0);
    job("J3", "Closed Pier", 0, 1);
    setDepartment("J1", "D1");
    setDepartment("J2", "D2");
    // cost, original, current budget
    line("J1", "01-100", "L", 100, 100, 100);
    line("J1", "02-200", "M", 150, 100, 100);
    line("J1", "03-300", "S", 40, 100, 100);
    line("J2", "01-100", "L", 500, 100, 100);
    line("J3", "01-100", "L", 500, 100, 100);
    format_.AnalysisType = "D";
    // Every line projected at its budget (100), no overrun.
    format_.UDJournal1Text = "1";
  }
  void setDepartment(const char* id, const char* department) {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.DepartmentID = department;
    db::PUT(JCHEADER);
    db::CLOSE(JCHEADER);
  }
  // The lines the selection accepts ("J1 01-100"), job by job.
  std::vector<std::string> accepted(const SelectionOptions& options) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL = format_;
    db::ADD(JCLIMITS);
    db::CLOSE(JCLIMITS);
    const RunLimits limits(format_, rt::TODAY(), true);
    analysis::AnalysisSelection s(limits, options);
    std::vector<std::string> out;
    while (s.nextJob())
      for (const analysis::AcceptedLine& a : s.lines()) out.push_back(a.line->JobID.clip() + " " + a.line->CostCode.clip());
    EXPECT_FALSE(s.failed());
    format_.LimitID = format_.LimitID + 1;
    return out;
  }
};

TEST_F(SelectionOptionsTest, EachOptionAgainstTheDefault) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void(JCLIMITS_Record&)> format;
    std::function<void(SelectionOptions&)> option;
    Lines plain, asked;
  };
  const Case cases[] = {
      {"stored cost to date at the limit", [](JCLIMITS_Record& f) { f.CTDException = rt::Decimal(100); },
       [](SelectionOptions& o) { o.storedCostMustExceed = true; }, Lines{"J1 01-100", "J1 02-200"}, Lines{"J1 02-200"}},
      {"department", [](JCLIMITS_Record& f) { f.Department = "D2"; },
       [](SelectionOptions& o) { o.departmentAndInactive = false; }, Lines{}, Lines{"J1 01-100", "J1 02-200", "J1 03-300", "J2 01-100"}},
      {"inactive and closed jobs", [](JCLIMITS_Record&) {},
       [](SelectionOptions& o) { o.departmentAndInactive = false; },
       Lines{"J1 01-100", "J1 02-200", "J1 03-300"}, Lines{"J1 01-100", "J1 02-200", "J1 03-300", "J2 01-100"}},
      {"projected overrun amount",
       [](JCLIMITS_Record& f) { f.ProjectedOverrunAmount = rt::Decimal(10); },
       [](SelectionOptions& o) { o.exceptionFilters = false; },
       Lines{}, Lines{"J1 01-100", "J1 02-200", "J1 03-300"}},
      {"unfinished stays", [](JCLIMITS_Record& f) { f.Unfinished = 1; },
       [](SelectionOptions& o) { o.exceptionFilters = false; },
       Lines{"J1 03-300"}, Lines{"J1 03-300"}},
  };
  const JCLIMITS_Record plain = format_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    format_ = plain;
    format_.LimitID = plain.LimitID + 10 * static_cast<std::uint32_t>(&c - cases + 1);
    c.format(format_);
    const JCLIMITS_Record asked = format_;
    EXPECT_EQ(accepted({}), c.plain);
    format_ = asked;
    format_.LimitID = asked.LimitID + 5;
    SelectionOptions o;
    c.option(o);
    EXPECT_EQ(accepted(o), c.asked);
  }
}

// The calculations of a report that marks them leave GLOBALREPORTLIMIT at
// 0; another report's leave it as it was.
TEST_F(SelectionOptionsTest, MarkedCalculationsEndWithTheLimitCleared) {
  for (const bool marked : {false, true}) {
    GLOBALREPORTLIMIT = 5;
    SelectionOptions o;
    o.markCalculations = marked;
    EXPECT_EQ(accepted(o).size(), 3u);
    EXPECT_EQ(GLOBALREPORTLIMIT, marked ? 0 : 5);
  }
  GLOBALREPORTLIMIT = 0;
}

}  // namespace
