#pragma once
// Figures of the billing summaries (billings versus income, cost versus
// billing) that hold outside their reports.
#include <array>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/JobBillingFigures.h"
#include "reports/common/UnpostedByJob.h"
#include "rt/Decimal.h"

namespace tlyjc::summary {

// The unposted receivables amounts the format counts: inside the date
// window when there is one (a period window does not test them).
rt::Decimal UnpostedInWindow(const std::vector<UnpostedAmount>& rows, const JCLIMITS_Record& f);

// The job's cost to date: the calculation of each of its budget lines
// (level "D" under the format); a failed line is reported and adds nothing.
rt::Decimal JobCostToDate(const JCLIMITS_Record& f);

// A cost-versus-billing line: to be billed (0 without a contract), billed
// not received, cash margin, % margin and GP % (0 without cost; GP % 0
// without its base and never below 0), percentages to two decimals, held
// wide enough for any value.
struct CostBillingFigures {
  rt::Decimal toBeBilled, remaining, cashMargin, marginPercent, gpPercent;
};
CostBillingFigures CostBillingLine(const rt::Decimal& current, const rt::Decimal& billed, const rt::Decimal& cost,
                                   const rt::Decimal& received, bool gpOnBilled);

}  // namespace tlyjc::summary
