// The unit price arithmetic, worked by hand: a line's percent complete by
// its eight steps, and the values printed for a code.
#include <gtest/gtest.h>

#include "reports/unitprice/UnitPriceFigures.h"

namespace {

using rt::Decimal;
using tlyjc::unitprice::LinePercentComplete;

// EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion cannot be used in a function that
// returns a value; a bad literal fails the test but the run goes on.
Decimal d(const char* s) {
  Decimal out;
  EXPECT_TRUE(Decimal::parse(s, out)) << s;
  return out;
}

// Amounts are kept as text so they reach Decimal exactly. The expected percent is text too, so its
// four decimal places are part of the check. Field names that differ only in case pair an actual
// quantity with its budget.
struct PercentCase {
  const char* what;
  const char* q;  // actual quantity
  const char* Q;  // budgeted quantity
  const char* c;  // actual cost
  const char* B;  // budget
  double s;       // stored percent
  const char* percent;
};

TEST(UnitPriceFigures, PercentCompleteFollowsTheEightSteps) {
  // Most rows make the candidate rules disagree, so the result shows which one won. In the first,
  // quantity gives 30/40 = 75 while cost would give 900/1000 = 90. A stored 35.5 beats 2/10 = 20,
  // but a stored 150 stops at 100. Hours with no budgeted hours give 30/120 = 25, and with cost
  // 150 over budget 120, 150/150 = 100. A quantity of -2 out of 10 gives 0, not -20.
  const PercentCase cases[] = {
      {"quantity over budget quantity", "30", "40", "900", "1000", 0, "75.0000"},
      {"a third, held to four places", "1", "3", "10", "100", 0, "33.3333"},
      {"two thirds round up", "2", "3", "10", "100", 0, "66.6667"},
      {"more quantity than budgeted", "12", "10", "50", "100", 0, "100.0000"},
      {"cost above budget whatever the quantities", "2", "10", "150", "100", 0, "100.0000"},
      {"no quantities: cost over budget", "0", "0", "25", "100", 0, "25.0000"},
      {"a stored percent above raises it", "2", "10", "20", "100", 35.5, "35.5000"},
      {"a stored percent never above 100", "2", "10", "20", "100", 150, "100.0000"},
      {"no quantity and no cost is 0 whatever is stored", "0", "10", "0", "100", 80, "0.0000"},
      {"cost without a budget", "1", "10", "5", "0", 0, "100.0000"},
      {"no cost is 0 even with quantity", "5", "10", "0", "100", 40, "0.0000"},
      {"hours without budgeted hours: cost over the greater", "8", "0", "30", "120", 0, "25.0000"},
      {"hours without budgeted hours, cost above budget", "8", "0", "150", "120", 0, "100.0000"},
      {"a credit leaves negative quantity", "-2", "10", "20", "100", 0, "0.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Arguments go actual before budgeted, quantities before costs; swapping a pair still
    // compiles.
    EXPECT_EQ(LinePercentComplete(d(c.q), d(c.Q), d(c.c), d(c.B), c.s).toString(), c.percent);
  }
}

TEST(UnitPriceFigures, ValuesOfACodeAreQuotientsHeldToTheirPlaces) {
  tlyjc::unitprice::UnitPriceEntry e;
  e.EstLaborQuantity = d("40");
  e.EstMaterialQuantity = d("100");
  e.EstLaborCost = d("1000");
  e.EstMaterialCost = d("2500");
  e.ActLaborQuantity = d("30");
  e.ActMaterialQuantity = d("60");
  e.ActLaborCost = d("900");
  e.ActMaterialCost = d("1200");
  e.LaborPercentComplete = d("75");
  e.MaterialPercentComplete = d("60");
  // This call must come before the checks on e below, since it also fills the entry's own
  // cost-to-date and over/under fields.
  const auto v = tlyjc::unitprice::ValuesOf(e);
  // The Est percent is the labor percent given above and the Act percent is the material one.
  EXPECT_EQ(v.EstPercentComplete.value().toString(), "75.0000");
  EXPECT_EQ(v.ActPercentComplete.value().toString(), "60.0000");
  // Labor hours per unit of material: 40/100 and 30/60.
  EXPECT_EQ(v.EstProductAnalysis.value().toString(), "0.40000");
  EXPECT_EQ(v.ActProductAnalysis.value().toString(), "0.50000");
  // Cost per labor hour: 1000/40 and 900/30.
  EXPECT_EQ(v.EstAvgLaborCost.value().toString(), "25.0000");
  EXPECT_EQ(v.ActAvgLaborCost.value().toString(), "30.0000");
  // Labor cost is divided by the material quantity, not by hours: 1000/100 = 10, plus material
  // 2500/100 = 25, makes 35.
  EXPECT_EQ(v.EstLaborUnitPrice.value().toString(), "10.00000");
  EXPECT_EQ(v.EstMaterialUnitPrice.value().toString(), "25.00000");
  EXPECT_EQ(v.EstAssemblyUnitPrice.value().toString(), "35.00000");
  // The same on actual figures: 900/60 = 15 and 1200/60 = 20.
  EXPECT_EQ(v.ActLaborUnitPrice.value().toString(), "15.00000");
  EXPECT_EQ(v.ActMaterialUnitPrice.value().toString(), "20.00000");
  EXPECT_EQ(v.ActAssemblyUnitPrice.value().toString(), "35.00000");
  // Earned labor cost: 60 units at the estimated 10.00 an unit.
  EXPECT_EQ(e.EstimatedCostToDate.value().toString(), "600.00");
  // Labor only: the 1200 of material is left out, and 900 - 600 = 300 is positive when over.
  EXPECT_EQ(e.ActualCostToDate.value().toString(), "900.00");
  EXPECT_EQ(e.OverUnder.value().toString(), "300.00");
  EXPECT_EQ(e.UnitName.clip(), "None");
}

TEST(UnitPriceFigures, AZeroDivisorGivesZeroAndThirdsRound) {
  // Material quantities stay unset, so every figure per unit divides by zero, while the hourly
  // averages still have divisors: 1000/3 and 100/7.
  tlyjc::unitprice::UnitPriceEntry e;
  e.EstLaborQuantity = d("3");
  e.EstLaborCost = d("1000");
  e.ActLaborQuantity = d("7");
  e.ActLaborCost = d("100");
  e.LaborPercentComplete = d("100");
  e.UnitName = "CY";
  const auto v = tlyjc::unitprice::ValuesOf(e);
  EXPECT_EQ(v.EstAvgLaborCost.value().toString(), "333.3333");
  EXPECT_EQ(v.ActAvgLaborCost.value().toString(), "14.2857");
  for (const rt::Decimal& zero : {v.EstProductAnalysis.value(), v.ActProductAnalysis.value(),
                                  v.EstLaborUnitPrice.value(), v.EstMaterialUnitPrice.value(),
                                  v.ActLaborUnitPrice.value(), v.ActAssemblyUnitPrice.value()})
    EXPECT_TRUE(zero.isZero());
  // A unit name already set is kept; the entry without one above reads None.
  EXPECT_EQ(e.UnitName.clip(), "CY");
}

}  // namespace
