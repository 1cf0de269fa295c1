// Report type P end to end: the lines the dispatcher's filter selects on
// both kinds of company, each line's figures against its projected expense
// and estimate budget, "Unfinished Only" before the breaks, the separator
// every five lines, the level percents, the manager restriction and the
// limits the filter does not carry.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "calc/JobCostCalc.h"
#include "data/tables/JCMANAGER.h"
#include "reports/common/CustomFilter.h"
#include "reports/analysis/CustomJobCostFigures.h"
#include "support/ManagedUser.h"
#include "support/ServerCompany.h"

extern "C" void PRINTCUSTOMJOBCOSTREPORT();

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

class CustomJobCostTest : public analysistest::AnalysisReportTest,
                          public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == tlytest::Backend::Server) {
      schema_ = std::make_unique<tlytest::ServerSchema>();
      if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
      db::Company::close();
      ASSERT_TRUE(db::Company::create(schema_->location())) << db::Company::message();
      ResetThreadCalcSource();
    }
    progress_ = "P711$PROGRESSWINDOW";
    estimateCompany();
    format_.AnalysisType = "P";
    format_.Skip = 1;
    format_.PrintAmounts = 1;
  }
  // A line of `job` with its original and current budget and its cost to
  // date in cents.
  void costLine(const char* job, const char* code, const char* type, int original, int current, std::int64_t cents) {
    add(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
      JCC.EntryMask = std::string(code) + type;
      JCC.Description = std::string("Line ") + code;
      JCC.OriginalBudget = rt::Decimal(original);
      JCC.CurrentBudget = rt::Decimal(current);
      JCC.CostToDate = rt::Decimal::fromRaw(cents, 2);
    });
  }
  void noSeries() {
    db::OPEN(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    SYS.SeriesHeaderLevel1 = rt::Decimal();
    SYS.SeriesHeaderLevel2 = rt::Decimal();
    db::PUT(SYSTEMS);
    db::CLOSE(SYSTEMS);
  }
  // The budget lines' rows of the export (a code, a blank, a type first).
  static std::vector<std::string> lineRows(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      const auto c = columns(l);
      if (c.size() == 10 && c[1].rfind("Line ", 0) == 0) out.push_back(c[0]);
    }
    return out;
  }
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

