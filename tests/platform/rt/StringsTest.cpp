/*
 * Checks helpers for fixed-width text and exact decimal numbers, mostly by running tables of
 * inputs against expected answers and naming the inputs when one fails. Positions in text and
 * lists count from 1, and 0 means not found. Decimal values are built from text through one small
 * helper, so that no binary rounding enters before the function under test. The last test splits a
 * sort list into its expressions and their directions.
 */
#include "rt/Strings.h"
#include "rt/SortList.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A text that does not parse fails the test but does not stop it; the caller then goes on with d
// as parse left it.
rt::Decimal dec(const char* s) {
  rt::Decimal d;
  EXPECT_TRUE(rt::Decimal::parse(s, d)) << s;
  return d;
}

// A negative start counts from the end, -1 being the last character. Places before the text use up
// length without giving characters: 0 for 3 covers places 0, 1 and 2 and yields "AB", and -12 for
// 5 on nine letters covers -2 to 2, again "AB".
TEST(Strings, SubTable) {
  const std::vector<std::tuple<const char*, long, long, const char*>> cases = {
      {"ABCDEFGHI", 1, 3, "ABC"},   {"ABCDEFGHI", 4, 2, "DE"},     {"ABCDEFGHI", 8, 5, "HI"},  // past the end
      {"ABCDEFGHI", 10, 2, ""},     {"ABCDEFGHI", -3, 3, "GHI"},   {"ABCDEFGHI", -1, 1, "I"},
      {"ABCDEFGHI", -12, 5, "AB"},  {"ABCDEFGHI", 0, 3, "AB"},     {"ABCDEFGHI", 3, 0, ""},
      {"ABCDEFGHI", 3, -2, ""},     {"", 1, 1, ""},                {"ABC", 2, 1000000, "BC"},
  };
  for (const auto& [s, start, len, out] : cases) EXPECT_EQ(rt::SUB(s, start, len), out) << s << " " << start << "," << len;
  // A cost code's series part, as the change-order lines take it.
  rt::FString<10> code = "0100-200";
  EXPECT_EQ(rt::CLIP(rt::SUB(code, 5, 4)), "-200");
}

// Only places on the step grid are tried, and the answer is the number of the step. With step 3
// the places are 1, 4, 7, so "DEF" at 4 answers 2; with step 2 they are 1, 3, 5 and it is missed.
// A start outside the text, such as -5 forwards or 99 backwards, still finds "B" at 2.
TEST(Strings, InstringTable) {
  const std::vector<std::tuple<const char*, const char*, long, long, long>> cases = {
      {"DEF", "ABCDEFGHIJ", 1, 1, 4},  {"DEF", "ABCDEFGHIJ", 3, 1, 2},  // step number, not position
      {"DEF", "ABCDEFGHIJ", 2, 1, 0},  {"DEF", "ABCDEFGHIJ", 1, 5, 0},   // off the step grid / after start
      {"A", "ABCABC", 1, 2, 4},        {"C", "ABCABC", -1, 6, 6},         // backwards from the start
      {"C", "ABCABC", -1, 5, 3},       {"", "ABC", 1, 1, 0},
      {"ABCD", "ABC", 1, 1, 0},        {"X", "ABC", 0, 1, 0},             // no step: nothing
      {"M", "MSEG", 1, 1, 1},          {"L", "MSEG", 1, 1, 0},            // the cost-type filter
      {"205", "100205", 3, 1, 2},      {"05", "100205", 3, 1, 0},         // job ids of three characters
      {"B", "ABC", 1, -5, 2},          {"B", "ABC", -1, 99, 2},
  };
  for (const auto& [sub, s, step, start, out] : cases)
    EXPECT_EQ(rt::INSTRING(sub, s, step, start), out) << sub << " in " << s << " step " << step << " start " << start;
}

