#pragma once
// The Vantor costs and incomes report's figures of one job: sixteen columns
// of costs to date and estimated costs (dollars and labor hours) by the
// company's cost-code table, overhead at the format's percentages, invoice
// amounts and net income.
#include <array>
#include <string>
#include <string_view>

#include "data/tables/JCLIMITS.h"
#include "reports/summary/SummaryFormat.h"
#include "rt/Decimal.h"

namespace tlyjc::summary {

// The column (1 to 12) a budget line's cost code counts in; 0 when the code
// is not in the table.
int VantorColumn(std::string_view costCode);

struct VantorJob {
  std::string jobId, name, salesman, state;
  // Sixteen columns: 1-12 the classified costs, 13 overhead, 14 total,
  // 15 invoice amounts, 16 net income (index 0 unused).
  std::array<rt::Decimal, 17> costs{}, estimates{};
  std::array<rt::Decimal, 10> costHours{}, estimateHours{};  // columns 1-9
};

// The figures of the job in the JCHEADER buffer.
VantorJob VantorFigures(const JCLIMITS_Record& f, const VantorPercents& percents);

}  // namespace tlyjc::summary
