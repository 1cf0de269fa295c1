#pragma once
// Scaling imported budgets to a percentage of their import value: one line
// in place (its current budget keeps the line's change orders) or every
// imported line of a job at once (original contract, original and current
// budget all become the scaled value).
#include <string>
#include <string_view>

#include "rt/Decimal.h"
#include "rt/Shared.h"

namespace tlyjc::budgets {

// The percentage "Adjust All Codes" used last (one for the whole library).
extern rt::Shared<rt::Decimal> AdjustmentPercent;

// True when a percentage fits the line's modify percent (-999.99 to 999.99);
// otherwise says so and answers false.
bool CheckAdjustmentPercent(const rt::Decimal& percent);

// ImportValue x percent / 100, rounded to cents.
rt::Decimal ScaledImportValue(const rt::Decimal& importValue, const rt::Decimal& percent);

// The single-line rule on the JCC buffer: with an import value, original =
// scaled, current = original + change orders. The percent is already in the
// buffer. A budget its field cannot hold changes nothing and is answered
// (naming the job and line); empty when done.
std::string AdjustLineInBuffer();

// "Adjust All Codes" for `job`, all or nothing; true after the commit.
bool AdjustAllCodes(std::string_view job, const rt::Decimal& percent);

}  // namespace tlyjc::budgets
