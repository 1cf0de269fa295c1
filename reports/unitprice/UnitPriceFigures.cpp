/*
 * Turns budget lines into the figures of a unit price report, with the entry as the only state
 * passed along. A line's percent comes from LinePercentComplete and travels in LineFigures to
 * AddToEntry, which sums it. ValuesOf comes after the last line, because its ratios are worked
 * from the finished sums.
 */
#include "reports/unitprice/UnitPriceFigures.h"

#include <algorithm>

namespace tlyjc::unitprice {

namespace {

const rt::Decimal kHundred(100);

rt::Decimal percentOf(const rt::Decimal& a, const rt::Decimal& b) {
  if (b.isZero()) return rt::Decimal();
  // Rounds to 4 places only after multiplying: 1 of 3 gives 33.3333, not 33.3300.
  return (rt::Decimal::divide(a, b, 15) * kHundred).rescaled(4);
}

}  // namespace

rt::Decimal Quotient(const rt::Decimal& a, const rt::Decimal& b, int scale) {
  if (b.isZero()) return rt::Decimal().rescaled(scale);
  return rt::Decimal::divide(a, b, scale);
}

// The rules run in order and a later one overrides an earlier one: 5 of 20 units gives 25, a
// stored 40 raises it to 40, and no cost at all brings it to 0.
rt::Decimal LinePercentComplete(const rt::Decimal& q, const rt::Decimal& Q, const rt::Decimal& c,
                                const rt::Decimal& B, double s) {
  const rt::Decimal zero;
  rt::Decimal p;
  if (!q.isZero() || !Q.isZero()) {
    p = percentOf(q, Q);
    if (c > B || p > kHundred) p = kHundred;
  } else {
    p = percentOf(c, B);
  }
  const rt::Decimal stored = rt::Decimal::fromDouble(s, 4);
  if (stored > p) p = stored;
  if (q.isZero() && c.isZero()) p = zero;
  if (B.isZero() && !c.isZero()) p = kHundred;
  if (c > B) p = kHundred;
  if (c.isZero()) p = zero;
  // With no budgeted quantity, cost decides and even a higher stored percent is dropped: 300 spent
  // of 1000 gives 30.
  if (Q.isZero() && !q.isZero()) p = percentOf(c, std::max(c, B));
  if (p > kHundred) p = kHundred;
  return p.rescaled(4);
}

void AddToEntry(UnitPriceEntry& e, const LineFigures& l, bool primary, const std::string& unitName) {
  if (primary) {
    e.EstLaborQuantity += l.budgetQuantity;
    e.ActLaborQuantity += l.actualQuantity;
    e.EstLaborCost += l.budget;
    e.ActLaborCost += l.actualCost;
    e.LaborStoredPercent += rt::Decimal::fromDouble(l.storedPercent, 4);
    // Percents add up too: two lines at 60 and 70 make 120 or more, which ValuesOf cuts to 100.
    e.LaborPercentComplete += l.percent;
  } else {
    e.EstMaterialQuantity += l.budgetQuantity;
    e.ActMaterialQuantity += l.actualQuantity;
    e.EstMaterialCost += l.budget;
    e.ActMaterialCost += l.actualCost;
    e.MaterialStoredPercent += rt::Decimal::fromDouble(l.storedPercent, 4);
    e.MaterialPercentComplete += l.percent;
    e.UnitName = unitName;
  }
}

UnitPriceValues ValuesOf(UnitPriceEntry& e) {
  UnitPriceValues v;
  // Despite the names, these two are labor's percent and material's.
  v.EstPercentComplete = std::min(e.LaborPercentComplete.value(), kHundred);
  v.ActPercentComplete = std::min(e.MaterialPercentComplete.value(), kHundred);
  v.EstProductAnalysis = Quotient(e.EstLaborQuantity, e.EstMaterialQuantity, 5);
  v.ActProductAnalysis = Quotient(e.ActLaborQuantity, e.ActMaterialQuantity, 5);
  v.EstAvgLaborCost = Quotient(e.EstLaborCost, e.EstLaborQuantity, 4);
  v.ActAvgLaborCost = Quotient(e.ActLaborCost, e.ActLaborQuantity, 4);
  v.EstLaborUnitPrice = Quotient(e.EstLaborCost, e.EstMaterialQuantity, 5);
  v.EstMaterialUnitPrice = Quotient(e.EstMaterialCost, e.EstMaterialQuantity, 5);
  v.EstAssemblyUnitPrice = v.EstLaborUnitPrice + v.EstMaterialUnitPrice;
  v.ActLaborUnitPrice = Quotient(e.ActLaborCost, e.ActMaterialQuantity, 5);
  v.ActMaterialUnitPrice = Quotient(e.ActMaterialCost, e.ActMaterialQuantity, 5);
  v.ActAssemblyUnitPrice = v.ActLaborUnitPrice + v.ActMaterialUnitPrice;
  if (e.UnitName.clip().empty()) e.UnitName = "None";
  // Cost earned by the units in place: 100 units at 2.50 earn 250, so 300 spent leaves OverUnder
  // at 50, a positive overrun.
  e.EstimatedCostToDate = e.ActMaterialQuantity.value() * v.EstLaborUnitPrice.value();
  e.ActualCostToDate = e.ActLaborCost.value();
  e.OverUnder = e.ActualCostToDate.value() - e.EstimatedCostToDate.value();
  return v;
}

}  // namespace tlyjc::unitprice
