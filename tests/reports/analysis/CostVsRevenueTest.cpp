// Report type J end to end through the dispatcher: each line's cost against
// its stored revenue, the cost and profit percentages signed on every band,
// the series, cost-type, job and grand levels worked out of their own sums,
// change orders in four columns, and a run that takes no line.
#include <gtest/gtest.h>

#include "ReportFixture.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

// J1 Harbor Tower (series 100000 and 200000)
//   100100 L  original   900, current 1000, cost  800, revenue 1000
//   100200 M            1000,         1000,      1000,          800
//   200100 S             500,          500,       500,            0
//   200200 E               0,            0,         0,          700
// J2 Mill Street
//   100100 L            1000,         1000,      1000,          750
class CostVsRevenueTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    if (HasFatalFailure()) return;
    progress_ = "P811$PROGRESSWINDOW";
    format_.AnalysisType = "J";
    format_.CostTypeSummary = 1;
    seriesOfFourSystems([] { SYS.UDCOSTTYPEE = "Equipment"; });
    job("J1", "Harbor Tower", 1, 0);
    job("J2", "Mill Street", 1, 0);
    revenueLine("J1", "100100", "L", 900, 1000, 800, 1000);
    revenueLine("J1", "100200", "M", 1000, 1000, 1000, 800);
    revenueLine("J1", "200100", "S", 500, 500, 500, 0);
    revenueLine("J1", "200200", "E", 0, 0, 0, 700);
    revenueLine("J2", "100100", "L", 1000, 1000, 1000, 750);
  }
  void revenueLine(const char* job, const char* code, const char* type, int original, int current, int cost,
                   int revenue) {
    line(job, code, type, cost, original, current);
    changeLine(job, code, type, [&] { JCC.BillingRevenue = rt::Decimal(revenue); });
  }
};

TEST_F(CostVsRevenueTest, LinesLevelsAndTotalsToTheCent) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Cost vs. Revenue Job Cost Analysis");
  EXPECT_EQ(lines[3], "Cost Code\tDescription\tOriginal Budget\tCurrent Budget\tCost To-Date\tRevenue To-Date\t"
                      "Cost %\tProfit\tProfit %");
  const std::vector<std::string> want = {
      "J1  Harbor Tower",
      // 800 / 1000 = 80 %; 200 / 800 = 25 %
      "100100 L\tLine 100100\t900.00\t1,000.00\t800.00\t1,000.00\t80.0%\t200.00\t25.0%",
      // 1000 / 800 = 125 %; -200 / 1000 = -20 %, signed here too
      "100200 M\tLine 100200\t1,000.00\t1,000.00\t1,000.00\t800.00\t125.0%\t-200.00\t-20.0%",
      // 1800 / 1800: the level's own sums, not its lines' percentages
      "100000 Series Subtotal:\t\t1,900.00\t2,000.00\t1,800.00\t1,800.00\t100.0%\t0.00\t0.0%",
      "",
      // No revenue: cost percent 0; -500 / 500 = -100 %
      "200100 S\tLine 200100\t500.00\t500.00\t500.00\t0.00\t0.0%\t-500.00\t-100.0%",
      // No cost: both percentages 0
      "200200 E\tLine 200200\t0.00\t0.00\t0.00\t700.00\t0.0%\t700.00\t0.0%",
      // 500 / 700 = 71.43 %; 200 / 500 = 40 %
      "200000 Series Subtotal:\t\t500.00\t500.00\t500.00\t700.00\t71.4%\t200.00\t40.0%",
      "",
      "\tLabor Subtotal:\t900.00\t1,000.00\t800.00\t1,000.00\t80.0%\t200.00\t25.0%",
      "\tMaterial Subtotal:\t1,000.00\t1,000.00\t1,000.00\t800.00\t125.0%\t-200.00\t-20.0%",
      "\tSubcontract Subtotal:\t500.00\t500.00\t500.00\t0.00\t0.0%\t-500.00\t-100.0%",
      "\tEquipment Subtotal:\t0.00\t0.00\t0.00\t700.00\t0.0%\t700.00\t0.0%",
      // 2300 / 2500 = 92 %; 200 / 2300 = 8.70 %
      "Harbor Tower Job Totals:\t\t2,400.00\t2,500.00\t2,300.00\t2,500.00\t92.0%\t200.00\t8.7%",
      "",
  };
  EXPECT_EQ(section(lines, "J1  Harbor Tower", "J2  Mill Street"), want);
  // The last job's and the report's negative profit percentages keep their
  // sign: 1000 / 750 = 133.33 %, -250 / 1000 = -25 %; the report's
  // 3300 / 3250 = 101.54 %, -50 / 3300 = -1.52 %.
  const std::vector<std::string> rest = {
      "J2  Mill Street",
      "100100 L\tLine 100100\t1,000.00\t1,000.00\t1,000.00\t750.00\t133.3%\t-250.00\t-25.0%",
      "100000 Series Subtotal:\t\t1,000.00\t1,000.00\t1,000.00\t750.00\t133.3%\t-250.00\t-25.0%",
      "",
      "\tLabor Subtotal:\t1,000.00\t1,000.00\t1,000.00\t750.00\t133.3%\t-250.00\t-25.0%",
      "Mill Street Job Totals:\t\t1,000.00\t1,000.00\t1,000.00\t750.00\t133.3%\t-250.00\t-25.0%",
      "",
      "Grand Totals for this Report\t\t3,400.00\t3,500.00\t3,300.00\t3,250.00\t101.5%\t-50.00\t-1.5%",
      "",
      "",
  };
  EXPECT_EQ(section(lines, "J2  Mill Street", "Report Parameters:"), rest);
}