// Blanks at both ends are dropped before the text is placed. When it is too long, LEFT and CENTER
// keep its beginning and RIGHT its end. CENTER puts an odd blank on the right: "abc" in 6 has
// three to spare, one before and two after.
TEST(Strings, JustifyTable) {
  const std::vector<std::tuple<const char*, long, const char*, const char*, const char*>> cases = {
      // text, length, LEFT, RIGHT, CENTER
      {"  abc ", 6, "abc   ", "   abc", " abc  "},
      {"  abc ", 4, "abc ", " abc", "abc "},
      {"  abc ", 2, "ab", "bc", "ab"},
      {"abc", 7, "abc    ", "    abc", "  abc  "},
      {"", 3, "   ", "   ", "   "},
      {"abc", 0, "", "", ""},
      {"abc", -1, "", "", ""},
  };
  for (const auto& [s, len, l, r, c] : cases) {
    EXPECT_EQ(rt::LEFT(s, len), l) << "'" << s << "' " << len;
    EXPECT_EQ(rt::RIGHT(s, len), r) << "'" << s << "' " << len;
    EXPECT_EQ(rt::CENTER(s, len), c) << "'" << s << "' " << len;
  }
  // Without a length the text keeps its own.
  EXPECT_EQ(rt::LEFT("   1,250"), "1,250   ");
  EXPECT_EQ(rt::RIGHT("ab   "), "   ab");
  EXPECT_EQ(rt::CENTER("ab    "), "  ab  ");
  // A name stored as "last;first" printed as first and last.
  EXPECT_EQ(rt::LEFT(" John") + " " + "Smith", "John  Smith");
}

TEST(Strings, CaseClipAllAndCodes) {
  EXPECT_EQ(rt::UPPER("Job 100-a"), "JOB 100-A");
  EXPECT_EQ(rt::LOWER("Job 100-A"), "job 100-a");
  EXPECT_EQ(rt::CLIP("  ab  "), "  ab");
  EXPECT_EQ(rt::CLIP("    "), "");
  EXPECT_EQ(rt::ALL("-", 5), "-----");
  EXPECT_EQ(rt::ALL("ab", 5), "ababa");
  // An empty text repeats as blanks, and without a length the result is 255 long.
  EXPECT_EQ(rt::ALL("", 2), "  ");
  EXPECT_EQ(rt::ALL("=").size(), 255u);
  EXPECT_EQ(rt::VAL("A"), 65);
  // The byte counts as unsigned; read as a signed char it would come out negative.
  EXPECT_EQ(rt::VAL("\xE9"), 233);
  EXPECT_EQ(rt::VAL(""), 0);
  EXPECT_EQ(rt::CHR(9), "\t");
  // Codes wrap at 256, so 321 gives the same character as 65.
  EXPECT_EQ(rt::CHR(256 + 65), "A");
}

TEST(Strings, LengthsOfFixedText) {
  rt::FString<10> job = "100";
  EXPECT_EQ(rt::LEN(job), 10);
  EXPECT_EQ(rt::LEN(rt::CLIP(job)), 3);
  EXPECT_EQ(rt::SIZE(job), 10);
  // The sizes fit packed decimal, two digits to a byte and a half byte for the sign: 15 digits
  // take 8 bytes, 7 take 4.
  EXPECT_EQ(rt::SIZE(rt::Dec<15, 2>()), 8);
  EXPECT_EQ(rt::SIZE(rt::Dec<7, 0>()), 4);
  EXPECT_EQ(rt::SIZE(std::int32_t{0}), 4);
  EXPECT_EQ(rt::SIZE(0.0), 8);
}

TEST(Strings, NumericTable) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"123", true},  {" -12.5 ", true}, {"+.5", true},    {"5.", true},   {"", false},     {"   ", false},
      {"-", false},   {".", false},      {"1,000", false}, {"1e5", false}, {"12 3", false}, {"1.2.3", false},
      {"$5", false},
  };
  // Blanks around the number, one leading sign and a point at either end are accepted, but at
  // least one digit is required.
  for (const auto& [s, out] : cases) EXPECT_EQ(rt::NUMERIC(s), out) << "'" << s << "'";
}

