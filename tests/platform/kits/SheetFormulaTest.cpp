// The values a sheet's formulas come to, as a spreadsheet program works
// them out: each case worked by hand from the small sheet below.
#include <gtest/gtest.h>

#include <optional>

#include "kits/SheetFormula.h"

namespace {

using kits::FormulaSheet;

// A1 10, A2 -2.5, A3 "text", A4 empty, A5 92.25;
// B1 =A1*2, B2 =B1+A2 (a formula on a formula), B3 =B3+1 (itself).
FormulaSheet sample() {
  FormulaSheet s;
  s.setNumber(0, 0, 10);
  s.setNumber(1, 0, -2.5);
  s.setText(2, 0, "text");
  s.setNumber(4, 0, 92.25);
  s.setFormula(0, 1, "=A1*2");
  s.setFormula(1, 1, "=B1+A2");
  s.setFormula(2, 1, "=B3+1");
  return s;
}

TEST(SheetFormula, ValuesAsASpreadsheetWorksThemOut) {
  struct Case {
    const char* formula;
    std::optional<double> value;
  } cases[] = {
      {"=A1+A2", 7.5},
      {"=-A2*2", 5},
      {"=A1-A2-1", 11.5},            // left to right
      {"=1+2*3", 7},                 // * before +
      {"=(1+2)*3", 9},
      {"=A1/4", 2.5},
      {"=$A$1+a1", 20},              // absolute and lower-case references
      {"=SUM(A1:A5)", 99.75},        // the text and the empty cell left out
      {"=SUM(A1:A2)+SUM(A5:A5)", 99.75},
      {"=SUM(B1:B2)", 37.5},         // 20 + 17.5
      {"=SUMIF(A1:A5,\"<0\")", -2.5},
      {"=SUMIF(A1:A5,\">0\")", 102.25},
      {"=IF(A1=10,1,2)", 1},
      {"=IF(A4=0,0,A1/A4)", 0},      // the branch not taken does not divide by zero
      {"=IF(A1<>10,5)", 0},          // no third argument
      {"=IF(A1-A2<0,0,A1-A2)", 12.5},
      {"=ROUND(A5,1)", 92.3},        // halves away from zero, whatever the binary form
      {"=ROUND(A2,0)", -3},
      {"=ROUND(2/3*100,1)", 66.7},
      {"=ROUND((A1/B1)*A5,2)", 46.13},  // 0.5 x 92.25 = 46.125
      {"=A4+1", 1},                  // an empty cell counts 0
      {"=A1/A4", std::nullopt},      // division by zero
      {"=A3+1", std::nullopt},       // a text in arithmetic
      {"=B3", std::nullopt},         // a cell that depends on itself
      {"=MAX(A1,A2)", std::nullopt}, // a function it does not work out
      {"=SUM(A1:A2", std::nullopt},  // unbalanced
      {"=A1 A2", std::nullopt},
      {"A1+1", std::nullopt},        // not a formula
  };
  for (const Case& c : cases) {
    FormulaSheet s = sample();
    s.setFormula(9, 9, c.formula);
    const std::optional<double> v = s.value(9, 9);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.formula;
    if (v) {
      EXPECT_NEAR(*v, *c.value, 1e-9) << c.formula;
    }
  }
}

TEST(SheetFormula, NumbersAreTheirOwnValueAndTextsHaveNone) {
  FormulaSheet s = sample();
  EXPECT_EQ(s.value(0, 0), 10);
  EXPECT_EQ(s.value(2, 0), std::nullopt);
  EXPECT_EQ(s.value(3, 0), std::nullopt);  // empty
  EXPECT_EQ(s.value(1, 1), 17.5);
}

}  // namespace