// Summary level: no lines; group-code order: a group's band from its own
// sums after the job's lines of that group, none before the first line.
TEST_F(CostVsRevenueTest, SummaryLevelAndGroupOrder) {
  expectSummaryLevelsAsDetail("100100 L", {"100000 Series Subtotal:", "\tLabor Subtotal:", "Harbor Tower Job Totals:",
                                           "Grand Totals for this Report"});

  groupOrder({{"100100", "L", "A"}, {"100200", "M", "B"}, {"200100", "S", "B"}, {"200200", "E", "A"}});
  const auto grouped = run();
  const auto j1 = section(grouped, "J1  Harbor Tower", "J2  Mill Street");
  ASSERT_GE(j1.size(), 2u);
  EXPECT_EQ(j1[1].rfind("100100 L", 0), 0u) << "no group band before the first line";
  const std::string* a = find(grouped, "\tGroup A Total:");
  ASSERT_NE(a, nullptr);
  // 100100 L and 200200 E: 800 / 1700 = 47.06 %; 900 / 800 = 112.5 %
  EXPECT_EQ(*a, "\tGroup A Total:\t900.00\t1,000.00\t800.00\t1,700.00\t47.1%\t900.00\t112.5%");
  const std::string* b = find(grouped, "\tGroup B Total:");
  ASSERT_NE(b, nullptr);
  // 100200 M and 200100 S: 1500 / 800 = 187.5 %; -700 / 1500 = -46.67 %
  EXPECT_EQ(*b, "\tGroup B Total:\t1,500.00\t1,500.00\t1,500.00\t800.00\t187.5%\t-700.00\t-46.7%");
}

// A date window: each line's cost is its ledger rows in the window, its
// revenue the one stored in the line, whatever the window; a job without
// rows in the window still prints (the report tests no activity).
TEST_F(CostVsRevenueTest, DateWindowKeepsTheStoredRevenue) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  add(GLTRANS, [&] {
    GLT.RecordID = 1;
    tlytest::ledgerKeys("J1", "100100", "L");
    GLT.TransDate = from + 3;
    GLT.Posted = 1;
    GLT.CreditDebit = "D";
    GLT.Amount = rt::Decimal(300);
  });
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  const auto lines = run();
  // 300 / 1000 = 30 %; 700 / 300 = 233.33 %
  EXPECT_NE(find(lines, "100100 L\tLine 100100\t900.00\t1,000.00\t300.00\t1,000.00\t30.0%\t700.00\t233.3%"), nullptr)
      << ::testing::PrintToString(lines);
  // No row of its own in the window: no cost, its stored 800.00 of revenue.
  EXPECT_NE(find(lines, "100200 M\tLine 100200\t1,000.00\t1,000.00\t0.00\t800.00\t0.0%\t800.00\t0.0%"), nullptr);
  const auto j2 = section(lines, "J2  Mill Street", "Grand Totals");
  ASSERT_GE(j2.size(), 2u);
  EXPECT_EQ(j2[1], "100100 L\tLine 100100\t1,000.00\t1,000.00\t0.00\t750.00\t0.0%\t750.00\t0.0%");
}

// Change orders after each code: four columns, the text first and the
// amount last.
TEST_F(CostVsRevenueTest, ChangeOrdersInFourColumns) {
  add(JCCOH, [] {
    JCCOH.COID = 1;
    JCCOH.JobID = "J1";
    JCCOH.ChangeOrderID = "CO-1";
    JCCOH.Description = "Deeper footings";
    JCCOH.Status = "Pending";
  });
  add(JCCOD, [] {
    JCCOD.COID = 1;
    JCCOD.JobID = "J1";
    JCCOD.CostCode = "100100L";
    JCCOD.ChangeOrderID = "CO-1";
    JCCOD.BudgetRevisionAmt = rt::Decimal(150);
  });
  format_.ChangeOrderDetail = 1;
  const auto lines = run();
  const auto j1 = section(lines, "J1  Harbor Tower", "J2  Mill Street");
  ASSERT_GE(j1.size(), 3u);
  EXPECT_EQ(j1[2], "C/O: CO-1 Deeper footings    Pending\t\t\t150.00");
}

// A format whose lines all fail the limits prints nothing at all, not a
// report of zero totals; one job with extended footers ends in the panel.
TEST_F(CostVsRevenueTest, NoLineTakenAndOneJob) {
  format_.TypeL = format_.TypeM = format_.TypeS = format_.TypeE = format_.TypeG = format_.TypeB = 0;
  ui::Script s;
  s.answer(1, "Your Limits have excluded all 5 records!");
  print(s);
  ASSERT_EQ(messages_.size(), 1u);

  format_.LimitID = format_.LimitID + 1;
  format_.TypeL = format_.TypeM = format_.TypeS = format_.TypeE = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J2";
  format_.CRJournal = 1;
  const auto lines = run();
  const std::string* grand = find(lines, "Grand Totals for this Report");
  ASSERT_NE(grand, nullptr) << "the extended footer prints the report's totals";
  // The panel's budget and costs are the job's sums.
  bool panel = false;
  for (const auto& l : lines)
    if (l.find("Budget:\t1,000.00\t\tTotal Costs:\t1,000.00") != std::string::npos) panel = true;
  EXPECT_TRUE(panel);
}

// The first page as a picture and as text.
TEST_F(CostVsRevenueTest, FirstPageRendered) {
  expectFirstPage("cost_vs_revenue", "Cost vs. Revenue Job Cost Analysis",
                  {{"Original Budget", "Revenue To-Date"}, {"Revenue To-Date", "Profit %"}},
                  {{"-20.0%", "line 100200's profit percent"},
                   {"2,300.00", "J1's cost to date"},
                   {"3,250.00", "the report's revenue"}});
}

}  // namespace
