#pragma once
// The figures of reports H, F and K that need no run: percent complete of
// a totals level, and report K's overall burden line.
#include <cstdint>
#include <string>
#include <vector>

#include "rt/Decimal.h"

namespace tlyjc::analysis {

// part / whole; 0 when the whole is 0.
rt::Decimal QuotientOrZero(const rt::Decimal& part, const rt::Decimal& whole);

// Report H's percent complete of a level: cost to date over projected cost
// as a whole percent, at most 100, 0 without a projected cost; with
// `zeroBudget` (the grand totals, a series closing a job in summary mode)
// 100 for a level without budget but with cost.
rt::Decimal CompletePercent(const rt::Decimal& cost, const rt::Decimal& projected, const rt::Decimal& budget,
                            bool zeroBudget);

// Report K's percent of a level: cost to date over budget as a whole
// percent, at most 100; without budget 100 when there is cost, else 0.
rt::Decimal SpentPercent(const rt::Decimal& cost, const rt::Decimal& budget);

// The cost types the burden applies to, from the format's bit sum (L 1,
// M 2, S 4, E 8, G 16, B 32) in the order L M S E G B; 64 or more is all six.
std::string BurdenLetters(std::uint8_t bits);

// "Cost of Doing Business ( 12.5%) applied to Labor and Burden cost types."
// `captions` gives a type letter's caption.
std::string BurdenDescription(const rt::Decimal& percent, const std::string& letters,
                              std::string (*caption)(char letter));

}  // namespace tlyjc::analysis
