/*
 * Checks exact decimal numbers, each a signed 128-bit integer with a scale, and the fixed-size
 * fields that round and saturate when assigned. Most inputs enter as text through one helper, and
 * results are compared by their text or by raw digits and scale. Expected values come from literal
 * tables or from a plainer rule worked out beside the call over pseudo-random operands, whose
 * fixed seeds make a failure repeatable. Overflow is reported through a flag kept per thread, so a
 * test that reads it on the main thread clears it first.
 */
#include "rt/Decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <thread>
#include <vector>
#include <cstdio>
#include <cstdint>

using rt::Dec;
using rt::Decimal;

namespace {
// Turns a literal into a Decimal. The check is an EXPECT because gtest's ASSERT macros need a
// function returning void; after a bad literal the test goes on with zero, which is what a failed
// parse leaves.
Decimal D(const char* s) {
  Decimal d;
  EXPECT_TRUE(Decimal::parse(s, d)) << s;
  return d;
}
}  // namespace

TEST(Decimal, AssignmentRoundsHalfAwayFromZero) {
  // The digits past the second decimal decide: 1.005 drops exactly half a cent and moves away from
  // zero to 1.01, while -1.0049 drops less than half and becomes -1.00. In 999.995 the carry runs
  // through to a new leading digit.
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
  // A product has the decimals of both factors together, here 2 + 2, so the text is 0.0200 and not
  // 0.02.
  EXPECT_EQ((a * b).toString(), "0.0200");
  Dec<15, 2> c = a + 1;
  EXPECT_EQ(c.value().toString(), "1.10");
  // Equality goes by value: 1.10 with two decimals equals 1.1 with one.
  EXPECT_TRUE(c == D("1.1"));
}

TEST(Decimal, DivisionByZeroIsZero) {
  // A zero divisor yields zero instead of an error, so callers who must tell the two apart have to
  // look at the divisor first.
  EXPECT_TRUE((D("12.5") / Decimal(0)).isZero());
  EXPECT_EQ(Decimal::divide(D("1"), D("3"), 4).toString(), "0.3333");
  EXPECT_EQ(Decimal::divide(D("2"), D("3"), 2).toString(), "0.67");
  EXPECT_EQ(Decimal::divide(D("-2"), D("3"), 2).toString(), "-0.67");
}

TEST(Decimal, FieldOverflowSaturatesAndFlags) {
  rt::clearDecimalOverflow();
  // Five digits with two decimals leave three for the whole part, so 999.99 is the largest value
  // and 1234.56 is held to it.
  Dec<5, 2> f = D("1234.56");
  EXPECT_TRUE(rt::decimalOverflow());
  EXPECT_EQ(f.value().toString(), "999.99");
}

TEST(Decimal, FromDoubleUsesTheDecimalText) {
  EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 2).toString(), "0.30");
  // The double nearest 1.005 lies slightly below it, so rounding the binary value would give 1.00.
  // Rounding its short decimal text gives 1.01, as a person would expect.
  EXPECT_EQ(Decimal::fromDouble(1.005, 2).toString(), "1.01");
  EXPECT_EQ(Decimal::fromDouble(-2.675, 2).toString(), "-2.68");
}

