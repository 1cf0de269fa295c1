#include "ui/FieldRef.h"

#include "rt/Utf8.h"

namespace ui {

bool textFits(const rt::Value& v, std::size_t size) {
  // A text field holds characters, whatever bytes each takes.
  const std::string t = v.toText();
  return rt::charCount(rt::clipView(t)) <= size;
}

bool integerFits(const rt::Value& v, std::int64_t low, std::int64_t high) {
  const rt::Decimal d = v.toDecimal();
  return d >= rt::Decimal(low) && d <= rt::Decimal(high);
}

}  // namespace ui
