/*
 * Sets a budget line's cost against its current and original budgets, adds such figures into
 * totals, and derives from them a total's percentage, the overpaid test and the grand-total band.
 */
#include "reports/analysis/CustomJobCostFigures.h"

namespace tlyjc::analysis {

void CostLineFigures::add(const CostLineFigures& s) {
  costToDate += s.costToDate;
  projected += s.projected;
  projectedRemaining += s.projectedRemaining;
  // Overruns are summed, not reworked from the summed remainders: lines with 50 and -20 left total
  // 30 remaining but -20 overrun.
  projectedOverrun += s.projectedOverrun;
  estimate += s.estimate;
  remaining += s.remaining;
  variance += s.variance;
}

CostLineFigures CostLineFiguresOf(const JCCOST_Record& line, const rt::Decimal& costToDate) {
  CostLineFigures f;
  const rt::Decimal zero;
  f.costToDate = costToDate;
  f.projected = line.CurrentBudget.value();
  f.projectedRemaining = f.projected - costToDate;
  // Zero or negative: a cost of 120 against 100 gives -20, a cost of 80 gives 0.
  f.projectedOverrun = f.projectedRemaining < zero ? f.projectedRemaining : zero;
  f.estimate = line.OriginalBudget.value();
  f.remaining = f.estimate - costToDate;
  f.variance = f.remaining < zero ? f.remaining : zero;
  return f;
}

bool OverPaid(const CostLineFigures& f) { return f.costToDate > f.projected; }

rt::Decimal LevelPercent(const rt::Decimal& cost, const rt::Decimal& projected) {
  // A zero budget yields 0 percent and keeps the division below from a zero divisor.
  if (projected == rt::Decimal()) return rt::Decimal();
  return (cost * rt::Decimal(100) / projected).rescaled(0);
}

bool GrandTotalsWide(const CostLineFigures& g) {
  // A figure of exactly 9999999 does not yet count as wide.
  const rt::Decimal limit(9999999);
  for (const rt::Decimal* d : {&g.estimate, &g.remaining, &g.variance, &g.costToDate, &g.projected, &g.projectedOverrun})
    if (*d > limit) return true;
  return false;
}

}  // namespace tlyjc::analysis
