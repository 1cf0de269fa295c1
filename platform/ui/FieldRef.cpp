#include "ui/FieldRef.h"

namespace ui {

bool textFits(const rt::Value& v, std::size_t size) {
  const std::string t = v.toText();
  std::size_t n = t.size();
  while (n > 0 && t[n - 1] == ' ') --n;
  return n <= size;
}

bool integerFits(const rt::Value& v, std::int64_t low, std::int64_t high) {
  const rt::Decimal d = v.toDecimal();
  return d >= rt::Decimal(low) && d <= rt::Decimal(high);
}

}  // namespace ui
