// Report type Q end to end: budget lines with their quantity or vendor,
// subtotals by series, sub-series, group and cost type, job and grand
// totals with the budgeted labour hours; the date window's change orders.
#include <gtest/gtest.h>

#include "ReportFixture.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

class BudgetListingTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P279$PROGRESSWINDOW";
    estimateCompany();
    format_.AnalysisType = "Q";
  }

  // The report printed to its PDF, the offer to view it declined; the PDF's
  // path.
  std::string printToPdf() {
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };
    const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
    std::filesystem::remove(pdf);
    ui::Script s;
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    print(s);
    return pdf;
  }
};

// A job's lines in detail: a labour line's budgeted hours and unit, a
// vendor's line its vendor; each sub-series and series closes with its
// sums; the job totals count labour hours only.
TEST_F(BudgetListingTest, LinesSubtotalsAndTotals) {
  const auto lines = estimateRun();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Job Budget Listing");
  EXPECT_EQ(lines[3], "Cost Code\tDescription\tQuantity Estimate\tUnit\tOriginal Budget\tCurrent Budget");
  const std::vector<std::string> want = {
      "J1  Harbor Tower\t\t\tContract:\t50,000.00\t52,500.00",
      "01-100 L\tLine 01-100\t40.0\tHours\t1,200.00\t1,200.00",
      "\t01-100 Series Subtotal:\t40.0\tHours\t1,200.00\t1,200.00",
      "",
      "01-110 M\tLine 01-110\t0.0\t\t500.00\t500.00",
      "\t01-110 Series Subtotal:\t0.0\tHours\t500.00\t500.00",
      "",
      "01-000 Series Subtotal:\t\t40.0\tHours\t1,700.00\t1,700.00",
      "",
      "02-100 S\tLine 02-100\tBayside Concrete\t\t2,000.00\t2,000.00",
      "\t02-100 Series Subtotal:\t0.0\tHours\t2,000.00\t2,000.00",
      "",
      "02-200 B\tLine 02-200\t0.0\t\t400.00\t400.00",
      "\t02-200 Series Subtotal:\t0.0\tHours\t400.00\t400.00",
      "",
      "02-000 Series Subtotal:\t\t0.0\tHours\t2,400.00\t2,400.00",
      "",
      "Harbor Tower Job Totals:\t\t40.0\tHours\t4,100.00\t4,100.00",
      "",
  };
  EXPECT_EQ(from(lines, "J1  Harbor Tower", want.size()), want);
  EXPECT_NE(find(lines, "J3  Quay Road"), nullptr) << "a job without lines is listed";
  EXPECT_NE(find(lines, "Quay Road Job Totals:\t\t0.0\tHours\t0.00\t0.00"), nullptr);
  EXPECT_EQ(from(lines, "Grand Totals this Report", 2),
            (std::vector<std::string>{"Grand Totals this Report\t\t40.0\tHours\t4,100.00\t4,100.00", ""}));
}

// Summary: subtotals alone, no line; the cost-type summary in the order
// labour, material, subcontract, burden; group totals in group order.
TEST_F(BudgetListingTest, SummaryCostTypesAndGroups) {
  format_.DetailSummary = "S";
  format_.CostTypeSummary = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  const auto lines = estimateRun();
  EXPECT_EQ(find(lines, "01-100 L\t"), nullptr);
  const std::vector<std::string> types = {
      "\tLabor Subtotal:\t40.0\t\t1,200.00\t1,200.00",
      "\tMaterial Subtotal:\t0.0\t\t500.00\t500.00",
      "\tSubcontract Subtotal:\t0.0\t\t2,000.00\t2,000.00",
      "\tBurden Subtotal:\t0.0\t\t400.00\t400.00",
      "Harbor Tower Job Totals:\t\t40.0\tHours\t4,100.00\t4,100.00",
  };
  EXPECT_EQ(from(lines, "\tLabor Subtotal:", types.size()), types);
  EXPECT_EQ(find(lines, "Grand Totals this Report"), nullptr) << "a one-job range";
}

// A date window: the approved change order made after it leaves the line's
// current budget and hours, the one made before it stays, and a pending one
// (never in the stored budget) takes nothing off; the orders made by the
// window's end are listed, in the current budget's column, whatever their
// status: the line's 1,200.00 original + CO-3's 100.00 = its 1,300.00.
TEST_F(BudgetListingTest, DateWindowChangeOrders) {
  const rt::Date start = rt::DATE(3, 1, 2026), end = rt::DATE(3, 31, 2026);
  // The stored budgets hold the two approved change orders: 1,200.00 and 40
  // hours of the original, CO-1's 200.00 and 4, CO-3's 100.00 and 6.
  db::OPEN(JCCOST);
  db::CLEAR(JCCOST);
  JCC.JobID = "J1";
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  db::NEXT(JCCOST);
  ASSERT_EQ(JCC.CostCode.clip(), "01-100");
  JCC.CurrentBudget = rt::Decimal(1500);
  JCC.CurrentUnitBudget = rt::Decimal(50);
  db::PUT(JCCOST);
  db::CLOSE(JCCOST);
  estimateChangeOrder(1, "J1", "01-100L", "CO-1", "Approved", 200, 4, end + 3);
  estimateChangeOrder(2, "J1", "01-100L", "CO-2", "Pending", 150, 3, end);
  estimateChangeOrder(3, "J1", "01-100L", "CO-3", "Approved", 100, 6, start - 1);
  format_.SelectedDates = 1;
  format_.DateFrom = start;
  format_.DateTo = end;
  format_.ChangeOrderDetail = 1;
  const auto lines = estimateRun();
  // 1,500.00 - 200.00 and 50 - 4 hours: CO-1 alone comes off
  EXPECT_EQ(from(lines, "01-100 L\t", 3),
            (std::vector<std::string>{"01-100 L\tLine 01-100\t46.0\tHours\t1,200.00\t1,300.00",
                                      "\tC/O: CO-2 Change CO-2    Pending\t\t\t150.00",
                                      "\tC/O: CO-3 Change CO-3    Approved\t\t\t100.00"}));
  EXPECT_NE(find(lines, "Harbor Tower Job Totals:\t\t46.0\tHours\t4,100.00\t4,200.00"), nullptr);
}

