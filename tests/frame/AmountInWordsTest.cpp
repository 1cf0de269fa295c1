/*
 * Spells amounts through AmountInWords and compares each result with the exact words expected,
 * blanks included. The amounts start as text and become decimals in dec, so their digits never
 * pass through binary floating point.
 */
#include "frame/AmountInWords.h"

#include <gtest/gtest.h>

namespace {

// Text that does not parse fails the test under its own wording, yet the run goes on to the other
// cases.
rt::Decimal dec(const char* text) {
  rt::Decimal d;
  EXPECT_TRUE(rt::Decimal::parse(text, d)) << text;
  return d;
}

struct Case {
  const char* amount;
  bool dollars;
  const char* words;
};

TEST(AmountInWords, SpellsAmounts) {
  const Case cases[] = {
      {"1234.56", true, "One Thousand Two Hundred Thirty Four and 56/100 Dollars"},
      {"1234.56", false, "One Thousand Two Hundred Thirty Four and 56/100"},
      {"1000000.00", false, "One Million and No/100"},
      {"1000000.00", true, "One Million and No/100 Dollars"},
      {"0.07", false, " 7/100"},
      {"0.00", true, "No/100 Dollars"},
      {"15.10", false, "Fifteen and 10/100"},
      {"10.00", false, "Ten and No/100"},
      {"19.99", false, "Nineteen and 99/100"},
      {"20.05", false, "Twenty and  5/100"},
      {"101.00", false, "One Hundred One and No/100"},
      {"110.00", false, "One Hundred Ten and No/100"},
      {"999.00", false, "Nine Hundred Ninety Nine and No/100"},
      {"1001001.01", false, "One Million One Thousand One and  1/100"},
      {"2000000000.00", false, "Two Billion and No/100"},
      {"300000000000000000000.00", false, "Three Hundred Quintillion and No/100"},
      {"123456789012345678901.00", false,
       "One Hundred Twenty Three Quintillion Four Hundred Fifty Six Quadrillion Seven Hundred Eighty Nine Trillion "
       "Twelve Billion Three Hundred Forty Five Million Six Hundred Seventy Eight Thousand Nine Hundred One and No/100"},
      {"1234567890123456789012.00", false, "Too Many Digits (22) The limit is Decimal(23,2)."},
      {"5", false, "Five and No/100"},
      {"5.999", false, "Five and 99/100"},
      {"-42.50", false, "Forty Two and 50/100"},
  };
  for (const Case& c : cases) EXPECT_EQ(tlyjc::AmountInWords(dec(c.amount), c.dollars), c.words) << c.amount;
}

}  // namespace
