// Report type D end to end through the dispatcher: each line's committed
// total and uncommitted budget (negative when costs and commitments pass the
// budget), the sub-series, series, cost-type, job and grand sums with their
// Calc and Comm from the level's own sums (0 on a zero projected sum), the
// vendor band's row, change orders in seven columns, and the first page.
#include <gtest/gtest.h>

#include "CommittedFixture.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

class CommittedCostsTest : public analysistest::CommittedReportTest {
 protected:
  void SetUp() override {
    CommittedReportTest::SetUp();
    progress_ = "P136$PROGRESSWINDOW";
    format_.AnalysisType = "D";
  }
};

// Worked by hand from the company of CommittedFixture.h; a line's three
// percentages are the calculation's and are not checked here.
TEST_F(CommittedCostsTest, LinesLevelsAndTotalsToTheCent) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 5u);
  expectHeadings(lines, "Purchase Order Review",
                 "\t\tPercent Complete\t\t\tBudget\t\t\tCosts\t\tUncommitted\tProjected\tProjected",
                 "Cost Code\tDescription\tFld Rpt\tCalc\tComm\tEstimate\tCurrent\tActual\tCommitted\tTotal\t"
                 "Budget\tCost\tOverrun");
  const std::vector<std::string> want = {
      "J1  Harbor Tower",
      "100100 L\tLine 100100\t*\t*\t*\t1,000.00\t1,200.00\t900.00\t200.00\t1,100.00\t100.00\t1,200.00\t0.00",
      "100105 M\tLine 100105\t*\t*\t*\t500.00\t400.00\t250.00\t300.00\t550.00\t-150.00\t400.00\t0.00",
      // 1150 / 1600 = 71.9 %; 1650 / 1600 = 103.1 %
      "\t100100 Series Subtotal:\t\t72\t103\t1,500.00\t1,600.00\t1,150.00\t500.00\t1,650.00\t-50.00\t1,600.00\t0.00",
      "",
      // A subcontract line without a vendor: the vendor's empty name in
      // place of the uncommitted budget.
      "100200 S\tLine 100200\t*\t*\t*\t2,000.00\t2,000.00\t1,500.00\t0.00\t1,500.00\t\t2,000.00\t0.00",
      "\t100200 Series Subtotal:\t\t75\t75\t2,000.00\t2,000.00\t1,500.00\t0.00\t1,500.00\t500.00\t2,000.00\t0.00",
      "",
      // 2650 / 3600 = 73.6 %; 3150 / 3600 = 87.5 %
      "100000 Series Subtotal:\t\t\t74\t88\t3,500.00\t3,600.00\t2,650.00\t500.00\t3,150.00\t450.00\t3,600.00\t0.00",
      "",
      "200100 B\tLine 200100\t*\t*\t*\t100.00\t0.00\t50.00\t0.00\t50.00\t-50.00\t0.00\t0.00",
      "200100 L\tLine 200100\t*\t*\t*\t200.00\t250.00\t100.00\t20.00\t120.00\t130.00\t250.00\t0.00",
      // 150 / 250 = 60 %; 170 / 250 = 68 %
      "\t200100 Series Subtotal:\t\t60\t68\t300.00\t250.00\t150.00\t20.00\t170.00\t80.00\t250.00\t0.00",
      "",
      "200000 Series Subtotal:\t\t\t60\t68\t300.00\t250.00\t150.00\t20.00\t170.00\t80.00\t250.00\t0.00",
      "",
      // The labour type's uncommitted budget is its lines' 100 + 130.
      "\tLabor Subtotal:\t\t\t\t1,200.00\t1,450.00\t1,000.00\t220.00\t1,220.00\t230.00\t1,450.00\t0.00",
      "\tMaterial Subtotal:\t\t\t\t500.00\t400.00\t250.00\t300.00\t550.00\t-150.00\t400.00\t0.00",
      "\tSubcontract Subtotal:\t\t\t\t2,000.00\t2,000.00\t1,500.00\t0.00\t1,500.00\t500.00\t2,000.00\t0.00",
      "\tBurden Subtotal:\t\t\t\t100.00\t0.00\t50.00\t0.00\t50.00\t-50.00\t0.00\t0.00",
      // 2800 / 3850 = 72.7 %; 3320 / 3850 = 86.2 %
      "Harbor Tower Job Totals:\t\t\t73\t86\t3,800.00\t3,850.00\t2,800.00\t520.00\t3,320.00\t530.00\t3,850.00\t0.00",
      "",
  };
  EXPECT_EQ(section(lines, "J1  Harbor Tower", "J2  Mill Street", {2, 3, 4}), want);
  // A labour line with a vendor prints the vendor's band; the job and the
  // report: 3100 / 4150 = 74.7 %, 3680 / 4150 = 88.7 %.
  const std::vector<std::string> rest = {
      "J2  Mill Street",
      "100100 L\tLine 100100\t*\t*\t*\t300.00\t300.00\t300.00\t60.00\t360.00\tKeel Concrete\t300.00\t0.00",
      "\t100100 Series Subtotal:\t\t100\t120\t300.00\t300.00\t300.00\t60.00\t360.00\t-60.00\t300.00\t0.00",
      "",
      "100000 Series Subtotal:\t\t\t100\t120\t300.00\t300.00\t300.00\t60.00\t360.00\t-60.00\t300.00\t0.00",
      "",
      "\tLabor Subtotal:\t\t\t\t300.00\t300.00\t300.00\t60.00\t360.00\t-60.00\t300.00\t0.00",
      "Mill Street Job Totals:\t\t\t100\t120\t300.00\t300.00\t300.00\t60.00\t360.00\t-60.00\t300.00\t0.00",
      "",
      "Grand Totals for this Report\t\t\t75\t89\t4,100.00\t4,150.00\t3,100.00\t580.00\t3,680.00\t470.00\t4,150.00\t0.00",
      "",
      "",
  };
  EXPECT_EQ(section(lines, "J2  Mill Street", "Report Parameters:", {2, 3, 4}), rest);
}