// The conversion reads a REAL as the first of its 15, 16 and 17 digit texts
// that reads back the same; the fast paths must give exactly that value.
TEST(Decimal, FromDoubleMatchesTheRoundTripText) {
  auto reference = [](double x, int scale) {
    char buf[64];
    for (int prec = 15; prec <= 17; ++prec) {
      std::snprintf(buf, sizeof buf, "%.*g", prec, x);
      // Seventeen significant digits bring any finite double back unchanged, so the loop leaves a
      // matching text in buf even if only its last turn succeeds. Stopping at the first match
      // keeps 0.1 from becoming 0.10000000000000001.
      if (std::strtod(buf, nullptr) == x) break;
    }
    Decimal d;
    // The %g format writes 1e-7 with an exponent, which parse refuses, so plainNumber has to spell
    // the digits out first.
    EXPECT_TRUE(Decimal::parse(rt::plainNumber(buf), d)) << buf;
    return d.rescaled(scale);
  };
  std::uint64_t seed = 12345;
  // Unsigned arithmetic wraps modulo 2^64, which this generator relies on. Its lowest bits repeat
  // after short cycles, so they are shifted away before a remainder is taken.
  auto next = [&] { seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; return seed >> 11; };
  std::vector<double> xs{0.0, -0.0, 1.0, 100.0, -40.0, 101.0, 0.1, 12.499999999999998, 2.675, 1e-7, 123456789.125,
                         99999999999999.0, 1e15, 3e20, 1.0 / 3.0, 200.0 / 3.0, -7.0 / 9.0};
  for (int i = 0; i < 20000; ++i) {
    const double num = static_cast<double>(next() % 10000000) / 100.0;  // amounts in cents
    // Adding 1 before the division keeps the divisor at 0.01 or more, so no quotient becomes
    // infinite or undefined.
    const double den = static_cast<double>(next() % 100000 + 1) / 100.0;
    xs.push_back(100.0 * num / den);
    xs.push_back(num * (static_cast<double>(next() % 10000) / 100.0) / 100.0);
    // Money as the slots carry it: cents and their sums, up to and past the
    // bound of the cents' own path, and quantities of four decimals.
    const double cents = static_cast<double>(next() % 200000000000) / 100.0 - 5e8;
    xs.push_back(cents);
    xs.push_back(cents + static_cast<double>(next() % 1000000) / 100.0);
    xs.push_back(static_cast<double>(next() % 100000000) / 10000.0);
  }
  for (double x : {999999999.99, -999999999.995, 1e9 + 0.01, 0.005, -0.015, 1.0005, 8.125, 1e-4})
    xs.push_back(x);
  for (double x : xs)
    for (int scale : {0, 1, 2, 3, 4, 5, 8, 10, 15, 20, 31}) {
      const Decimal got = Decimal::fromDouble(x, scale), want = reference(x, scale);
      // More than a million comparisons run here, so ASSERT ends the test at the first mismatch
      // instead of flooding the log.
      ASSERT_EQ(got.raw(), want.raw()) << x << " at " << scale;
      // The scale reached can be less than the one asked for: 3e20 has 21 digits, which leaves
      // room for 10 decimals out of 31. Raw digits alone would not tell which scale they belong
      // to.
      ASSERT_EQ(got.scale(), want.scale()) << x << " at " << scale;
    }
}

// A value too wide for a double's exact quotient converts without text; it
// must still be the double strtod reads from its decimal text, ties and all.
TEST(Decimal, ToDoubleIsTheNearestDoubleOfTheText) {
  auto text = [](const Decimal& d) { return std::strtod(d.toString().c_str(), nullptr); };
  using int128 = rt::int128;
  // 2^53 + 1 lies halfway between 9007199254740992 and 9007199254740994 and goes to the first,
  // whose last bit is even; 2^53 + 3 goes up to 9007199254740996. Multiplying raw by the power of
  // ten for its scale leaves the value as it is, and the result has at most 37 digits, which 128
  // bits hold.
  std::vector<Decimal> ds;
  // Exactly on a midpoint: 2^53 + 1 and 2^53 + 3 round to the even side,
  // also when the same digits carry decimals.
  for (int128 raw : {int128(9007199254740993), int128(9007199254740995), int128(9007199254740992),
                     int128(18014398509481985)})
    for (int scale : {0, 1, 14, 20})
      ds.push_back(Decimal::fromRaw(raw * rt::pow10i(scale), scale));
  // Percents as the calculation holds them (31 digits, 14 decimals).
  for (const char* t : {"100", "99.99999999999999", "90.07199254740993", "33.33333333333333",
                        "100.00000000000001", "123456.78901234567890123", "-100", "-99.5",
                        "9999999999999999999999999999999", "0.0000000000000000000000000000001"})
    ds.push_back(D(t));
  std::uint64_t seed = 99;
  auto next = [&] { seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; return seed >> 1; };
  for (int i = 0; i < 40000; ++i) {
    const int digits = 1 + static_cast<int>(next() % 31);
    // The generator gives 63 bits, so two draws joined make 126 and the sign bit stays clear. The
    // remainder then limits raw to the drawn number of digits.
    int128 raw = (static_cast<int128>(next()) << 63 | static_cast<int128>(next())) % rt::pow10i(digits);
    if (next() % 2) raw = -raw;
    // The scale is drawn apart from the digit count, so values with leading zeros after the point
    // occur too, such as raw 5 at scale 31.
    ds.push_back(Decimal::fromRaw(raw, static_cast<int>(next() % 32)));
  }
  for (const Decimal& d : ds) ASSERT_EQ(d.toDouble(), text(d)) << d.toString() << " at " << d.scale();
}

TEST(Decimal, CompareAcrossScalesNeverOverflows) {
  // Bringing the first pair to one scale would take 62 digits, far beyond 128 bits, so a
  // comparison that simply multiplies up would give a wrong order. The last pair differs only in
  // the decimals of two negative numbers, where the larger digits mean the smaller value.
  struct Case { const char* a; const char* b; int want; } cases[] = {
      {"9999999999999999999999999999999", "0.0000000000000000000000000000001", 1},
      {"-1.5", "-1.25", -1},
      {"-0.5", "0.25", -1},
      {"2.50", "2.5", 0},
      {"-99999999999999999999999999999.9", "-99999999999999999999999999999.85", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decimal::compare(D(c.a), D(c.b)), c.want) << c.a << " vs " << c.b;
    // Swapping the operands must turn the sign round, and a result of 0 must stay 0.
    EXPECT_EQ(Decimal::compare(D(c.b), D(c.a)), -c.want) << c.b << " vs " << c.a;
  }
}