TEST(Strings, RoundIntAbs) {
  const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
      {"2.675", "0.01", "2.68"},   {"-2.675", "0.01", "-2.68"}, {"2.665", "0.01", "2.67"},
      {"1234.5", "1", "1235"},     {"-0.5", "1", "-1"},         {"1249.99", "100", "1200"},
      {"1250", "100", "1300"},     {"7.3", "0.25", "7.25"},     {"7.375", "0.25", "7.50"},
      {"12.345", "0", "12.345"},   {"12.345", "-1", "12.345"},
  };
  // Halves go away from zero: 7.375 by 0.25 is 29.5 steps, so 30 steps or 7.50, and -0.5 by 1 is
  // -1. An increment of zero or less returns the value unchanged.
  for (const auto& [v, inc, out] : cases) EXPECT_EQ(rt::ROUND(dec(v), dec(inc)), dec(out)) << v << " by " << inc;
  EXPECT_EQ(rt::ROUND(dec("2.675"), dec("0.01")).scale(), 2);
  rt::Dec<15, 4> field = dec("1234.5650");
  EXPECT_EQ(rt::ROUND(field, .01), dec("1234.57"));
  EXPECT_EQ(rt::ROUND(field, 1), dec("1235"));
  EXPECT_DOUBLE_EQ(rt::ROUND(2.675, 0.01), 2.68);  // on the decimal text, not the binary value
  EXPECT_DOUBLE_EQ(rt::ROUND(-1.005, 0.01), -1.01);
  EXPECT_DOUBLE_EQ(rt::ROUND(1e20 + 1, 10.0), 1e20);
  EXPECT_DOUBLE_EQ(rt::ROUND(5.5, 0.0), 5.5);
  // INT cuts towards zero, where a floor would give -8.
  EXPECT_EQ(rt::INT(dec("-7.9")), rt::Decimal(-7));
  EXPECT_EQ(rt::INT(dec("7.9")), rt::Decimal(7));
  EXPECT_DOUBLE_EQ(rt::INT(-7.9), -7.0);
  EXPECT_EQ(rt::ABS(dec("-3.50")), dec("3.50"));
  EXPECT_DOUBLE_EQ(rt::ABS(-3.5), 3.5);
  EXPECT_EQ(rt::ABS(-3), 3);
}

TEST(Strings, InlistComparesPadded) {
  rt::FString<10> cmd = "OpenFiles";
  EXPECT_EQ(rt::INLIST(cmd, "CloseFiles", "OpenFiles"), 2);
  EXPECT_EQ(rt::INLIST("L", "L", "M", "S"), 1);
  // Trailing blanks do not count in the comparison, so "B " matches "B".
  EXPECT_EQ(rt::INLIST("B ", "L", "M", "S", "E", "G", "B"), 6);
  EXPECT_EQ(rt::INLIST("X", "L", "M"), 0);
  EXPECT_EQ(rt::INLIST("", "a", ""), 2);
}

}  // namespace

// A leading minus means descending and a plus or no sign ascending; the sign is not part of the
// expression. Pieces with nothing left, even a lone "-", give no item.
TEST(SortList, ItemsSplitOutsideQuotesAndBracketsWithTheirDirection) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, bool>> items;
  } cases[] = {
      {"-JCC:Budget, JCC:CostCode", {{"JCC:Budget", true}, {"JCC:CostCode", false}}},
      {" + UPPER(SUB(JCH:JobName, 1, 3)) ,-'a,b'", {{"UPPER(SUB(JCH:JobName, 1, 3))", false}, {"'a,b'", true}}},
      {"JCC:X[2],, ,\t-", {{"JCC:X[2]", false}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    auto got = rt::parseSortList(c.text);
    std::vector<std::pair<std::string, bool>> items;
    for (const auto& i : got) items.emplace_back(i.expression, i.descending);
    EXPECT_EQ(items, c.items) << c.text;
  }
}