// The summary level prints no lines and no group totals; its subtotals,
// types, job and grand lines are the detail level's. In group-code order
// the group's band shows the first series' Calc as it stands and leaves
// Comm empty.
TEST_F(CommittedCostsTest, SummaryLevelAndGroupOrder) {
  expectSummaryLevelsAsDetail("100100 L", {"\t100100 Series Subtotal:", "100000 Series Subtotal:", "\tLabor Subtotal:",
                                           "Harbor Tower Job Totals:", "Grand Totals for this Report"});

  groupOrder({{"100100", "L", "A"},
              {"100105", "M", "A"},
              {"100200", "S", "B"},
              {"200100", "B", "B"},
              {"200100", "L", "B"}});
  const auto grouped = run();
  const std::string* a = find(grouped, "\tGroup A Total:");
  ASSERT_NE(a, nullptr);
  // Lines 100100 and 100105 of series 100000: 1150 / 1600 = 71.9 %.
  EXPECT_EQ(*a, "\tGroup A Total:\t\t72\t\t1,500.00\t1,600.00\t1,150.00\t500.00\t1,650.00\t-50.00\t1,600.00\t0.00");
  ASSERT_NE(find(grouped, "\tGroup B Total:"), nullptr);
  EXPECT_EQ(columns(*find(grouped, "\tGroup B Total:"))[10], "580.00") << "500 - 50 + 130";
}

// Change orders after each code in seven columns, their amount last; an
// approved change order made after the window comes off the current and
// uncommitted budget (the calculation's projected cost stays).
TEST_F(CommittedCostsTest, ChangeOrdersAndTheDateWindow) {
  add(JCCOH, [] {
    JCCOH.COID = 1;
    JCCOH.JobID = "J1";
    JCCOH.ChangeOrderID = "CO-1";
    JCCOH.Description = "Deeper footings";
    JCCOH.Status = "Approved";
    JCCOH.OriginationDate = rt::DATE(4, 10, 2026);
  });
  add(JCCOD, [] {
    JCCOD.COID = 1;
    JCCOD.JobID = "J1";
    JCCOD.CostCode = "100100L";
    JCCOD.ChangeOrderID = "CO-1";
    JCCOD.BudgetRevisionAmt = rt::Decimal(150);
  });
  add(GLTRANS, [] {
    GLT.JobID = "J1";
    GLT.TransDate = rt::DATE(3, 5, 2026);
  });
  format_.ChangeOrderDetail = 1;
  const auto plain = run();
  const std::string* co = find(plain, "\tC/O: CO-1");
  ASSERT_NE(co, nullptr);
  EXPECT_EQ(*co, "\tC/O: CO-1 Deeper footings    Approved\t\t\t\t\t150.00");
  EXPECT_EQ(columns(*co).size(), 7u);

  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(3, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  const auto windowed = run();
  const auto c = columns(*find(windowed, "100100 L\t"));
  EXPECT_EQ(c[6], "1,050.00") << "1,200 less the change order of April";
  EXPECT_EQ(analysistest::amount(c[10]), analysistest::amount(c[6]) - analysistest::amount(c[9]))
      << "the lowered budget less the window's costs and commitments";
  EXPECT_EQ(find(windowed, "\tC/O: CO-1"), nullptr) << "outside the window";
}

// The first page as a picture and as text: title, columns in order, a
// line's, the job's and the grand figures.
TEST_F(CommittedCostsTest, FirstPageRendered) {
  expectFirstPage("committed_costs", "Committed Cost Report",
                  {{"Fld Rpt", "Estimate"}, {"Estimate", "Actual"}, {"Actual", "Overrun"}},
                  {{"-150.00", "line 100105's uncommitted budget"},
                   {"3,320.00", "J1's committed total"},
                   {"3,680.00", "the report's committed total"}});
}

}  // namespace

namespace {

using namespace tlyjc;

// The run's ends through the dispatcher: an unattended run writes the PDF
// where the caller named it without asking; a format that selects nothing
// says so, counted over the budget lines.
TEST_F(CommittedCostsTest, UnattendedRunAndNothingToPrint) {
  const std::string pdf = unattendedPdf();
  EXPECT_TRUE(messages_.empty());
  // One job: no grand totals either.
  expectNothingToPrint(pdf, "K1", "Your Limits have excluded all 6 records!");
}

}  // namespace

namespace {

using namespace tlyjc;

// Cancel between slices of jobs: after "&Yes" and "&No" nothing is
// previewed and the run answers cancelled.
TEST_F(CommittedCostsTest, CancelledMidRunPreviewsNothing) {
  expectCancelledMidRun([this](const char* id) { committedLine(id, "100100", "L", 10, 10, 10, 1); });
}

}  // namespace