// Every order and rounding against the general rule done in 128 bits:
// values of up to 31 digits at scales 0 to 31 (whole parts, then decimals),
// rounded half away from zero to fewer decimals.
TEST(Decimal, CompareAndRoundAgreeWithTheGeneralRule) {
  using int128 = rt::int128;
  std::uint64_t seed = 777;
  auto next = [&] { seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; return seed >> 1; };
  auto value = [&] {
    const int digits = 1 + static_cast<int>(next() % 31);
    int128 raw = (static_cast<int128>(next()) << 63 | static_cast<int128>(next())) % rt::pow10i(digits);
    // About a third of the values are cut below one million. From scale 6 on their whole part is
    // zero, so many pairs are decided by the decimals or by the sign alone.
    if (next() % 3 == 0) raw %= 1000000;
    if (next() % 2) raw = -raw;
    return Decimal::fromRaw(raw, static_cast<int>(next() % 32));
  };
  for (int i = 0; i < 40000; ++i) {
    // Random pairs would hardly ever be equal, so b is sometimes a with one more decimal. Its raw
    // value then has at most 32 digits, still inside 128 bits, and the test on the scale keeps
    // that at 31 or below.
    const Decimal a = value();
    // A quarter of the pairs are one value at two scales.
    const Decimal b = next() % 4 == 0 && a.scale() < 31 ? Decimal::fromRaw(a.raw() * 10, a.scale() + 1) : value();
    // Whole parts, then decimals, each exact in 128 bits.
    const int128 ia = a.raw() / rt::pow10i(a.scale()), ib = b.raw() / rt::pow10i(b.scale());
    int want;
    // Division drops decimals towards zero, so differing whole parts settle the order, but equal
    // ones do not: -0.5 and 0.25 both give 0.
    if (ia != ib) {
      want = ia < ib ? -1 : 1;
    } else {
      // Remainders keep the sign of their value, so aligned to two decimals -0.5 and 0.25 compare
      // as -50 and 25. A remainder has no more digits than its scale, so after alignment it stays
      // below 10^31.
      const int s = std::max(a.scale(), b.scale());
      const int128 fa = (a.raw() % rt::pow10i(a.scale())) * rt::pow10i(s - a.scale());
      const int128 fb = (b.raw() % rt::pow10i(b.scale())) * rt::pow10i(s - b.scale());
      want = fa < fb ? -1 : (fa > fb ? 1 : 0);
    }
    ASSERT_EQ(Decimal::compare(a, b), want) << a.toString() << " vs " << b.toString();
    ASSERT_EQ(Decimal::compare(b, a), -want) << b.toString() << " vs " << a.toString();
    for (int to = 0; to < a.scale(); to += 1 + static_cast<int>(next() % 5)) {
      const int128 div = rt::pow10i(a.scale() - to);
      int128 q = a.raw() / div;
      const int128 r = a.raw() % div, ar = r < 0 ? -r : r;
      // This asks whether the dropped part is at least half without doubling it. For -1.25 to one
      // decimal, raw is -125 and div 10: q is -12, the dropped part 5, and 5 >= 10 - 5 moves q to
      // -13.
      if (ar >= div - ar) q += a.raw() < 0 ? -1 : 1;
      ASSERT_EQ(rt::roundToScale(a.raw(), a.scale(), to), q) << a.toString() << " to " << to;
    }
  }
  // Equal values at different scales.
  EXPECT_EQ(Decimal::compare(D("2.50"), D("2.5000000000000000000")), 0);
  EXPECT_EQ(Decimal::compare(D("-0.0000000000000000001"), D("0")), -1);
}

// Expected values below were worked out independently with exact decimal
// arithmetic (round half away from zero, then 31 digits at most: decimals go
// first, the integer part saturates at 31 nines and raises the flag).

