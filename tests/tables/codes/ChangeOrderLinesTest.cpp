// A change-order line's short code forms and its three figures.
#include "tables/codes/ChangeOrderLines.h"

#include <gtest/gtest.h>

#include "ChangeOrderFixture.h"

using namespace tlyjc;
using cotest::dec;

namespace {

// A digit typed one place past the cost code length picks the type letter, so with length 5
// "010002" becomes "01000M". 4 and 7 pick none here, and the code comes back as typed.
TEST(ChangeOrderLineCode, ShortFormsByCostCodeLength) {
  struct Case {
    int length;
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {5, "12", "12000S"},         {5, "01000", "01000S"},      {5, "010001", "01000L"},
      {5, "010002", "01000M"},     {5, "010003", "01000S"},     {5, "01000.", "01000E"},
      {5, "010006", "01000G"},     {5, "010009", "01000B"},     {5, "010004", "010004"},
      {5, "01000M001", "01000M001"}, {5, "", ""},                {10, "12", "1200000000S"},
      {10, "0100000000", "0100000000S"}, {10, "01000000009", "0100000000B"},
      {10, "0100000000M001", "0100000000M001"}, {10, "01000000007", "01000000007"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeLineCode(c.typed, c.length), c.expected) << c.length << " " << c.typed;
  // The unit-price phase knows only the subcontract rule.
  EXPECT_EQ(AppendSubcontractType("01000", 5), "01000S");
  // Only a code of exactly the given length takes the S: a shorter one is not padded as
  // NormalizeLineCode pads it, and a longer one keeps its sixth digit.
  EXPECT_EQ(AppendSubcontractType("12", 5), "12");
  EXPECT_EQ(AppendSubcontractType("010001", 5), "010001");
  EXPECT_EQ(AppendSubcontractType("0100000000", 10), "0100000000S");
}

TEST(ChangeOrderLineFigures, EachFieldKeepsTheOthersInStep) {
  // The figures stand in the order quantity, unit cost, amount: 10 x 12.5 = 125.00.
  LineFigures f{dec("10"), dec("12.5"), dec("0")};
  QuantityAccepted(f);
  EXPECT_EQ(f.amount.toString(), "125.00");
  f = {dec("8"), dec("0"), dec("100")};
  AmountAccepted(f);
  EXPECT_EQ(f.unitCost.toString(), "12.5000");
  // With no quantity to divide by, the amount and the unit cost give the quantity: 100 / 4 =
  // 25.00.
  f = {dec("0"), dec("4"), dec("100")};
  AmountAccepted(f);
  EXPECT_EQ(f.quantity.toString(), "25.00");
  f = {dec("0"), dec("4"), dec("100")};  // quantity cleared while a unit cost stands
  QuantityAccepted(f);
  EXPECT_EQ(f.amount.toString(), "0.00");
  f = {dec("0"), dec("2.5"), dec("10")};
  UnitCostAccepted(f);
  EXPECT_EQ(f.quantity.toString(), "4.00");
  // 3 x 3.3333 = 9.9999, which the two-decimal amount rounds to 10.00.
  f = {dec("3"), dec("3.3333"), dec("0")};
  UnitCostAccepted(f);
  EXPECT_EQ(f.amount.toString(), "10.00");
  EXPECT_EQ(OpeningUnitCost(dec("100"), dec("3")).toString(), "33.3333");
  // A zero quantity gives a zero unit cost instead of a division by zero.
  EXPECT_TRUE(OpeningUnitCost(dec("100"), dec("0")).isZero());
}

}  // namespace