INSTANTIATE_TEST_SUITE_P(Backends, CustomJobCostTest,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// A line's cost against both budgets: what remains of each and the overrun
// (blank in print, 0.00 in the export, while under budget); the job's
// export lines keep their captions.
TEST_P(CustomJobCostTest, LineFiguresAndTotals) {
  job("J5", "Pier Five", 1, 0);
  costLine("J5", "04-100", "M", 800, 1000, 115000);
  costLine("J5", "04-110", "M", 2000, 2000, 123400);
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J5";
  const auto lines = run();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Complete Job Cost Analysis");
  EXPECT_EQ(lines[3],
            "Cost Code\tDescription\tCost To-Date\tProjected Expense\tRemaining\tOverrun\tEstimate "
            "Budget\tRemaining\tOverrun\t% Complete");
  EXPECT_NE(find(lines, "J5   Pier Five   Original Contract: 0.00   Current Contract: 0.00"), nullptr);
  const std::string* first = find(lines, "04-100 M\t");
  ASSERT_NE(first, nullptr);
  auto c = columns(*first);
  c.pop_back();  // percent complete, the calculation's
  EXPECT_EQ(c, (std::vector<std::string>{"04-100 M", "Line 04-100", "1,150.00", "1,000.00", "-150.00", "-150.00",
                                         "800.00", "-350.00", "-350.00"}));
  const std::string* second = find(lines, "04-110 M\t");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(columns(*second)[5], "0.00");
  // 2,384.00 of 3,000.00 is 79.47 %: whole, 79.
  const std::string* totals = find(lines, "\tPier Five   Job Totals:");
  ASSERT_NE(totals, nullptr) << lines.size();
  EXPECT_EQ(*totals, "\tPier Five   Job Totals:\t2,384.00\t3,000.00\t616.00\t-150.00\t2,800.00\t416.00\t-350.00\t79%");
  EXPECT_EQ(find(lines, "Grand Totals this Report"), nullptr) << "one job";
}

// With extended headings and footers: the job's heading and contract
// panel, the report's footer.
TEST_P(CustomJobCostTest, ExtendedPages) {
  if (GetParam() == tlytest::Backend::Server) GTEST_SKIP() << "the pages are the file company's";
  format_.CostTypeSummary = 1;
  const std::string text = firstPageText("custom_job_cost");
  for (const char* want : {"Complete Job Cost Analysis", "Harbor Tower", "Bayside Concrete", "Subtotal:",
                           "Labor Subtotal:", "Job Totals:"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

// A subcontract spent past its projected expense prints as over paid; one
// within it as a vendor's line.
TEST_P(CustomJobCostTest, OverPaidSubcontract) {
  job("J7", "Berth Seven", 1, 0);
  costLine("J7", "08-100", "S", 500, 500, 60000);
  costLine("J7", "08-110", "S", 500, 500, 40000);
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J7";
  const auto lines = run();
  const std::string* over = find(lines, "08-100 S\t");
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(columns(*over)[5], "OVER PAID");
  EXPECT_EQ(columns(*over)[4], "-100.00");
  const std::string* within = find(lines, "08-110 S\t");
  ASSERT_NE(within, nullptr);
  EXPECT_EQ(columns(*within)[5], "0.00");
}

// "Unfinished Only": a line whose cost reached its projected expense takes
// no part, a cent below it does; the series it would have opened has no
// subtotal.
TEST_P(CustomJobCostTest, UnfinishedLinesTakeNoPart) {
  job("J5", "Pier Five", 1, 0);
  costLine("J5", "04-100", "M", 1000, 1000, 100000);
  costLine("J5", "05-100", "M", 1000, 1000, 99999);
  format_.Unfinished = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J5";
  const auto lines = run();
  EXPECT_EQ(lineRows(lines), (std::vector<std::string>{"05-100 M"}));
  EXPECT_EQ(find(lines, "\t04-000 Series Subtotal:"), nullptr);
  EXPECT_NE(find(lines, "\t05-000 Series Subtotal:\t999.99"), nullptr);
}

// Without subtotals an empty line follows every five printed lines,
// change-order lines counted.
TEST_P(CustomJobCostTest, SeparatorEveryFiveLines) {
  noSeries();
  job("J5", "Pier Five", 1, 0);
  for (const char* code : {"06-100", "06-110", "06-120", "06-130", "06-140", "06-150"})
    costLine("J5", code, "M", 10, 10, 100);
  estimateChangeOrder(8, "J5", "06-100M", "CO-8", "Pending", 5, 0, rt::DATE(2, 1, 2026));
  format_.ChangeOrderDetail = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J5";
  const auto lines = run();
  std::vector<std::string> kinds;
  bool started = false;
  for (const std::string& l : lines) {
    if (l.rfind("06-100 M", 0) == 0) started = true;
    if (!started) continue;
    if (l.find("Job Totals:") != std::string::npos) break;
    kinds.push_back(l.empty() ? "-" : l.find("C/O:") != std::string::npos ? "C" : "L");
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"L", "C", "L", "L", "L", "-", "L", "L"}));
}

// Every line in job and code order without a limit; a quote and the word OR
// in a job id stay part of the value; lists of one and three jobs; an open
// upper bound.
TEST_P(CustomJobCostTest, FilterSelectsLines) {
  job("O'B", "Quote", 1, 0);
  job("A OR B", "Words", 1, 0);
  costLine("O'B", "07-100", "M", 10, 10, 100);
  costLine("A OR B", "07-200", "M", 10, 10, 100);
  const auto all = lineRows(run());
  EXPECT_EQ(all, (std::vector<std::string>{"07-200 M", "01-100 L", "01-110 M", "02-100 S", "02-200 B", "03-100 M",
                                           "07-100 M"}));
  struct Case {
    const char* name;
    std::vector<const char*> jobs;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"one with a quote", {"O'B"}, {"07-100 M"}},
      {"one with OR", {"A OR B"}, {"07-200 M"}},
      {"three", {"J2", "O'B", "A OR B"}, {"07-200 M", "03-100 M", "07-100 M"}},
  };
  for (const Case& c : cases) {
    format_.SelectedJobs = 2;
    listJobs(c.jobs);
    EXPECT_EQ(lineRows(run()), c.rows) << c.name;
  }
  format_.SelectedJobs = 1;
  format_.JobFrom = "J2";
  format_.JobTo = "";
  EXPECT_EQ(lineRows(run()), (std::vector<std::string>{"03-100 M", "07-100 M"})) << "from J2 on";
}

// The format's limits the filter carries test fields the report prints
// nowhere, each read for it: a job taken by its second customer alone,
// and a cost type left out.
TEST_P(CustomJobCostTest, TheFilterReadsTheFieldsItTests) {
  tlytest::changeJob("J1", [] { JCH.CustomerID2 = 5; });
  format_.SelectedCustomers = 1;
  format_.CustomerFrom = 5;
  format_.CustomerTo = 5;
  format_.TypeB = 0;
  EXPECT_EQ(lineRows(run()), (std::vector<std::string>{"01-100 L", "01-110 M", "02-100 S"}));
}

// A filter the view cannot use prints nothing and says so, never every
// line.
TEST_P(CustomJobCostTest, BadFilterPrintsNothing) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL = format_;
  db::ADD(JCLIMITS);
  db::CLOSE(JCLIMITS);
  REPORTFILTER = std::to_string(format_.LimitID);
  CustomReportFilter = {};
  CustomReportFilter.text = "JCC:NoSuchField = 1 AND (";
  ui::Script s;
  s.allow(progress_);
  s.answer(1, "open the current VIEW");
  ui::HeadlessDriver d(s);
  PRINTCUSTOMJOBCOSTREPORT();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->runs, 0);
}

// A user kept to his own jobs sees the lines of the jobs he manages only.
TEST_P(CustomJobCostTest, ManagerRestriction) {
  tlytest::limitUserToManagerOf("ADM", 5, "J2", "Dana Ortiz");
  const auto rows = lineRows(run());
  EXPECT_EQ(ForcedManagerID, 5u);
  EXPECT_EQ(rows, (std::vector<std::string>{"03-100 M"}));
}

// The grand band: a figure above 9,999,999 widens it; a large overrun,
// being negative, does not.
TEST(CustomJobCostFigures, GrandBandAndPercents) {
  using analysis::CostLineFigures;
  const rt::Decimal big(10000000), fits(9999999);
  CostLineFigures g;
  g.costToDate = big;
  EXPECT_TRUE(analysis::GrandTotalsWide(g));
  g.costToDate = fits;
  EXPECT_FALSE(analysis::GrandTotalsWide(g));
  g.projectedOverrun = rt::Decimal(-20000000);
  EXPECT_FALSE(analysis::GrandTotalsWide(g));
  EXPECT_EQ(analysis::LevelPercent(rt::Decimal(1234), rt::Decimal(2000)), rt::Decimal(62));
  EXPECT_EQ(analysis::LevelPercent(rt::Decimal(5), rt::Decimal()), rt::Decimal());
  EXPECT_EQ(analysis::LevelPercent(rt::Decimal(15000), rt::Decimal(1000)), rt::Decimal(1500));
}

}  // namespace