TEST(Decimal, MultiplicationIsExactThenRoundedOnceTo31Digits) {
  // Whole digits have priority over decimals. 99999999999999.99 squared is
  // 9999999999999998000000000000.0001; its 28 whole digits leave three decimals, so the final 1 is
  // rounded away without a flag. The flag is expected just where the whole part itself needs more
  // than 31 digits. At the small end 5e-32 rounds up to the last decimal and 1e-32 drops to zero.
  struct Case { const char* a; const char* b; const char* want; bool overflow; } cases[] = {
      {"0.10", "0.20", "0.0200", false},
      {"-1.5", "2", "-3.0", false},
      {"123456789012345.67", "1000.0001", "123456801358024571.234567", false},
      {"9999999999999999999999999999999", "9", "9999999999999999999999999999999", true},
      {"-9999999999999999999999999999999", "9", "-9999999999999999999999999999999", true},
      {"1234567890.123456789012345678901", "1234567890.123456789012345678901", "1524157875323883675.049535156256", false},
      {"0.0000000000000001", "0.0000000000000001", "0.0000000000000000000000000000000", false},
      {"0.0000000000000005", "0.0000000000000001", "0.0000000000000000000000000000001", false},
      {"99999999999999.99", "99999999999999.99", "9999999999999998000000000000.000", false},
      {"12345678901234567890", "12345678901234567890", "9999999999999999999999999999999", true},
      {"0.5", "0.5", "0.25", false},
      {"-0.05", "0.1", "-0.005", false},
      {"3.14159265358979323846264338327", "2.71828182845904523536028747135", "8.539734222673567065463550869512", false},
  };
  for (const auto& c : cases) {
    rt::clearDecimalOverflow();
    EXPECT_EQ((D(c.a) * D(c.b)).toString(), c.want) << c.a << " * " << c.b;
    EXPECT_EQ(rt::decimalOverflow(), c.overflow) << c.a << " * " << c.b;
    // The flag is cleared again so that an overflow in the first product does not carry over to
    // the swapped one.
    rt::clearDecimalOverflow();
    EXPECT_EQ((D(c.b) * D(c.a)).toString(), c.want) << c.b << " * " << c.a;
  }
}

