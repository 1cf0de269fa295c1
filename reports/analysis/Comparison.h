#pragma once
// The two rules of report G that no other report shares.
#include <string>

#include "rt/Decimal.h"

namespace tlyjc::analysis {

// A subcontract line, complete by the calculation (exactly 100 %) and yet
// over its budget, prints "OVER PAID" in place of its projected overrun.
bool OverPaid(const std::string& costType, const rt::Decimal& variance, const rt::Decimal& calcPercent);

// A group code's percent: its cost to date over its current budget as a
// whole percent, at most 100; 100 for cost against no budget, else 0.
rt::Decimal GroupCodePercent(const rt::Decimal& costToDate, const rt::Decimal& currentBudget);

}  // namespace tlyjc::analysis
