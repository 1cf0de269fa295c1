// Report type d end to end through the dispatcher: budgets, estimated units
// and units to date, the cost per unit from the stored cost and units (0.00
// without units) beside the calculated actual cost, the labour type's
// quantities and cost per unit, totals without a cost per unit, and only
// the unfinished test after the calculation.
#include <gtest/gtest.h>

#include "report/ReportExport.h"

#include "CommittedFixture.h"
#include "reports/analysis/CommittedFigures.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

class PurchaseOrderReviewTest : public analysistest::CommittedReportTest {
 protected:
  void SetUp() override {
    CommittedReportTest::SetUp();
    progress_ = "P382$PROGRESSWINDOW";
    format_.AnalysisType = "d";
    changeLine("J1", "100100", "L", [] {
      JCC.CurrentUnitBudget = rt::Decimal(40);
      JCC.UnitsToDate = rt::Decimal(30);
    });
    changeLine("J1", "200100", "L", [] {
      JCC.CurrentUnitBudget = rt::Decimal(10);
      JCC.UnitsToDate = rt::Decimal(3);
    });
  }
};

TEST_F(PurchaseOrderReviewTest, LinesQuantitiesAndTotalsToTheCent) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Purchase Order Review");
  EXPECT_EQ(lines[3], "\t\tBudget\t\tUnits\t\t\tCosts\t\t\tUncommitted");
  EXPECT_EQ(lines[4], "Cost Code\tDescription\tEstimate\tCurrent\tEstimate\tActual\tCost per Unit\tActual\tCommitted\t"
                      "Total\tBudget");
  const std::vector<std::string> want = {
      "J1  Harbor Tower",
      // 900 / 30 units
      "100100 L\tLine 100100\t1,000.00\t1,200.00\t40.00\t30.00\t30.00\t900.00\t200.00\t1,100.00\t100.00",
      "100105 M\tLine 100105\t500.00\t400.00\t0.00\t0.00\t0.00\t250.00\t300.00\t550.00\t-150.00",
      "\t100100 Series Subtotal:\t1,500.00\t1,600.00\t40.00\t30.00\t\t1,150.00\t500.00\t1,650.00\t-50.00",
      "",
      "100200 S\tLine 100200\t2,000.00\t2,000.00\t0.00\t0.00\t0.00\t1,500.00\t0.00\t1,500.00\t",
      "\t100200 Series Subtotal:\t2,000.00\t2,000.00\t0.00\t0.00\t\t1,500.00\t0.00\t1,500.00\t500.00",
      "",
      "100000 Series Subtotal:\t\t3,500.00\t3,600.00\t40.00\t30.00\t\t2,650.00\t500.00\t3,150.00\t450.00",
      "",
      "200100 B\tLine 200100\t100.00\t0.00\t0.00\t0.00\t0.00\t50.00\t0.00\t50.00\t-50.00",
      // 100 / 3 units = 33.333...
      "200100 L\tLine 200100\t200.00\t250.00\t10.00\t3.00\t33.33\t100.00\t20.00\t120.00\t130.00",
      "\t200100 Series Subtotal:\t300.00\t250.00\t10.00\t3.00\t\t150.00\t20.00\t170.00\t80.00",
      "",
      "200000 Series Subtotal:\t\t300.00\t250.00\t10.00\t3.00\t\t150.00\t20.00\t170.00\t80.00",
      "",
      // Labour: 40 + 10 units, 30 + 3 to date, 1,000 / 33 = 30.30.
      "\tLabor Subtotal:\t1,200.00\t1,450.00\t50.0\t33.0\t30.3\t1,000.00\t220.00\t1,220.00\t230.00",
      "\tMaterial Subtotal:\t500.00\t400.00\t0.0\t0.0\t0.0\t250.00\t300.00\t550.00\t-150.00",
      "\tSubcontract Subtotal:\t2,000.00\t2,000.00\t0.0\t0.0\t0.0\t1,500.00\t0.00\t1,500.00\t500.00",
      "\tBurden Subtotal:\t100.00\t0.00\t0.0\t0.0\t0.0\t50.00\t0.00\t50.00\t-50.00",
      "Harbor Tower Job Totals:\t\t3,800.00\t3,850.00\t50.00\t33.00\t\t2,800.00\t520.00\t3,320.00\t530.00",
      "",
  };
  EXPECT_EQ(section(lines, "J1  Harbor Tower", "J2  Mill Street"), want);
  EXPECT_EQ(*find(lines, "J2  Mill Street"), "J2  Mill Street");
  EXPECT_EQ(*find(lines, "100100 L\tLine 100100\t300"),
            "100100 L\tLine 100100\t300.00\t300.00\t0.00\t0.00\t0.00\t300.00\t60.00\t360.00\tKeel Concrete")
      << "a labour line with a vendor prints the vendor";
  EXPECT_EQ(*find(lines, "Grand Totals for this Report"),
            "Grand Totals for this Report\t\t4,100.00\t4,150.00\t50.00\t33.00\t\t3,100.00\t580.00\t3,680.00\t470.00");
}

