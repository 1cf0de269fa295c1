#pragma once
// The figures of the work-in-progress reports, apart from any table: margin
// and complete percentages, earned revenue, over/under billing, the fiscal
// period split of the listing and the comprehensive job summary. Stored
// figures are rounded half away from zero to their places; later formulas
// use the stored value where the report does. Percentages are held wider
// than their fields so a figure far out of range prints whole.
#include <array>
#include <cstdint>
#include <vector>

#include "reports/common/ReportTotal.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Picture.h"

namespace tlyjc::wip {

// Money the reports add up: a job's figure, or a group's or the report's
// sum of them, which may pass any field's size.
using Money = ReportTotal<2>;
using Pct2 = rt::Dec<17, 2>;  // a DECIMAL(7,2) percentage, held wide
using Pct4 = rt::Dec<19, 4>;  // a DECIMAL(7,4) percentage, held wide

// (1 - part / whole) x 100 to two places: the listing's estimated margin
// (budget over contract) and actual margin (cost over billed). 0 when the
// divisor is 0.
rt::Decimal MarginPercent(const rt::Decimal& part, const rt::Decimal& whole);
// cost / budget x 100 to two places, 0 for a budget of 0; never capped.
rt::Decimal PercentComplete(const rt::Decimal& cost, const rt::Decimal& budget);
// The stored two-place percent of the contract, to two places.
rt::Decimal EarnedRevenue(const rt::Decimal& storedPercent, const rt::Decimal& contract);

// The listing's split of one ledger amount by its fiscal period p.
struct PeriodSplit {
  rt::Decimal window, prior, year, month;
};
PeriodSplit SplitByPeriod(const rt::Decimal& amount, int p, int windowFrom, int firstOfYear, int current);

struct FiscalPeriodRow {
  int period = 0;
  rt::Date date = 0;
  bool closed = false;
};
// The current period: the window's last period with a period window, else
// the highest period dated in today's month that is not a closing period;
// 0 when none is.
int CurrentPeriod(const std::vector<FiscalPeriodRow>& rows, bool periodWindow, int windowTo, rt::Date today);
// The year of the current period's row (0 when it has none).
int YearOfPeriod(const std::vector<FiscalPeriodRow>& rows, int period);
// The first period of the year: counted from the fiscal year, the period
// after the last closing period at or before the current one; counted from
// the calendar year, the lowest period back from the current one still
// dated in its year. 0 when there is none.
int FirstPeriodOfYear(const std::vector<FiscalPeriodRow>& rows, int current, bool fiscalYear);

// ---- comprehensive job summary

// Sums of one cost type (or of the whole job).
struct CostSums {
  Money original, current, costToDate, projected, variance, overrun;
};

enum CostType { L, M, S, E, G, B, kTypes };
// The index of a cost-type letter, -1 for a letter outside LMSEGB.
int CostTypeIndex(char letter);

struct ComprehensiveInput {
  rt::Decimal contract;  // as of the as-of date
  rt::Decimal billed, received;
  std::uint8_t estimateMethod = 0;  // JCL:TypeE: 0 calculate, 1 user-supplied, 2 total budget
  rt::Decimal userEstimate;         // JCH:EstimatedTotalCost
  std::array<CostSums, kTypes> types{};
  CostSums total;
  bool paidOutOn = false;
  rt::Decimal paidOut;
  // Adds one budget line (its calculated projection, cost, overrun and
  // variance); with the total-budget method the projection is the current
  // budget and overrun and variance are 0.
  void addLine(char costType, const rt::Decimal& original, const rt::Decimal& current, const rt::Decimal& costToDate,
               const rt::Decimal& projected, const rt::Decimal& overrun, const rt::Decimal& variance);
};

struct TypePercents {
  Pct4 complete, budget, variance, overrun;
};

struct ComprehensiveFigures {
  CostSums total;  // projected is the latest cost estimate
  Pct4 percentComplete;  // GRANDCALC
  Money projectedProfit, profitToDate;
  Pct4 profitRate;
  Money capitalContribution, requiredCapital;
  Money earnedToDate, excessBillings, underBillings;
  Money paidOut, positiveCashFlow, negativeCashFlow;
  std::array<TypePercents, kTypes> types{};
  TypePercents totalPercents;
};

ComprehensiveFigures ComputeComprehensive(const ComprehensiveInput& in);

// Cash flows: received against paid out; one of the two is 0.
void CashFlows(const rt::Decimal& received, const rt::Decimal& paidOut, Money& positive, Money& negative);

// The pictures the listings' figures export with: amounts, and hours, which
// print as amounts do (a workbook shows them as hours), and percents.
const rt::Picture& ExportMoney();
const rt::Picture& ExportPercent();

}  // namespace tlyjc::wip
