// Reading estimate files: lines, splitting by format, number cleaning, the
// completion of quantity, unit cost and budget, and the line checks.
#include <gtest/gtest.h>

#include <set>

#include "tables/closing/EstimateFile.h"

namespace {

using namespace tlyjc;

// A company with the codes 0100 and 0200 (length 4) and vendor 7.
class Codes : public EstimateCatalog {
 public:
  // These two codes have the length CostCodeLength gives, so a rejected code in these tests fails
  // either by its own length or by not being in this set.
  std::set<std::string> codes{"0100", "0200"};
  mutable int asked = 0;  // dictionary questions
  // The count goes up before the look-up, so a code that is not found counts too. It is mutable
  // because the tests hold the catalog as a const object, and that also lets a test set it back to
  // 0.
  bool HasCostCode(std::string_view c) const override {
    ++asked;
    return codes.count(std::string(c)) > 0;
  }
  bool HasVendor(std::uint32_t v) const override { return v == 7; }
  int CostCodeLength() const override { return 4; }
};

// Builds a source the way a saved one would be read: the layout text is letters with two digits
// each, and DecodeLayout turns it into columns. Without the last two arguments the file has no
// header line and follows rule 0.
EstimateSource source(char format, const std::string& layout, bool header = false, int rule = 0) {
  EstimateSource s;
  s.format = format;
  s.header = header;
  s.dictionaryRule = rule;
  s.layout = DecodeLayout(layout);
  return s;
}

// "\r\n" counts as one break, and a lone "\r" or "\n" is a break too. A last line without a break
// is kept, and a break at the end adds no empty line after it: "a\r\nb\r\n" gives two lines,
// "\r\n" gives one empty line and an empty file gives none.
TEST(EstimateLines, EveryEndingAndTheLastLine) {
  struct Case { std::string bytes; std::vector<std::string> lines; } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\n\nc", {"a", "b", "", "c"}},
      {"", {}},
      {"\r\n", {""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (auto l : SplitEstimateLines(c.bytes)) got.emplace_back(l);
    EXPECT_EQ(got, c.lines) << c.bytes;
  }
}

// The result has one field for each column of the layout. A short line is filled up with empty
// fields, and a long one is cut: "0100,1,234.50,L" under three columns loses its L, because the
// unquoted comma in 1,234.50 already used a column. Between quotes a comma does not split, and a
// doubled quote becomes a quote and a blank. A tab splits even between quotes. In the fixed format
// the two digits are the width, and blanks inside it are kept.
TEST(EstimateFields, SplittingByFormat) {
  struct Case { char format; std::string layout, line; std::vector<std::string> fields; } cases[] = {
      {'C', "D00T00", "\"Smith, Jones\",L", {"Smith, Jones", "L"}},
      {'C', "D00T00", "\"5\"\" |\",M", {"5\"  |", "M"}},
      {'C', "C00T00B00", "0100,L,", {"0100", "L", ""}},
      {'C', "C00T00Q00", "0100,L", {"0100", "L", ""}},
      {'C', "C00Q00T00", "0100,1,234.50,L", {"0100", "1", "234.50"}},
      // An unclosed quote runs to the line's end.
      {'C', "D00T00", "\"open, field,L", {"open, field,L", ""}},
      {'T', "D00T00", "\"abc\"\tL", {"abc", "L"}},
      {'T', "D00T00", "\"a\tb\"\tL", {"", "b\""}},
      {'T', "C00Q00", "0100\t1,234.50", {"0100", "1,234.50"}},
      {'F', "C10T01D30", "0100      LWall framing", {"0100      ", "L", "Wall framing"}},
      {'F', "C10T01D30", "0100", {"0100", "", ""}},
      // Widths count characters: a wide one moves no field after it.
      {'F', "D05T01B06", "Caf\xc3\xa9 L100.00", {"Caf\xc3\xa9 ", "L", "100.00"}},
      {'F', "D02T01", "\xf0\x9d\x94\xb8\xc3\xa9M", {"\xf0\x9d\x94\xb8\xc3\xa9", "M"}},
      {'C', "D00T00", "\"Caf\xc3\xa9\"\"s\",L", {"Caf\xc3\xa9\" s", "L"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitEstimateFields(c.line, c.format, DecodeLayout(c.layout)), c.fields) << c.line;
}

// Thousands commas, a dollar sign and blanks around the figure are dropped before it is parsed.
// Text that is no number, the empty text included, gives false and a zero figure, so a caller must
// look at the result to tell a missing figure from a typed 0.
TEST(EstimateNumbers, Cleaning) {
  struct Case { const char* text; bool ok; const char* value; } cases[] = {
      {"1,234.50", true, "1234.50"}, {"$ 12", true, "12"}, {"-3.5", true, "-3.5"}, {"", false, "0"},
      {"abc", false, "0"},           {"1.2.3", false, "0"}, {" 7 ", true, "7"},
  };
  for (const auto& c : cases) {
    rt::Decimal d;
    EXPECT_EQ(CleanEstimateNumber(c.text, d), c.ok) << c.text;
    rt::Decimal want;
    rt::Decimal::parse(c.value, want);
    EXPECT_EQ(d, want) << c.text;
  }
}

// One line of "C,T,Q,P,B" (no description: the code must be of the company's
// length and in the dictionary).
struct CheckCase {
  std::string line;
  // 1 means the line must reach the preview with no error, 0 that it must become one error row and
  // stay out of the preview.
  int status;
  // Compared only when status is 0.
  std::string message;
  // Compared only when status is 1, so the figures given for the rejected lines document the input
  // and are not checked.
  std::string quantity, budget;
  double unitCost;
};

// Two of quantity, unit cost and budget give the third: 10 at 12.5 makes 125.00, and a budget of
// 10 over 3 units makes 10/3 each. The result must multiply back exactly: 100 at 3 each gives a
// quantity of 33.33, and 33.33 * 3 = 99.99 is not 100, so the line is rejected. A budget alone is
// accepted with quantity and unit cost 0.
TEST(EstimateChecks, CompletionAndRejections) {
  const Codes codes;
  const auto src = source('C', "C00T00Q00P00B00");
  const CheckCase cases[] = {
      {"0100,L,10,12.5,", 1, "", "10.00", "125.00", 12.5},
      {"0100,L,3,,10", 1, "", "3.00", "10.00", 10.0 / 3},
      {"0100,L,,3,100", 0, "Calculation Error, Cost Not Equal to Quantity * Per Unit Cost", "33.33", "100.00", 3},
      {"0100,L,2,5,11", 0, "Calculation Error, Cost Not Equal to Quantity * Per Unit Cost", "2.00", "11.00", 5},
      {"0100,L,,,250", 1, "", "0.00", "250.00", 0},
      {",L,1,1,1", 0, "No Cost Code on this line item", "1.00", "1.00", 1},
      {"0100,l,1,1,1", 0, "Cost Type l is invalid", "1.00", "1.00", 1},
      {"0100,,1,1,1", 0, "Cost Type   is invalid", "1.00", "1.00", 1},
      {"010,L,1,1,1", 0, "Cost Code \"010\" invalid, must have 4 digits", "1.00", "1.00", 1},
      {"0300,L,1,1,1", 0, "Cost Code \"0300\" not in dictionary", "1.00", "1.00", 1},
      // Four characters, eight bytes: the length is right, the code unknown.
      {"\xc3\x89\xc3\x89\xc3\x89\xc3\x89,L,1,1,1", 0, "Cost Code \"\xc3\x89\xc3\x89\xc3\x89\xc3\x89\" not in dictionary", "1.00", "1.00", 1},
  };
  for (const auto& c : cases) {
    const auto r = ReadEstimateBytes(c.line, src, codes);
    // A rejected line must show up in one place only, so the preview is checked for being empty as
    // well; the rest of the loop would index a preview row that is not there.
    if (c.status == 0) {
      ASSERT_EQ(r.errors.size(), 1u) << c.line;
      EXPECT_EQ(r.errors[0].Message, c.message) << c.line;
      EXPECT_TRUE(r.preview.empty()) << c.line;
      continue;
    }
    ASSERT_EQ(r.preview.size(), 1u) << c.line;
    EXPECT_TRUE(r.errors.empty()) << c.line;
    EXPECT_EQ(r.preview[0].Quantity.value(), rt::Decimal::fromDouble(std::stod(c.quantity), 2)) << c.line;
    EXPECT_EQ(r.preview[0].Budget.value(), rt::Decimal::fromDouble(std::stod(c.budget), 2)) << c.line;
    // The unit cost is a double and is not rounded to cents: 10 over 3 must stay 10.0 / 3, not
    // 3.33.
    EXPECT_DOUBLE_EQ(r.preview[0].CostPerUnit, c.unitCost) << c.line;
  }
}

TEST(EstimateChecks, VendorsAndDictionaryRules) {
  const Codes codes;
  // With a description the code may be of any length; a missing one follows
  // the source's rule.
  const std::string file = "0999,S,9,New code\n0999,L,0,Again\n0100,S,9,Known code\n0100,S,7,Known vendor\n0100,S,0,No vendor\n";
  {
    const auto r = ReadEstimateBytes(file, source('C', "C00T00S00D00", false, 0), codes);
    // Unlike the rejected lines of the test before, these lines stay in the preview although three
    // of them also have an error row.
    ASSERT_EQ(r.preview.size(), 5u);
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_EQ(r.errors[0].Message, "Cost Code 0999 not in dictionary");  // replaces the vendor message
    EXPECT_EQ(r.errors[1].LineNo, 2u);
    EXPECT_EQ(r.errors[2].Message, "Vendor ID: 9");
    EXPECT_EQ(r.errors[2].LineNo, 3u);
    ASSERT_EQ(r.dictionary.size(), 1u);
    EXPECT_EQ(r.dictionary[0].Description.clip(), "New code");
  }
  {
    const auto r = ReadEstimateBytes(file, source('C', "C00T00S00D00", false, 1), codes);
    EXPECT_EQ(r.errors.size(), 2u);  // the two vendor warnings
    EXPECT_EQ(r.dictionary.size(), 1u);
  }
  {
    // Budget lines only: whether the dictionary has a described code is
    // never asked.
    codes.asked = 0;
    const auto r = ReadEstimateBytes(file, source('C', "C00T00S00D00", false, 2), codes);
    EXPECT_EQ(r.errors.size(), 2u);
    EXPECT_TRUE(r.dictionary.empty());
    EXPECT_EQ(r.preview.size(), 5u);
    EXPECT_EQ(codes.asked, 0);
  }
}

TEST(EstimateFile, LineNumbersHeaderBlanksAndLongLines) {
  const Codes codes;
  std::string file = "Code,Type\r\n0100,L\r\n\r\n   \r\n0100,X\r\n" + std::string(1030, 'x') + "\r\n0200,M";
  const auto r = ReadEstimateBytes(file, source('C', "C00T00", true), codes);
  ASSERT_EQ(r.preview.size(), 2u);
  EXPECT_EQ(r.preview[0].LineNo, 2u);
  EXPECT_EQ(r.preview[1].LineNo, 7u);
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].LineNo, 5u);
  EXPECT_EQ(r.errors[1].LineNo, 6u);
  EXPECT_EQ(r.errors[1].Message, "Line longer than 1,024 characters");
  // Line numbers go on past 65,535.
  std::string many;
  for (int i = 0; i < 70000; ++i) many += "\n";
  many += "0100,L";
  const auto big = ReadEstimateBytes(many, source('C', "C00T00"), codes);
  ASSERT_EQ(big.preview.size(), 1u);
  EXPECT_EQ(big.preview[0].LineNo, 70001u);
}

TEST(EstimateFile, FiguresTooLargeAndBinaryFilesAreErrorRows) {
  const Codes codes;
  const auto src = source('C', "C00T00Q00P00B00");
  const auto r = ReadEstimateBytes("0100,L,1,,12345678901234567890\n"
                                   "0100,L,\"99,999,999,999,999.00\",,1\n"
                                   "0100,L,9999999999999.99,,\n"
                                   "0100,L,,0.0001,9999999999999\n",
                                   src, codes);
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0].LineNo, 1u);
  EXPECT_EQ(r.errors[0].Message, "Budget 12345678901234567890 is too large");
  EXPECT_EQ(r.errors[1].LineNo, 2u);
  EXPECT_EQ(r.errors[1].Message, "Quantity 99,999,999,999,999.00 is too large");
  EXPECT_EQ(r.errors[2].LineNo, 4u);
  EXPECT_EQ(r.errors[2].Message, "Quantity from Budget / Per Unit Cost is too large");
  ASSERT_EQ(r.preview.size(), 1u);
  EXPECT_EQ(r.preview[0].LineNo, 3u);
  EXPECT_EQ(r.preview[0].Quantity.value().toString(), "9999999999999.99");

