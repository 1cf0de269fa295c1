#pragma once
// The custom job cost report's figures that need no run: a budget line's
// cost against its current budget (the projected expense) and its original
// budget (the estimate budget), the level percents and the choice of the
// grand totals band.
#include "data/tables/JCCOST.h"
#include "rt/Decimal.h"

namespace tlyjc::analysis {

struct CostLineFigures {
  rt::Decimal costToDate, projected, projectedRemaining, projectedOverrun, estimate, remaining, variance;
  void add(const CostLineFigures& s);
};

// The line's figures with `costToDate` from the calculation; an overrun is
// what remains when below 0, else 0.
CostLineFigures CostLineFiguresOf(const JCCOST_Record& line, const rt::Decimal& costToDate);

// A subcontract spent past its projected expense.
bool OverPaid(const CostLineFigures& f);

// cost / projected x 100 as a whole percent (0 over nothing).
rt::Decimal LevelPercent(const rt::Decimal& cost, const rt::Decimal& projected);

// Any of the report's estimate, remaining, variance, cost, projected
// expense and overrun above 9,999,999 (signed: a large negative fits).
bool GrandTotalsWide(const CostLineFigures& grand);

}  // namespace tlyjc::analysis
