/*
 * Converts a value between integer, REAL, decimal and text, and compares two values of any kinds.
 * The conversions switch on the variant's index, so their cases must stay in the order in which
 * the header lists the alternatives, text being the default. Text becomes a number through
 * leadingNumber; compareValues first settles whether to compare as text, then picks the
 * arithmetic.
 */
#include "rt/Value.h"

#include "rt/FString.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace rt {

namespace {

// The leading numeric part of a text: blanks, sign, digits, point, digits.
// Digits beyond what a decimal holds are dropped from the decimals first.
Decimal leadingNumber(std::string_view t) {
  // " -12.50abc" stops at the "a" with v 1250 and scale 2, giving -12.50; a text without leading
  // digits gives 0.
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    neg = t[i] == '-';
    ++i;
  }
  int128 v = 0;
  int scale = 0, digits = 0;
  bool dot = false, saturated = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.' && !dot) {
      dot = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    // Leading zeros do not use up the digit limit: "0.05" counts one digit, yet its scale is 2.
    if (digits > 0 || c != '0') ++digits;
    if (digits > kDecimalMaxDigits) {
      if (dot) break;  // further decimals cannot be kept
      saturated = true;
      continue;
    }
    v = v * 10 + (c - '0');
    if (dot) ++scale;
  }
  // Too many whole digits raise the overflow and leave the largest whole number of that many
  // digits, with the sign kept.
  if (saturated) {
    raiseDecimalOverflow();
    v = pow10i(kDecimalMaxDigits) - 1;
    scale = 0;
  }
  return Decimal::fromRaw(neg ? -v : v, scale);
}

std::string realText(double d) {
  // Infinities and NaN have no digits to show, and negative zero would print as "-0".
  if (!std::isfinite(d) || d == 0) return "0";
  char buf[64];
  // 15 significant digits: what a REAL reliably carries; plain notation.
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return plainNumber(buf);
}

}  // namespace

std::string Value::toText() const {
  switch (v_.index()) {
    case 0: return std::to_string(std::get<std::int64_t>(v_));
    case 1: return realText(std::get<double>(v_));
    case 2: return std::get<Decimal>(v_).normalized().toString();
    default: return std::get<std::string>(v_);
  }
}

Decimal Value::toDecimal() const {
  switch (v_.index()) {
    case 0: return Decimal(std::get<std::int64_t>(v_));
    case 1: return Decimal::fromDouble(std::get<double>(v_), 15).normalized();
    case 2: return std::get<Decimal>(v_);
    default: return leadingNumber(std::get<std::string>(v_));
  }
}

double Value::toReal() const {
  switch (v_.index()) {
    case 0: return static_cast<double>(std::get<std::int64_t>(v_));
    case 1: return std::get<double>(v_);
    case 2: return std::get<Decimal>(v_).toDouble();
    default: return leadingNumber(std::get<std::string>(v_)).toDouble();
  }
}

std::int64_t Value::toInt() const {
  switch (v_.index()) {
    case 0: return std::get<std::int64_t>(v_);
    case 1: {
      const double d = std::trunc(std::get<double>(v_));
      if (!(d == d)) return 0;
      // The bounds lie just inside the 64-bit range, because casting a double outside it is
      // undefined; values beyond them become the limits.
      if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
      if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
      return static_cast<std::int64_t>(d);
    }
    case 2: return std::get<Decimal>(v_).toInt();
    default: return leadingNumber(std::get<std::string>(v_)).toInt();
  }
}

bool Value::truthy() const {
  switch (v_.index()) {
    case 0: return std::get<std::int64_t>(v_) != 0;
    case 1: return std::get<double>(v_) != 0;
    case 2: return !std::get<Decimal>(v_).isZero();
    default: {
      // Text is judged by its characters, not its number: "0" is true, while an empty text is
      // false.
      const std::string& s = std::get<std::string>(v_);
      return s.find_first_not_of(' ') != std::string::npos;
    }
  }
}

}  // namespace rt

namespace rt {

Decimal textToDecimal(std::string_view s) { return leadingNumber(s); }

bool isNumericText(std::string_view t) {
  Decimal d;
  return Decimal::parse(t, d);
}

int compareValues(const Value& a, const Value& b) {
  const bool at = a.isText(), bt = b.isText();
  if (at && bt) {
    return compareText(std::get<std::string>(a.raw()), std::get<std::string>(b.raw()));
  }
  if (at != bt) {
    const std::string& t = std::get<std::string>((at ? a : b).raw());
    // The number is turned into text on its own side, so the sign of the result still follows a
    // and b. Numeric text falls through to the comparisons by value.
    if (!isNumericText(t)) {
      const std::string n = (at ? b : a).toText();
      return at ? compareText(t, n) : compareText(n, t);
    }
  }
  if (a.isReal() || b.isReal()) {
    const double x = a.toReal(), y = b.toReal();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.isInt() && b.isInt()) {
    const auto x = std::get<std::int64_t>(a.raw()), y = std::get<std::int64_t>(b.raw());
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Left for decimals, and for numeric text against an integer or decimal.
  return Decimal::compare(a.toDecimal(), b.toDecimal());
}

}  // namespace rt
