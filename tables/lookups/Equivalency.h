#pragma once
// The equivalency table between an outside estimating program's codes and
// the company's cost codes (JCCODELINK): the outside program's category
// codes, the matching process, the rewrite of one cost code's links and the
// adjustment-percent and markup conversions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"

namespace tlyjc {

// The category codes of "Claimex", in the order they are seeded.
extern const std::array<const char*, 113> ClaimexCodes;

// Adds the "Claimex" codes that are missing, in one transaction when one
// begins within 5 seconds; answers how many were added. Writes nothing
// (no transaction either) when all exist. A failed insert is shown and the
// next code goes on.
int SeedClaimexCodes();

// Pass 1: links every unlinked code (any program) whose first 10 characters
// are a cost code to that code. Pass 2: gives every cost code that has no
// link at all a code of `program` equal to the cost code.
void CreateMatchingExternalCodes(std::string_view program);

// Makes the rows linked to `costCode` exactly the rows `tagged` (record
// ids): all in one transaction, which is rolled back and reported when a
// save fails, so the links stay as they were. Answers true when written.
bool RewriteCostCodeLinks(std::string_view costCode, const std::vector<std::uint32_t>& tagged);

// The markup worked out from an adjustment percent: (1 / (P/100) - 1) x 100,
// none (blank) for P 0.
std::optional<double> MarkupFromPercent(const rt::Decimal& percent);
// The adjustment percent from a markup: 1 / (M/100 + 1) x 100 rounded to
// two decimals; none for M -100 (no percent) and for a percent outside
// -999.99 .. 999.99.
std::optional<rt::Decimal> PercentFromMarkup(double markup);

}  // namespace tlyjc
