/*
 * Completes short cost codes and keeps the quantity, unit cost and amount of a line in step. The
 * three Accepted functions take the figure just typed as given and recompute at most one of the
 * other two in the same LineFigures, so the order in which the fields are accepted decides which
 * figure gives way.
 */
#include "tables/codes/ChangeOrderLines.h"

#include "rt/Strings.h"

namespace tlyjc {

namespace {

char typeOfDigit(char c) {
  switch (c) {
    case '1': return 'L';
    case '2': return 'M';
    case '3': return 'S';
    case '.': return 'E';
    case '6': return 'G';
    case '9': return 'B';
    default: return 0;
  }
}

constexpr int kUnitCostScale = 4;

rt::Decimal cents(const rt::Decimal& d) { return d.rescaled(2); }

}  // namespace

// With a length of 5, "01100" becomes "01100S", "011002" becomes "01100M" and "011" becomes
// "01100S"; "01100X" stays as typed because X is no type digit.
std::string NormalizeLineCode(std::string_view typed, int costCodeLength) {
  const std::string code = rt::CLIP(std::string(typed));
  const auto n = static_cast<std::size_t>(costCodeLength);
  const std::size_t len = code.size();
  if (n == 0 || len == 0) return std::string(typed);
  if (len == n) return code + "S";
  if (len == n + 1) {
    const char t = typeOfDigit(code.back());
    return t ? code.substr(0, n) + t : std::string(typed);
  }
  if (len < n) return code + std::string(n - len, '0') + "S";
  return std::string(typed);
}

std::string AppendSubcontractType(std::string_view typed, int costCodeLength) {
  const std::string code = rt::CLIP(std::string(typed));
  if (costCodeLength > 0 && code.size() == static_cast<std::size_t>(costCodeLength)) return code + "S";
  return std::string(typed);
}

// Quantity 3 at unit cost 2.5 gives 7.50; with no unit cost, amount 10.00 over quantity 3 gives
// 3.3333. A zero quantity is not divided by.
void QuantityAccepted(LineFigures& f) {
  if (!f.unitCost.isZero())
    f.amount = cents(f.unitCost * f.quantity);
  else if (!f.amount.isZero() && !f.quantity.isZero())
    f.unitCost = rt::Decimal::divide(f.amount, f.quantity, kUnitCostScale);
}

void UnitCostAccepted(LineFigures& f) {
  if (!f.quantity.isZero())
    f.amount = cents(f.unitCost * f.quantity);
  else if (!f.amount.isZero() && !f.unitCost.isZero())
    f.quantity = rt::Decimal::divide(f.amount, f.unitCost, 2);
}

void AmountAccepted(LineFigures& f) {
  if (!f.quantity.isZero())
    f.unitCost = rt::Decimal::divide(f.amount, f.quantity, kUnitCostScale);
  else if (!f.amount.isZero() && !f.unitCost.isZero())
    f.quantity = rt::Decimal::divide(f.amount, f.unitCost, 2);
}

rt::Decimal OpeningUnitCost(const rt::Decimal& amount, const rt::Decimal& quantity) {
  if (amount.isZero() || quantity.isZero()) return rt::Decimal(0);
  return rt::Decimal::divide(amount, quantity, kUnitCostScale);
}

}  // namespace tlyjc
