#include "rt/Decimal.h"

#include <gtest/gtest.h>

using rt::Dec;
using rt::Decimal;

namespace {
Decimal D(const char* s) {
  Decimal d;
  EXPECT_TRUE(Decimal::parse(s, d)) << s;
  return d;
}
}  // namespace

TEST(Decimal, AssignmentRoundsHalfAwayFromZero) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"1.005", "1.01"}, {"1.004", "1.00"}, {"-1.005", "-1.01"}, {"-1.0049", "-1.00"},
      {"0.125", "0.13"}, {"2.5", "2.50"},   {"999.995", "1000.00"},
  };
  for (const auto& c : cases) {
    Dec<15, 2> f = D(c.in);
    EXPECT_EQ(f.value().toString(), c.out) << c.in;
  }
}

TEST(Decimal, ExactArithmetic) {
  Dec<15, 2> a = D("0.10"), b = D("0.20");
  EXPECT_EQ((a + b).toString(), "0.30");
  EXPECT_EQ((a - b).toString(), "-0.10");
  EXPECT_EQ((a * b).toString(), "0.0200");
  Dec<15, 2> c = a + 1;
  EXPECT_EQ(c.value().toString(), "1.10");
  EXPECT_TRUE(c == D("1.1"));
}

TEST(Decimal, DivisionByZeroIsZero) {
  EXPECT_TRUE((D("12.5") / Decimal(0)).isZero());
  EXPECT_EQ(Decimal::divide(D("1"), D("3"), 4).toString(), "0.3333");
  EXPECT_EQ(Decimal::divide(D("2"), D("3"), 2).toString(), "0.67");
  EXPECT_EQ(Decimal::divide(D("-2"), D("3"), 2).toString(), "-0.67");
}

TEST(Decimal, FieldOverflowSaturatesAndFlags) {
  rt::clearDecimalOverflow();
  Dec<5, 2> f = D("1234.56");
  EXPECT_TRUE(rt::decimalOverflow());
  EXPECT_EQ(f.value().toString(), "999.99");
}

TEST(Decimal, FromDoubleUsesTheDecimalText) {
  EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 2).toString(), "0.30");
  EXPECT_EQ(Decimal::fromDouble(1.005, 2).toString(), "1.01");
  EXPECT_EQ(Decimal::fromDouble(-2.675, 2).toString(), "-2.68");
}

TEST(Decimal, CompareAcrossScalesNeverOverflows) {
  struct Case { const char* a; const char* b; int want; } cases[] = {
      {"9999999999999999999999999999999", "0.0000000000000000000000000000001", 1},
      {"-1.5", "-1.25", -1},
      {"-0.5", "0.25", -1},
      {"2.50", "2.5", 0},
      {"-99999999999999999999999999999.9", "-99999999999999999999999999999.85", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decimal::compare(D(c.a), D(c.b)), c.want) << c.a << " vs " << c.b;
    EXPECT_EQ(Decimal::compare(D(c.b), D(c.a)), -c.want) << c.b << " vs " << c.a;
  }
}