  using namespace std::string_literals;
  const auto bin = ReadEstimateBytes("0100,L,1,1,1\n\x01\x02\x00\x03,L\n0200,M,1,1,1\n"s, src, codes);
  EXPECT_TRUE(bin.preview.empty());
  ASSERT_EQ(bin.errors.size(), 1u);
  EXPECT_EQ(bin.errors[0].LineNo, 2u);
  EXPECT_EQ(bin.errors[0].Message, "Not a text file: bytes that are not text");
}

// An estimate saved by a Windows program holds Windows-1252: the new code's
// description is stored as the text it shows.
TEST(EstimateFile, AWindows1252FileIsStoredAsTheTextItShows) {
  const Codes codes;
  // Byte E9 is an accented e in Windows-1252, and 93 and 94 are the curly quotes; none of them is
  // valid UTF-8 here. The stored description must hold the same characters as UTF-8, so one byte
  // becomes two or three.
  const auto r = ReadEstimateBytes("0999,S,9,Caf\xe9 \x93North\x94\n", source('C', "C00T00S00D00", false, 0), codes);
  ASSERT_EQ(r.dictionary.size(), 1u);
  EXPECT_EQ(r.dictionary[0].Description.clip(), "Caf\xc3\xa9 \xe2\x80\x9cNorth\xe2\x80\x9d");
}

// Text longer than its field is cut without an error: unit name and item to 15 characters, the
// group to 3. The item and the quantity source are raised to capitals, while the unit name keeps
// its case.
TEST(EstimateFile, FieldsCutAndCased) {
  const Codes codes;
  const auto r = ReadEstimateBytes("0100,L,a unit name longer,it-77 abcdefghijklmno,f,001x", source('C', "C00T00U00I00Y00G00"), codes);
  ASSERT_EQ(r.preview.size(), 1u);
  const auto& l = r.preview[0];
  EXPECT_EQ(l.UnitName.clip(), "a unit name lon");
  EXPECT_EQ(l.ItemID.clip(), "IT-77 ABCDEFGHI");
  EXPECT_EQ(l.QtySource.clip(), "F");
  EXPECT_EQ(l.GroupCode.clip(), "001");
}

}  // namespace
