/*
 * Adds one job after another to running sums and works the two percents from those sums, not from
 * the jobs' own percents. Jobs at 10 of 20 and 10 of 180 give 20 of 200, so 10 percent.
 */
#include "reports/bonding/BondingTotals.h"

namespace tlyjc::bonding {

void BondingTotals::add(const JobFigures& j, const DerivedFigures& d) {
  contract += j.contract;
  costToDate += j.costToDate;
  priorCost += j.priorCost;
  currentYrsCost += d.currentYrsCost;
  costToComplete += d.costToComplete;
  estTotalCost += j.estTotalCost;
  estFinalProfit += d.estFinalProfit;
  priorProfit += j.priorProfit;
  grossProfit += d.grossProfit;
  currentYrsProfit += d.currentYrsProfit;
  costPlusProfit += d.costPlusProfit;
  priorYrsEarnings += d.priorYrsEarnings;
  currentYrsEarnings += d.currentYrsEarnings;
  billedToDate += j.billedToDate;
  priorBillings += j.priorBillings;
  currentYrsBillings += d.currentYrsBillings;
  billingInExcess += d.billingInExcess;
  costInExcess += d.costInExcess;
  contractBalance += d.contractBalance;
  labor += j.labor;
  laborOverhead += j.laborOverhead;
  otherCost += j.otherCost;
  contractLessBudget += j.contractLessBudget;
  budgeted += j.budgeted;
  billingInExcessShort += d.billingInExcessShort;
  // Divides to ten decimals and keeps four: 1 of 3 gives 33.3333. `b` must not be zero, which both
  // uses check first.
  auto percent = [](const rt::Decimal& a, const rt::Decimal& b) {
    return rt::Decimal::divide(a * rt::Decimal(100), b, 10).rescaled(4);
  };
  // Comes after the additions, so this job counts. A loss of 20,000 on 100,000 gives -20.
  percentGrossMargin =
      contract.isZero() || estFinalProfit.isZero() ? rt::Decimal(0).rescaled(4) : percent(estFinalProfit, contract);
  percentComplete = estTotalCost.isZero() ? rt::Decimal(0).rescaled(4) : percent(costToDate, estTotalCost);
}

}  // namespace tlyjc::bonding
