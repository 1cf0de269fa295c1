#pragma once
// A value as the expression evaluator and the field metadata pass it around:
// text, integer, decimal or REAL, with the runtime's conversions between them.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "rt/Decimal.h"

namespace rt {

class Value {
 public:
  Value() : v_(std::int64_t{0}) {}
  Value(std::int64_t i) : v_(i) {}                // NOLINT
  Value(int i) : v_(std::int64_t{i}) {}           // NOLINT
  Value(double d) : v_(d) {}                      // NOLINT
  Value(const Decimal& d) : v_(d) {}              // NOLINT
  Value(std::string s) : v_(std::move(s)) {}      // NOLINT
  Value(const char* s) : v_(std::string(s)) {}    // NOLINT

  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
  bool isDecimal() const { return std::holds_alternative<Decimal>(v_); }
  bool isReal() const { return std::holds_alternative<double>(v_); }
  bool isNumber() const { return !isText(); }

  // Conversions as the runtime makes them: a text converts to a number by its
  // leading numeric part (0 when none); a number to text in plain form.
  std::string toText() const;
  Decimal toDecimal() const;
  double toReal() const;
  std::int64_t toInt() const;
  // True for a non-zero number or a text that is not all blank.
  bool truthy() const;

  const std::variant<std::int64_t, double, Decimal, std::string>& raw() const { return v_; }

 private:
  std::variant<std::int64_t, double, Decimal, std::string> v_;
};

// The leading numeric part of a text (0 when none), as the conversions use.
Decimal textToDecimal(std::string_view s);

// True when the text, blanks around it allowed, is a plain number ("12",
// "-3.50", "+.5"), as NUMERIC() tests.
bool isNumericText(std::string_view s);

// Compares as the runtime does: two texts blank-padded (trailing blanks never
// decide); two numbers by value; a number and a text by value when the text
// is numeric, otherwise as texts (the number in its plain text form).
// Returns <0, 0 or >0.
int compareValues(const Value& a, const Value& b);

}  // namespace rt
