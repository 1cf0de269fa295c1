#pragma once
// Default budget lines: LIMLIST rows of the list "DefaultBud" whose string
// value is the line's key (code & type & group) and whose number is the
// amount in hundredths.
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/Decimal.h"

namespace tlyjc::budgets {

struct DefaultLine {
  std::string costCode, costType, groupCode;
  rt::Decimal amount;
};
// The row read back by position (`codeLength` characters of code).
DefaultLine SplitDefaultLine(std::string_view stringValue, std::uint32_t numericValue, int codeLength);
// Clipped code, type letter, 3-character group.
std::string DefaultLineKey(std::string_view costCode, char costType, std::string_view groupCode);
// The amount as unsigned hundredths; false when it is below 0 or above
// 42,949,672.95.
bool DefaultAmountFits(const rt::Decimal& amount, std::uint32_t& hundredths);

}  // namespace tlyjc::budgets
