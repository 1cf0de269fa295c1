/*
 * Pins down how values convert between whole numbers, decimals, reals and text, which values count
 * as true, and how two values compare. Text takes part through its leading numeric part when
 * converted, but in a comparison with a number it counts as a number only if the whole text is
 * numeric.
 */
#include "rt/Value.h"

#include <gtest/gtest.h>

using rt::Decimal;
using rt::Value;

namespace {
// EXPECT is used because ASSERT cannot stand in a function that returns a value; a bad literal
// fails the test and names its text.
Decimal D(const char* s) {
  Decimal d;
  EXPECT_TRUE(Decimal::parse(s, d)) << s;
  return d;
}
}  // namespace

TEST(Value, ToText) {
  struct Case { Value v; const char* text; } cases[] = {
      {Value(42), "42"},
      {Value(std::int64_t{-7}), "-7"},
      {Value(D("12.50")), "12.5"},
      {Value(D("-0.10")), "-0.1"},
      {Value(D("100.00")), "100"},
      {Value(0.1), "0.1"},
      {Value(2.5e-7), "0.00000025"},
      {Value(1e20), "100000000000000000000"},
      {Value(-3.0), "-3"},
      {Value("ab "), "ab "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.toText(), c.text);
}

TEST(Value, TextToNumberTakesTheLeadingNumericPart) {
  struct Case { const char* text; const char* dec; long long i; } cases[] = {
      {"123", "123", 123},         {"  -12.75abc", "-12.75", -12},
      {"abc", "0", 0},             {"", "0", 0},
      {"+.5", "0.5", 0},           {"1.2.3", "1.2", 1},
      {"007", "7", 7},             {"12 34", "12", 12},
  };
  for (const auto& c : cases) {
    const Value v(c.text);
    // Normalized first, so that trailing zeros cannot make equal amounts differ as text.
    EXPECT_EQ(v.toDecimal().normalized().toString(), c.dec) << c.text;
    EXPECT_EQ(v.toInt(), c.i) << c.text;
    EXPECT_DOUBLE_EQ(v.toReal(), D(c.dec).toDouble()) << c.text;
  }
}

TEST(Value, NumberConversions) {
  EXPECT_EQ(Value(D("-12.99")).toInt(), -12);
  EXPECT_EQ(Value(-12.99).toInt(), -12);
  // Out of range stops at the largest value instead of wrapping.
  EXPECT_EQ(Value(1e300).toInt(), INT64_MAX);
  EXPECT_EQ(Value(0.1).toDecimal().toString(), "0.1");
  EXPECT_DOUBLE_EQ(Value(D("2.25")).toReal(), 2.25);
  EXPECT_EQ(Value(5).toDecimal().toString(), "5");
}

TEST(Value, Truthiness) {
  // A number is true when it is not zero, a text when it holds a nonblank character, so the text
  // "0" is true and the number 0 is not.
  struct Case { Value v; bool t; } cases[] = {
      {Value(0), false}, {Value(1), true},  {Value(0.0), false}, {Value(-0.5), true},
      {Value(D("0.00")), false}, {Value(D("0.01")), true},
      {Value(""), false}, {Value("   "), false}, {Value("0"), true}, {Value(" x"), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.truthy(), c.t) << c.v.toText();
}

TEST(Value, ComparisonRules) {
  struct Case { Value a, b; int want; } cases[] = {
      {Value("ab"), Value("ab   "), 0},
      {Value("ab"), Value("ab!"), -1},
      {Value("B"), Value("a"), -1},           // by character code
      {Value(10), Value(D("10.00")), 0},
      {Value(D("2.5")), Value(2.4), 1},
      {Value("1000"), Value(999), 1},          // numeric text: by value
      {Value(" 10.0 "), Value(10), 0},
      {Value("10A"), Value(9), -1},            // not numeric: as texts, "10A" < "9"
      {Value(9), Value("10A"), 1},
      {Value(""), Value(0), -1},               // blank text is not a number
  };
  for (const auto& c : cases) {
    const int r = rt::compareValues(c.a, c.b);
    // Only the sign is compared: a result of 7 becomes 1 - 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.want) << c.a.toText() << " vs " << c.b.toText();
  }
}

TEST(Value, NumericText) {
  for (const char* s : {"1", " -2.5 ", "+.5", "0012", "3."}) EXPECT_TRUE(rt::isNumericText(s)) << s;
  for (const char* s : {"", " ", "1e5", "1,000", "--1", "1 2", "."}) EXPECT_FALSE(rt::isNumericText(s)) << s;
}
