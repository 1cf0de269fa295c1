#pragma once
// Section and grand sums of the contracts-in-progress report, with the
// percents worked from the sums.
#include "reports/bonding/BondingFigures.h"
#include "rt/Decimal.h"

namespace tlyjc::bonding {

struct BondingTotals {
  rt::Decimal contract, budgeted, costToDate, priorCost, currentYrsCost, costToComplete, estTotalCost, estFinalProfit,
      priorProfit, grossProfit, currentYrsProfit, costPlusProfit, priorYrsEarnings, currentYrsEarnings, billedToDate,
      priorBillings, currentYrsBillings, billingInExcess, costInExcess, contractBalance, labor, laborOverhead,
      otherCost, contractLessBudget, billingInExcessShort;
  // Gross margin and percent complete of the sums (0 on a zero divisor).
  rt::Decimal percentGrossMargin, percentComplete;

  // Adds a printed job (its contract balance as printed) and works the
  // percents again.
  void add(const JobFigures& job, const DerivedFigures& derived);
};

}  // namespace tlyjc::bonding
