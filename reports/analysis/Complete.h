#pragma once
// The texts and choices of report type A that do not need a run.
#include <string>

#include "calc/CalcQueues.h"
#include "rt/Decimal.h"

namespace tlyjc::analysis {

// A change-order row listed under its budget line: the manual row's own
// description, else "App. Change Order 12 (Extra footing)"; 70 characters.
std::string ChangeOrderRowHeading(const ChangeOrderDetailRow& row);
// A row of the section after the base costs: the code cut at the company's
// cost-code length, its type, then the status and change order (sorted by
// cost code) or the line's description (sorted by change order).
std::string ChangeOrderSectionRow(const ChangeOrderDetailRow& row, int codeLength, bool byCostCode);
// "Approved Change Order 12 (Extra footing)": a change order's heading in
// the section sorted by change order.
std::string ChangeOrderSectionHeading(const ChangeOrderDetailRow& row);

struct GrandFigures {
  rt::Decimal hoursToDate, original, current, remaining, variance, costToDate, projected, overrun;
};
// Grand totals on two staggered rows: portrait, and a figure too wide for
// one row.
bool TwoRowGrandTotals(bool portrait, const GrandFigures& figures);

// The labor rate of the cost-type summary ("42.50 per Hour"); blank when
// the hours or the rate are 0.
std::string HourlyRate(const rt::Decimal& cost, const rt::Decimal& hours);

}  // namespace tlyjc::analysis