// A change-order detail whose header is gone is not listed; one with its
// header is, whatever its status.
TEST_F(BudgetListingTest, ChangeOrderWithoutItsHeaderIsNotListed) {
  estimateChangeOrder(1, "J1", "01-110M", "CO-1", "Internal", 25, 0, rt::DATE(3, 1, 2026));
  add(JCCOD, [] {
    JCCOD.CODID = 99;
    JCCOD.COID = 42;
    JCCOD.JobID = "J1";
    JCCOD.CostCode = "01-110M";
    JCCOD.ChangeOrderID = "CO-X";
    JCCOD.BudgetRevisionAmt = rt::Decimal(70);
  });
  format_.ChangeOrderDetail = 1;
  const auto lines = estimateRun();
  EXPECT_EQ(from(lines, "01-110 M\t", 3),
            (std::vector<std::string>{"01-110 M\tLine 01-110\t0.0\t\t500.00\t500.00",
                                      "\tC/O: CO-1 Change CO-1    Internal\t\t\t25.00",
                                      "\t01-110 Series Subtotal:\t0.0\tHours\t500.00\t500.00"}));
}

// A change order that lowers a line's budget prints on the page with its
// minus, as the line's current budget has it taken off.
TEST_F(BudgetListingTest, AChangeOrderLoweringABudgetPrintsItsSign) {
  estimateChangeOrder(1, "J1", "01-110M", "CO-1", "Approved", -40, 0, rt::DATE(3, 1, 2026));
  format_.ChangeOrderDetail = 1;
  const std::string pdf = printToPdf();
  const std::string text = tlytest::pdfText(pdf);
  EXPECT_NE(text.find("-40.00"), std::string::npos) << text;
  picture(pdf, "budget_listing_credit_order");
}

// Portrait grand totals take the band with room for wide figures once the
// current budget passes 9,999,999.00; landscape keeps the flat band.
TEST_F(BudgetListingTest, WideGrandTotalsBandInPortrait) {
  budgetLine("J2", "03-200", "M", "", 10000000, 0);
  struct Case {
    const char* orientation;
    bool wide;
  };
  std::uint32_t id = 5;
  for (const Case c : {Case{"P", true}, Case{"L", false}}) {
    format_.LimitID = ++id;
    format_.Orientation = c.orientation;
    const std::string pdf = printToPdf();
    const std::string text = tlytest::pdfText(pdf);
    EXPECT_NE(text.find("Grand Totals this Report"), std::string::npos) << text;
    EXPECT_EQ(text.find("Current Budget:") != std::string::npos, c.wide) << c.orientation;
    EXPECT_NE(text.find("10,004,100.00"), std::string::npos) << c.orientation;
    if (c.wide) picture(pdf, "budget_listing");
  }
}

}  // namespace

namespace {

using namespace tlyjc;

// The extended heading replaces the job's title (the job totals still
// carry its name); its job panel works from the job's sums: budget 4,100.00, cost
// 2,700.00, projected 4,340.00 against the contract of 52,500.00 and
// 30,000.00 billed.
TEST_F(BudgetListingTest, ExtendedHeadingAndPanels) {
  format_.JCJournal = 1;
  format_.CRJournal = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  const std::string pdf = printToPdf();
  picture(pdf, "budget_listing_extended");
  std::filesystem::remove(dir_.file("export.txt"));
  const auto lines = estimateRun();
  EXPECT_EQ(find(lines, "J1  Harbor Tower"), nullptr);
  ASSERT_NE(find(lines, "Job #:\tJ1"), nullptr);
  EXPECT_NE(find(lines, "Harbor Tower Job Totals:\t\t40.0\tHours\t4,100.00\t4,100.00"), nullptr);
  const auto panel = from(lines, "\t\t\t\t\tEstimate", 4);
  ASSERT_EQ(panel.size(), 4u);
  const auto costs = analysistest::columns(panel[2]);
  const auto gross = analysistest::columns(panel[3]);
  EXPECT_EQ(costs[5], "4,100.00");
  EXPECT_EQ(costs[8], "2,700.00");
  EXPECT_EQ(costs[11], "4,340.00");
  EXPECT_EQ(gross[5], "48,400.00");
  EXPECT_EQ(gross[8], "27,300.00");
  EXPECT_EQ(gross[11], "48,160.00");
  EXPECT_NE(find(lines, "Grand Totals this Report"), nullptr) << "the extended footer follows even one job";
}

}  // namespace