TEST(Decimal, AdditionAndSubtractionAlignScales) {
  // Adding 1000 and -1e-31 gives 999 followed by 31 nines, 34 digits in all. Rounding to 31 digits
  // carries it to 1000, whose fourth whole digit leaves 27 decimals instead of 28. For 31 nines,
  // adding 0.5 rounds up to a 32nd digit and saturates, while subtracting 0.5 leaves a half that
  // rounds back to 31 nines with no flag.
  struct Case { const char* a; const char* b; const char* sum; const char* diff; bool sumOverflow, diffOverflow; } cases[] = {
      {"-0.0000000000000000000000000000001", "1000", "1000.000000000000000000000000000", "-1000.000000000000000000000000000", false, false},
      {"0.1", "0.2", "0.3", "-0.1", false, false},
      {"1", "0.001", "1.001", "0.999", false, false},
      {"-5.5", "5.5", "0.0", "-11.0", false, false},
      {"9999999999999999999999999999999", "1", "9999999999999999999999999999999", "9999999999999999999999999999998", true, false},
      {"-9999999999999999999999999999999", "-1", "-9999999999999999999999999999999", "-9999999999999999999999999999998", true, false},
      {"1000000000000000000000000000000", "0.00000001", "1000000000000000000000000000000", "1000000000000000000000000000000", false, false},
      {"0.0000000000000000000000000000001", "1000", "1000.000000000000000000000000000", "-1000.000000000000000000000000000", false, false},
      {"123.45", "-0.005", "123.445", "123.455", false, false},
      {"9999999999999999999999999999999", "0.5", "9999999999999999999999999999999", "9999999999999999999999999999999", true, false},
      {"999999999999999999999999999999.9", "0.05", "1000000000000000000000000000000", "999999999999999999999999999999.9", false, false},
  };
  for (const auto& c : cases) {
    rt::clearDecimalOverflow();
    EXPECT_EQ((D(c.a) + D(c.b)).toString(), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(rt::decimalOverflow(), c.sumOverflow) << c.a << " + " << c.b;
    rt::clearDecimalOverflow();
    EXPECT_EQ((D(c.a) - D(c.b)).toString(), c.diff) << c.a << " - " << c.b;
    EXPECT_EQ(rt::decimalOverflow(), c.diffOverflow) << c.a << " - " << c.b;
  }
}

TEST(Decimal, DivisionRoundsHalfAwayFromZeroAtTheStatedScale) {
  // scale -1: the operator's own scale, max(15, scales of both).
  struct Case { const char* a; const char* b; int scale; const char* want; bool overflow; } cases[] = {
      {"1", "3", -1, "0.333333333333333", false},
      {"2", "3", 2, "0.67", false},
      {"-2", "3", 2, "-0.67", false},
      {"1", "8", 2, "0.13", false},
      {"1", "-8", 2, "-0.13", false},
      {"10", "4", 0, "3", false},
      {"-10", "4", 0, "-3", false},
      {"1", "3", 31, "0.3333333333333333333333333333333", false},
      {"9999999999999999999999999999999", "0.0000001", -1, "9999999999999999999999999999999", true},
      {"9999999999999999999999999999999", "3", -1, "3333333333333333333333333333333", false},
      {"1", "9999999999999999999999999999999", 31, "0.0000000000000000000000000000001", false},
      {"0.0000000000000000000000000000001", "3", 31, "0.0000000000000000000000000000000", false},
      {"123.456", "0.001", 2, "123456.00", false},
      {"5", "0", 4, "0.0000", false},
      {"100", "7", 15, "14.285714285714286", false},
      {"999999999999999.995", "1", 2, "1000000000000000.00", false},
      {"1", "0.0000000000000000000000000000001", -1, "9999999999999999999999999999999", true},
      {"12345678901234567890", "0.0000000001", -1, "123456789012345678900000000000.0", false},
      // The dividend times 10^(scale + 1) at 38 digits and at 39.
      {"1234567890123456789012", "-1234567890123", 15, "-1000000000.000369999103050", false},
      {"1234567890123456789012", "-1234567890123", 16, "-1000000000.0003699991030501", false},
      {"1999999999999999999999999999999", "2", 0, "1000000000000000000000000000000", false},
  };
  for (const auto& c : cases) {
    rt::clearDecimalOverflow();
    // A negative scale in the table selects the operator, which picks its own scale; the others go
    // to divide with the scale given. Either way decimals give way to whole digits:
    // 12345678901234567890 / 0.0000000001 has 30 whole digits and keeps one decimal of the 15.
    const Decimal q = c.scale < 0 ? D(c.a) / D(c.b) : Decimal::divide(D(c.a), D(c.b), c.scale);
    EXPECT_EQ(q.toString(), c.want) << c.a << " / " << c.b << " @" << c.scale;
    EXPECT_EQ(rt::decimalOverflow(), c.overflow) << c.a << " / " << c.b;
  }
}

// Quotients of money-sized operands against the exact rule worked out in
// 128 bits: |a| * 10^k / |b| rounded half away from zero.
TEST(Decimal, DivisionAgreesWithTheExactQuotient) {
  using int128 = rt::int128;
  std::uint64_t seed = 4242;
  auto next = [&] { seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; return seed >> 11; };
  for (int i = 0; i < 40000; ++i) {
    const int sa = static_cast<int>(next() % 5), sb = static_cast<int>(next() % 5);
    const int scale = static_cast<int>(next() % 17);
    // Shifting by 0 to 29 bits spreads the sizes from eleven digits down to a few, so small
    // operands are covered as well as large ones.
    int128 ra = static_cast<int128>(next() % 100000000000ULL) >> (next() % 30);
    int128 rb = static_cast<int128>(next() % 100000000000ULL) >> (next() % 30);
    // A shift can leave zero, which would make the division below undefined and test the zero rule
    // instead of rounding. Such divisors become 1 to 7.
    if (rb == 0) rb = 1 + static_cast<int128>(next() % 7);
    if (next() % 2) ra = -ra;
    if (next() % 2) rb = -rb;
    const Decimal a = Decimal::fromRaw(ra, sa), b = Decimal::fromRaw(rb, sb);
    // a / b at `scale` = ra * 10^(scale + sb - sa) / rb; the operands stay
    // below 10^11 and the power below 10^21, so nothing leaves 128 bits.
    const int k = scale + sb - sa;
    int128 num = ra < 0 ? -ra : ra, den = rb < 0 ? -rb : rb;
    // With k below zero the power goes to the divisor, since dividing the numerator would lose
    // digits before the rounding is decided. An example is a dividend of four decimals, a divisor
    // of none and scale 0, where k is -4.
    if (k >= 0) num *= rt::pow10i(k);
    else den *= rt::pow10i(-k);
    int128 q = num / den;
    // A remainder of at least half the divisor lifts the quotient. For 1 / 8 at scale 2, num is
    // 100 and den 8, so q is 12 with 4 left over; 2 * 4 >= 8 makes it 13, or 0.13. Signs are set
    // aside until after this step, so the rounding goes away from zero on both sides.
    if (2 * (num % den) >= den) ++q;
    if ((ra < 0) != (rb < 0)) q = -q;
    const Decimal got = Decimal::divide(a, b, scale);
    // The scale asked for can be met here: the quotient is below 10^11 * 10^4, so 15 whole digits
    // and at most 16 decimals make 31.
    ASSERT_EQ(got.scale(), scale) << a.toString() << " / " << b.toString();
    ASSERT_EQ(got.raw(), q) << a.toString() << " / " << b.toString() << " @" << scale;
    // The operator's own scale, and a field's rounding of the quotient.
    const Decimal own = a / b;
    const Decimal again = Decimal::divide(a, b, own.scale());
    // The operator must equal divide at the scale it chose; a separate route through either one
    // would show up here.
    ASSERT_EQ(own.raw(), again.raw());
    const int128 cents = rt::roundToScale(own.raw(), own.scale(), 2);
    // Raw 10^15 is the first amount of cents that 15 digits cannot hold. Larger quotients would
    // saturate in the field and so differ from the rounded value, which is why they are left out.
    if (cents < rt::pow10i(15) && cents > -rt::pow10i(15)) {
      rt::Dec<15, 2> field = own;
      ASSERT_EQ(field.raw(), cents) << own.toString();
    }
  }
}

TEST(Decimal, Remainder) {
  // The result takes the sign of the dividend: -10 % 3 is -1 and 10 % -3 is 1. A zero divisor
  // gives zero, as in division. The long cases matter because aligning
  // 1000000000000000000000000000001 with seven decimals already takes 38 digits.
  struct Case { const char* a; const char* b; const char* want; } cases[] = {
      {"10", "3", "1"},      {"-10", "3", "-1"},      {"10", "-3", "1"},
      {"7.5", "2", "1.5"},   {"1", "0.3", "0.1"},     {"5", "0", "0"},
      {"1000000000000000000000000000000", "0.0000001", "0.0000000"},
      {"1000000000000000000000000000001", "7", "2"},
      {"-1000000000000000000000000000001", "0.0000007", "-0.0000006"},
  };
  // Both sides are normalized, so the test fixes the value of a remainder but not how many
  // decimals it carries.
  for (const auto& c : cases) EXPECT_EQ((D(c.a) % D(c.b)).normalized().toString(), D(c.want).normalized().toString()) << c.a << " % " << c.b;
}

namespace {
template <int P, int S>
std::string assigned(const char* text, bool& overflow) {
  // The flag is cleared just before the assignment and read right after it, so it tells about this
  // conversion alone and not about the sizes tried before.
  rt::clearDecimalOverflow();
  Dec<P, S> f = D(text);
  overflow = rt::decimalOverflow();
  return f.value().toString();
}
}  // namespace

TEST(Decimal, AssignmentToDeclaredSizesRoundsThenSaturates) {
  // A trailing * marks a result that must also raise the flag. Rounding comes before the size
  // check: 999.99995 with four decimals becomes 1000.0000, which is eight digits, so the
  // seven-digit field saturates at 999.9999. A negative value that rounds to nothing reads as
  // 0.0000 without a minus sign.
  struct Case { const char* in; const char* d15_2; const char* d7_4; const char* d31_10; const char* d5_0; } cases[] = {
      {"0", "0.00", "0.0000", "0.0000000000", "0"},
      {"1.005", "1.01", "1.0050", "1.0050000000", "1"},
      {"-1.005", "-1.01", "-1.0050", "-1.0050000000", "-1"},
      {"2.5", "2.50", "2.5000", "2.5000000000", "3"},
      {"-2.5", "-2.50", "-2.5000", "-2.5000000000", "-3"},
      {"0.00005", "0.00", "0.0001", "0.0000500000", "0"},
      {"-0.00004999", "0.00", "0.0000", "-0.0000499900", "0"},
      {"999.99995", "1000.00", "999.9999*", "999.9999500000", "1000"},
      {"99999.5", "99999.50", "999.9999*", "99999.5000000000", "99999*"},
      {"1234567890123.456", "1234567890123.46", "999.9999*", "1234567890123.4560000000", "99999*"},
      {"-99999999999999999999", "-9999999999999.99*", "-999.9999*", "-99999999999999999999.0000000000", "-99999*"},
      {"0.12345678901234567890123456789", "0.12", "0.1235", "0.1234567890", "0"},
  };
  for (const auto& c : cases) {
    const char* wants[] = {c.d15_2, c.d7_4, c.d31_10, c.d5_0};
    bool overflow[4];
    const std::string got[] = {assigned<15, 2>(c.in, overflow[0]), assigned<7, 4>(c.in, overflow[1]),
                               assigned<31, 10>(c.in, overflow[2]), assigned<5, 0>(c.in, overflow[3])};
    for (int i = 0; i < 4; ++i) {
      std::string want = wants[i];
      // The test for an empty text comes first because back() on an empty string is undefined. The
      // mark is then taken off so that the rest compares with the plain result.
      const bool flag = !want.empty() && want.back() == '*';
      if (flag) want.pop_back();
      EXPECT_EQ(got[i], want) << c.in << " into type " << i;
      EXPECT_EQ(overflow[i], flag) << c.in << " into type " << i;
    }
  }
}

TEST(Decimal, MoneyFastPathsAgreeWithTheGeneralRule) {
  // Products of two DECIMAL(15,2) values and with rates of 1 to 4 decimals,
  // rounded on assignment; checked against the Decimal result rounded by
  // roundToScale.
  const char* amounts[] = {"0.01", "-0.01", "0.05", "1234.56", "-1234.56", "99999.99", "-0.49", "0.50", "7.77"};
  const char* rates[] = {"0.5", "-0.5", "1.15", "0.333", "2.1255", "-0.0049", "100"};
  for (const char* a : amounts) {
    for (const char* r : rates) {
      Dec<15, 2> x = D(a);
      const Decimal rate = D(r);
      Dec<15, 2> viaDec = x * rate;
      // These operands have at most six decimals together and few digits, so the Decimal product
      // is exact and rounding it once gives the reference. For 0.05 * -0.5 the product is -0.025
      // and the field must hold -0.03.
      const Decimal exact = D(a) * rate;
      const rt::int128 want = rt::roundToScale(exact.raw(), exact.scale(), 2);
      EXPECT_EQ(viaDec.raw(), want) << a << " * " << r;
      // The rate is rounded to cents before the sum, so 0.333 counts as 0.33. The expected side
      // rounds it in the same order; adding first could give another cent.
      Dec<15, 2> sum = x + Dec<15, 2>(rate);
      EXPECT_EQ(sum.value(), D(a) + Decimal::fromRaw(rt::roundToScale(rate.raw(), rate.scale(), 2), 2)) << a << " + " << r;
    }
  }
}

TEST(Decimal, ParseAndText) {
  // Outer spaces are accepted, leading zeros do not count towards the 31 digits, and written
  // decimals are kept, so 12.340 keeps its last zero.
  struct Good { const char* in; const char* out; } good[] = {
      {"0", "0"}, {"-0", "0"}, {"+.5", "0.5"}, {"  12.340  ", "12.340"}, {"-1234.5600", "-1234.5600"},
      {"007", "7"}, {"5.", "5"}, {"9999999999999999999999999999999", "9999999999999999999999999999999"},
      {"0.0000000000000000000000000000001", "0.0000000000000000000000000000001"},
      {"000000000000000000000000000000000001", "1"},
  };
  for (const auto& c : good) EXPECT_EQ(D(c.in).toString(), c.out) << c.in;
  for (const char* bad : {"", " ", "-", ".", "1.2.3", "1e5", "12a", "1 2", "--1", "10000000000000000000000000000000", "0x10"}) {
    // Starting at 7 shows that a refused text resets the target to zero instead of leaving its old
    // value. A number of 32 digits is refused here, not saturated as arithmetic would do.
    Decimal d = Decimal(7);
    EXPECT_FALSE(Decimal::parse(bad, d)) << bad;
    EXPECT_TRUE(d.isZero()) << bad;
  }
}

TEST(Decimal, DoubleConversions) {
  struct Case { double in; int scale; const char* out; } cases[] = {
      {0.1, 15, "0.100000000000000"}, {2.675, 2, "2.68"}, {-2.675, 2, "-2.68"}, {1e-20, 2, "0.00"},
      {123456789.125, 2, "123456789.13"}, {1e30, 0, "1000000000000000000000000000000"}, {-0.0, 2, "0.00"},
      {0.5, 0, "1"}, {-0.5, 0, "-1"}, {1.5e-7, 7, "0.0000002"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decimal::fromDouble(c.in, c.scale).toString(), c.out) << c.in;

  rt::clearDecimalOverflow();
  // An infinite double has no digits to keep, so it gives zero with the flag set, while a finite
  // one that is too large saturates with its sign, as -1e40 does below.
  EXPECT_TRUE(Decimal::fromDouble(1.0 / 0.0).isZero());
  EXPECT_TRUE(rt::decimalOverflow());
  rt::clearDecimalOverflow();
  EXPECT_EQ(Decimal::fromDouble(-1e40).toString(), "-9999999999999999999999999999999");
  EXPECT_TRUE(rt::decimalOverflow());

  for (const char* t : {"0.1", "-1234.56", "12345678901234567890.123456789", "0.000001", "1e0"}) {
    Decimal d;
    // The text 1e0 is refused by parse and skipped, so the comparison runs for the other four.
    if (!Decimal::parse(t, d)) continue;
    EXPECT_DOUBLE_EQ(d.toDouble(), std::strtod(t, nullptr)) << t;
  }
  // Conversion to an integer cuts the decimals towards zero, unlike the rounding elsewhere, and
  // holds values outside 64 bits to the nearest limit.
  EXPECT_EQ(D("-12.99").toInt(), -12);
  EXPECT_EQ(D("9999999999999999999999999999999").toInt(), LLONG_MAX);
  EXPECT_EQ(D("-9999999999999999999999999999999").toInt(), LLONG_MIN);
  Dec<15, 2> f(2.675);
  EXPECT_EQ(f.value().toString(), "2.68");
}

TEST(Decimal, OverflowFlagIsPerThread) {
  rt::clearDecimalOverflow();
  std::thread t([] {
    Dec<3, 0> x = Decimal(5000);
    (void)x;
    EXPECT_TRUE(rt::decimalOverflow());
  });
  // The join makes sure the other thread has already raised its own flag before this one is read;
  // without it a shared flag could still look clear.
  t.join();
  EXPECT_FALSE(rt::decimalOverflow());
}

TEST(Decimal, RescaleAndNormalize) {
  EXPECT_EQ(D("1.25").rescaled(1).toString(), "1.3");
  EXPECT_EQ(D("-1.25").rescaled(1).toString(), "-1.3");
  EXPECT_EQ(D("1.2").rescaled(4).toString(), "1.2000");
  // Never more than 31 digits: the value stays exact with fewer decimals.
  EXPECT_EQ(D("123456789012345678901234567890").rescaled(5).toString(), "123456789012345678901234567890.0");
  // Widened as far as 31 digits allow, counted exactly at each power of
  // ten: 10^(n-1) and 10^n - 1 have n digits, 10^n has n + 1.
  for (int n = 1; n <= 30; ++n) {
    const rt::int128 p = rt::pow10i(n);
    for (int sign : {1, -1}) {
      // For n = 2, the values 10 and 99 have two digits and reach 29 decimals, while 100 reaches
      // 28. An estimate of the digit count that is off by one near a power of ten would fail one
      // of the three checks.
      EXPECT_EQ(Decimal::fromRaw(sign * p / 10, 0).rescaled(40).scale(), 31 - n) << n;
      EXPECT_EQ(Decimal::fromRaw(sign * (p - 1), 0).rescaled(40).scale(), 31 - n) << n;
      EXPECT_EQ(Decimal::fromRaw(sign * p, 0).rescaled(40).scale(), 30 - n) << n;
      // The same digits with decimals already: the whole count matters.
      EXPECT_EQ(Decimal::fromRaw(sign * (p - 1), 3).rescaled(40).scale(), 31 - n + 3) << n;
    }
  }
  EXPECT_EQ(D("12.3400").normalized().toString(), "12.34");
  // Zeros are removed behind the decimal point only, so 100 keeps its digits.
  EXPECT_EQ(D("100").normalized().toString(), "100");
}

TEST(Decimal, FieldsHoldWhatFitsAndCheckedAddsRefuseTheRest) {
  auto d = [](const char* s) {
    rt::Decimal v;
    EXPECT_TRUE(rt::Decimal::parse(s, v)) << s;
    return v;
  };
  struct Fit {
    const char* value;
    int precision, scale;
    bool fits;
  } fits[] = {
      {"9999999999999.99", 15, 2, true},    {"10000000000000.00", 15, 2, false},
      {"-9999999999999.99", 15, 2, true},   {"-10000000000000", 15, 2, false},
      {"9999999999999.994", 15, 2, true},   {"9999999999999.995", 15, 2, false},  // rounds up past the field
      {"12345678901234567890", 15, 2, false}, {"99999999999.9999", 15, 4, true},
      {"999999999999", 15, 4, false},       {"999.99", 5, 2, true},
      {"1000", 5, 2, false},                {"0.000000000000000000000000000001", 15, 2, true},
      {"9999999999999999999999999999999", 31, 0, true},
  };
  // The size is judged after rounding to the field's scale: 9999999999999.994 becomes
  // 9999999999999.99 and fits, while .995 rounds to 10000000000000.00, one digit too many. A tiny
  // value rounds to zero and fits.
  for (const auto& f : fits) EXPECT_EQ(rt::fitsField(d(f.value), f.precision, f.scale), f.fits) << f.value;

  rt::Decimal total = d("9999999999998.99");
  // The total changes just when the call returns true, so a caller that ignores a false result
  // goes on with a sum that lacks the amount.
  EXPECT_TRUE(rt::checkedAdd(total, d("1.00"), 15, 2));
  EXPECT_EQ(total.toString(), "9999999999999.99");
  EXPECT_FALSE(rt::checkedAdd(total, d("0.01"), 15, 2));
  EXPECT_EQ(total.toString(), "9999999999999.99") << "a refused sum leaves the total";
  EXPECT_TRUE(rt::checkedAdd(total, d("-9999999999999.99"), 15, 2));
  EXPECT_TRUE(total.isZero());
  rt::Decimal big = d("12345678901234567890");
  EXPECT_FALSE(rt::checkedAdd(total, big, 15, 2)) << "an amount too large on its own";

  // Unlike assignment, addChecked refuses instead of saturating. The flag is cleared here so that
  // the last check speaks of these steps and not of an earlier overflow.
  rt::clearDecimalOverflow();
  rt::Dec<15, 2> field = d("9999999999999.99");
  EXPECT_FALSE(field.addChecked(d("1.00")));
  EXPECT_EQ(field.value().toString(), "9999999999999.99");
  EXPECT_TRUE(field.addChecked(d("-0.99")));
  EXPECT_EQ(field.value().toString(), "9999999999999.00");
  EXPECT_FALSE(rt::decimalOverflow()) << "nothing was saturated";
}
