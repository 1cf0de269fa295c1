/*
 * Works out the figures of the work-in-progress reports from plain values, reading no table. The
 * margin, percent and earned-revenue functions round to two places. The fiscal-period functions
 * build on each other: CurrentPeriod picks a period, FirstPeriodOfYear counts back from it, and
 * SplitByPeriod divides an amount around both. The job summary runs in two stages: addLine
 * accumulates budget lines into a ComprehensiveInput, then ComputeComprehensive turns a copy of
 * its totals into percents, profit, billing and cash figures. Nothing is kept between calls apart
 * from constants and the two export pictures.
 */
#include "reports/wip/WipFigures.h"

#include <algorithm>

namespace tlyjc::wip {
namespace {

const rt::Decimal kZero;
const rt::Decimal kHundred(100);

rt::Decimal two(const rt::Decimal& d) { return d.rescaled(2); }
rt::Decimal atLeastZero(const rt::Decimal& d) { return d < kZero ? kZero : d; }

int yearOf(rt::Date d) { return d ? rt::YEAR(d) : 0; }

const FiscalPeriodRow* rowOf(const std::vector<FiscalPeriodRow>& rows, int period) {
  for (const FiscalPeriodRow& r : rows)
    if (r.period == period) return &r;
  return nullptr;
}

// The rows from `current` down, highest period first.
std::vector<const FiscalPeriodRow*> downFrom(const std::vector<FiscalPeriodRow>& rows, int current) {
  // Rows may come in any order: the sort below is what lets callers stop at their first match. The
  // pointers refer into `rows`, which must outlive them.
  std::vector<const FiscalPeriodRow*> out;
  for (const FiscalPeriodRow& r : rows)
    if (r.period <= current) out.push_back(&r);
  std::sort(out.begin(), out.end(), [](const FiscalPeriodRow* a, const FiscalPeriodRow* b) { return a->period > b->period; });
  return out;
}

}  // namespace

rt::Decimal MarginPercent(const rt::Decimal& part, const rt::Decimal& whole) {
  if (whole == kZero) return kZero;
  // A part of 80 against a whole of 100 gives 20.00; 120 against 100 gives -20.00, as a loss is
  // not floored.
  return two((rt::Decimal(1) - part / whole) * kHundred);
}

rt::Decimal PercentComplete(const rt::Decimal& cost, const rt::Decimal& budget) {
  if (budget == kZero) return kZero;
  return two(cost / budget * kHundred);
}

rt::Decimal EarnedRevenue(const rt::Decimal& storedPercent, const rt::Decimal& contract) {
  // A cost of 1 on a budget of 3 is stored as 33.33, so a contract of 1000 earns 333.30 and not
  // 333.33.
  return two(storedPercent * contract / kHundred);
}

PeriodSplit SplitByPeriod(const rt::Decimal& amount, int p, int windowFrom, int firstOfYear, int current) {
  // The shares overlap. With windowFrom 1, firstOfYear 13 and current 15, an amount in period 15
  // goes to window, year and month, and one in period 12 to window and prior.
  PeriodSplit s;
  if (p >= windowFrom) s.window = amount;
  if (p < firstOfYear) s.prior = amount;
  if (p >= firstOfYear) s.year = amount;
  if (p == current) s.month = amount;
  return s;
}

int CurrentPeriod(const std::vector<FiscalPeriodRow>& rows, bool periodWindow, int windowTo, rt::Date today) {
  if (periodWindow) return windowTo;
  for (const FiscalPeriodRow* r : downFrom(rows, 65535))
    if (r->date && rt::YEAR(r->date) == rt::YEAR(today) && rt::MONTH(r->date) == rt::MONTH(today) && !r->closed)
      return r->period;
  return 0;
}

int YearOfPeriod(const std::vector<FiscalPeriodRow>& rows, int period) {
  const FiscalPeriodRow* r = rowOf(rows, period);
  return r ? yearOf(r->date) : 0;
}

int FirstPeriodOfYear(const std::vector<FiscalPeriodRow>& rows, int current, bool fiscalYear) {
  const std::vector<const FiscalPeriodRow*> back = downFrom(rows, current);
  if (fiscalYear) {
    // With period 12 closed and 15 current, the year starts at 13. With no closed row the result
    // is 0, so SplitByPeriod puts no period from 0 up in prior.
    for (const FiscalPeriodRow* r : back)
      if (r->closed) return r->period + 1;
    return 0;
  }
  const int year = YearOfPeriod(rows, current);
  int first = 0;
  for (const FiscalPeriodRow* r : back) {
    if (yearOf(r->date) != year) break;
    first = r->period;
  }
  return first;
}

int CostTypeIndex(char letter) {
  switch (letter) {
    case 'L': return L;
    case 'M': return M;
    case 'S': return S;
    case 'E': return E;
    case 'G': return G;
    case 'B': return B;
    default: return -1;
  }
}

void ComprehensiveInput::addLine(char costType, const rt::Decimal& original, const rt::Decimal& current,
                                 const rt::Decimal& costToDate, const rt::Decimal& projected,
                                 const rt::Decimal& overrun, const rt::Decimal& variance) {
  rt::Decimal proj = two(projected), over = two(overrun), var = two(variance);
  const rt::Decimal cost = two(costToDate);
  if (estimateMethod == 2) {
    proj = current;
    over = var = kZero;
  }
  auto add = [&](CostSums& s) {
    s.original = s.original.value() + original;
    s.current = s.current.value() + current;
    s.costToDate = s.costToDate.value() + cost;
    s.projected = s.projected.value() + proj;
    s.variance = s.variance.value() + var;
    s.overrun = s.overrun.value() + over;
  };
  // A letter outside LMSEGB still reaches the total, so the total can differ from the sum of the
  // six types.
  if (const int t = CostTypeIndex(costType); t >= 0) add(types[static_cast<std::size_t>(t)]);
  add(total);
}

void CashFlows(const rt::Decimal& received, const rt::Decimal& paidOut, Money& positive, Money& negative) {
  positive = kZero;
  negative = kZero;
  if (received <= paidOut)
    negative = paidOut - received;
  else
    positive = received - paidOut;
}

ComprehensiveFigures ComputeComprehensive(const ComprehensiveInput& in) {
  ComprehensiveFigures f;
  f.total = in.total;
  CostSums& t = f.total;
  // With a current budget of 180, a cost of 50 and a user estimate of 200, the percent is 25, the
  // overrun 20 and the variance 5. A user estimate of 0 takes the other branch, which keeps the
  // projection summed from the lines.
  if (in.estimateMethod == 1 && in.userEstimate != kZero) {
    t.projected = in.userEstimate;
    f.percentComplete = kHundred * t.costToDate.value() / t.projected.value();
    t.overrun = t.projected.value() - t.current.value();
    t.variance = f.percentComplete.value() != kZero
                     ? t.overrun.value() * f.percentComplete.value() / kHundred
                     : kZero;
  } else {
    if (in.estimateMethod == 2) t.projected = t.current.value();
    f.percentComplete = kHundred * t.costToDate.value() / t.projected.value();
  }
  // Continuing that example with a contract of 240 and 70 billed: projected profit is 40, profit
  // to date 10, earned 60, excess billings 10 and under billings 0.
  f.projectedProfit = in.contract - t.projected.value();
  f.profitToDate = f.projectedProfit.value() * f.percentComplete.value() / kHundred;
  f.profitRate = atLeastZero(in.contract == kZero ? kZero : kHundred * f.projectedProfit.value() / in.contract);
  f.capitalContribution = atLeastZero(in.billed - t.costToDate.value());
  f.requiredCapital = atLeastZero(t.costToDate.value() - in.billed);
  f.earnedToDate = t.costToDate.value() + f.profitToDate.value();
  f.excessBillings = atLeastZero(in.billed - f.earnedToDate.value());
  f.underBillings = atLeastZero(f.earnedToDate.value() - in.billed);
  f.paidOut = in.paidOutOn ? in.paidOut : kZero;
  CashFlows(in.received, f.paidOut.value(), f.positiveCashFlow, f.negativeCashFlow);
  auto percents = [&](const CostSums& s, TypePercents& p, bool twoPlaces) {
    rt::Decimal complete = kHundred * s.costToDate.value() / s.projected.value();
    if (twoPlaces) complete = two(complete);
    p.complete = complete;
    p.budget = kHundred * s.current.value() / t.current.value();
    p.overrun = kHundred * s.overrun.value() / s.current.value();
    // Both factors of 100 are folded into 10000: this is the variance as a percent of current x
    // complete / 100, the budget used so far.
    p.variance = rt::Decimal(10000) * s.variance.value() / (s.current.value() * p.complete.value());
  };
  for (std::size_t i = 0; i < kTypes; ++i) percents(in.types[i], f.types[i], i == B);
  // The total row: the latest estimate's percent complete, the variance
  // against the part of the budget it has used.
  f.totalPercents.complete = kHundred * t.costToDate.value() / t.projected.value();
  f.totalPercents.budget = kHundred * t.current.value() / t.current.value();
  f.totalPercents.overrun = kHundred * t.overrun.value() / t.current.value();
  f.totalPercents.variance =
      rt::Decimal(10000) * t.variance.value() / (t.current.value() * f.percentComplete.value());
  return f;
}

const rt::Picture& ExportMoney() {
  static const rt::Picture p("@n-15.2");
  return p;
}

const rt::Picture& ExportPercent() {
  static const rt::Picture p("@n-7.1~%~");
  return p;
}

}  // namespace tlyjc::wip
