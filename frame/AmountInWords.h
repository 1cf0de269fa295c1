#pragma once
// A money amount spelled the way cheques and contracts write it:
// "One Thousand Two Hundred Thirty Four and 56/100 Dollars".
#include <string>

#include "rt/Decimal.h"

namespace tlyjc {

// Integer parts of up to 21 digits; a longer one gives the "Too Many Digits"
// text. A negative amount is spelled like its absolute value.
std::string AmountInWords(const rt::Decimal& amount, bool addDollars);

}  // namespace tlyjc
