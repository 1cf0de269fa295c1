#pragma once
// The rules of a change-order line's entry fields: the cost code typed in
// short forms, and quantity, unit cost and amount kept in step.
#include <string>
#include <string_view>

#include "rt/Decimal.h"

namespace tlyjc {

// A typed cost code made whole by the company's cost-code length n: n
// characters get the subcontract type "S"; n+1 characters whose last one is
// a type digit (1 L, 2 M, 3 S, "." E, 6 G, 9 B) become the code with that
// letter; 1 to n-1 characters are padded with zeros to n and get "S";
// anything else stays as typed.
std::string NormalizeLineCode(std::string_view typed, int costCodeLength);
// The unit-price phase's rule: only n characters get "S".
std::string AppendSubcontractType(std::string_view typed, int costCodeLength);

// The three figures of a line, recomputed when the user accepts one of them.
// Amounts keep cents and quantities two decimals; the unit cost is not stored.
struct LineFigures {
  rt::Decimal quantity, unitCost, amount;
};
void QuantityAccepted(LineFigures& f);
void UnitCostAccepted(LineFigures& f);
void AmountAccepted(LineFigures& f);
// The unit cost shown when a stored line opens: amount / quantity, 0 when
// either is 0.
rt::Decimal OpeningUnitCost(const rt::Decimal& amount, const rt::Decimal& quantity);

}  // namespace tlyjc