// Of the tests after the calculation only the unfinished one applies: an
// overrun limit changes nothing; "Unfinished" drops the lines whose actual
// cost reaches their projected cost, and a job left with none still prints
// its heading and zero totals.
TEST_F(PurchaseOrderReviewTest, OnlyTheUnfinishedTestFollowsTheCalculation) {
  const auto plain = run();
  format_.ProjectedOverrunAmount = rt::Decimal(1000);
  format_.ProjectedOverrunPercent = rt::Decimal(50);
  const auto overrun = run();
  EXPECT_EQ(section(overrun, "J1  ", "Report Parameters:"), section(plain, "J1  ", "Report Parameters:"));

  format_.ProjectedOverrunAmount = rt::Decimal();
  format_.ProjectedOverrunPercent = rt::Decimal();
  format_.Unfinished = 1;
  const auto unfinished = run();
  // J1: 100105 M (250 against 400), 100200 S (1,500 against 2,000) and
  // 200100 L (100 against 250) stay; 100100 L (900 against 1,200) stays too;
  // 200100 B (50 against 0) goes. J2's only line (300 against 300) goes.
  EXPECT_EQ(find(unfinished, "200100 B"), nullptr);
  EXPECT_NE(find(unfinished, "200100 L"), nullptr);
  EXPECT_EQ(*find(unfinished, "Mill Street Job Totals:"),
            "Mill Street Job Totals:\t\t0.00\t0.00\t0.00\t0.00\t\t0.00\t0.00\t0.00\t0.00");
  EXPECT_EQ(*find(unfinished, "Harbor Tower Job Totals:"),
            "Harbor Tower Job Totals:\t\t3,700.00\t3,850.00\t50.00\t33.00\t\t2,750.00\t520.00\t3,270.00\t580.00");
}

TEST(PurchaseOrderReviewRules, CostPerUnit) {
  struct Case {
    const char *cost, *units, *want;
  };
  for (const Case c : {Case{"900", "30", "30.00"}, Case{"100", "3", "33.33"}, Case{"200", "3", "66.67"},
                       Case{"250", "0", "0.00"}, Case{"-50", "3", "-16.67"}, Case{"10", "0.0004", "25000.00"}}) {
    rt::Decimal cost, units;
    ASSERT_TRUE(rt::Decimal::parse(c.cost, cost) && rt::Decimal::parse(c.units, units));
    EXPECT_EQ(analysis::CostPerUnit(cost, units).rescaled(2).toString(), c.want) << c.cost << "/" << c.units;
  }
}

TEST_F(PurchaseOrderReviewTest, FirstPageRendered) {
  const std::string text = firstPageText("purchase_order_review");
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Purchase Order Review"), std::string::npos) << text;
  EXPECT_LT(at("Current"), at("Cost per Unit"));
  EXPECT_LT(at("Cost per Unit"), at("Committed"));
  EXPECT_NE(at("33.33"), std::string::npos) << "line 200100 L's cost per unit";
  EXPECT_NE(at("3,320.00"), std::string::npos) << "J1's committed total";
}

}  // namespace

namespace {

// A level's percentage is held wide and written whole: a cost to date
// fifty times its projection shows 5,000, not a cut figure; a zero
// projection gives 0.
TEST(CommittedFigures, PercentagesHeldWide) {
  using tlyjc::analysis::LevelPercent;
  using tlyjc::analysis::Pct;
  EXPECT_EQ(LevelPercent(rt::Decimal(5000), rt::Decimal(100), 0).toString(), "5000");
  EXPECT_EQ(LevelPercent(rt::Decimal(1), rt::Decimal(3), 4).toString(), "33.3333");
  EXPECT_EQ(LevelPercent(rt::Decimal(2), rt::Decimal(3), 2).toString(), "66.67");
  EXPECT_EQ(LevelPercent(rt::Decimal(7), rt::Decimal(0), 0).toString(), "0");
  // The export's percent is marked as one; the text file has its figure.
  std::string_view points;
  std::string digits;
  const std::string wide = Pct(rt::Decimal(5000));
  ASSERT_TRUE(report::exportedPercent(wide, points));
  for (char c : report::exportedLine(points)) if (c != ',') digits += c;
  EXPECT_EQ(digits, "5000");
  EXPECT_EQ(report::exportedLine(Pct(rt::Decimal::fromRaw(8750, 2))), "88");
}

}  // namespace
