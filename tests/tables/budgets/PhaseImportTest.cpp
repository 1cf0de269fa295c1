// Reading billing phases from text: the layout code, the three formats with
// their quoting rules, conversion, derivation, line ends and bad lines.
#include <gtest/gtest.h>

#include "tables/budgets/PhaseImport.h"

namespace {

using namespace tlyjc::budgets;

// Checks the phase import from the bottom up. A layout code becomes a list of letter and width
// pairs, a line is split over that list, the texts are converted into a PhaseRow, and a missing
// figure is worked out from the other two. The later tests hand whole texts to ReadPhaseFile,
// which also settles encoding, line ends, the header and the numbering limit. A file that fails
// gives an error and no rows.
std::vector<PhaseField> layout(const char* code) { return tlyjc::DecodeLayout(code); }

// A start is the one before it plus that field's width, counted from 1: 1, then 1 + 10 = 11, then
// 11 + 30 = 41.
TEST(PhaseLayout, ReadsEntriesWithContentsWidthsAndStarts) {
  const auto f = layout("P10D30A12");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0], (PhaseField{'P', 10}));
  EXPECT_EQ(PhaseStartPositions(f), (std::vector<int>{1, 11, 41}));
  // Letter case matters: P is the phase number and p the unit price. The unknown X reads as Not
  // Used and is saved as N, so X05 comes back as N05.
  struct Case {
    const char* code;
    const char* contents;
    const char* saved;
  } cases[] = {
      {"X05", "Not Used", "N05"},   {"p05", "Unit Price", "p05"}, {"P05", "Phase Number", "P05"},
      {"G15", "GL Account", "G15"}, {"R05", "Retainage Percent", "R05"},
      {"A0", "", ""},  // a partial entry is not an entry
  };
  for (const auto& c : cases) {
    const auto e = layout(c.code);
    if (!*c.contents) {
      EXPECT_TRUE(e.empty()) << c.code;
      continue;
    }
    ASSERT_EQ(e.size(), 1u) << c.code;
    EXPECT_EQ(PhaseContentsName(e[0].letter), c.contents) << c.code;
    EXPECT_EQ(EncodePhaseLayout(e), c.saved) << c.code;
  }
  EXPECT_EQ(PhaseContentsLetter("Unit Price"), 'p');
  EXPECT_EQ(PhaseContentsLetter("Something"), 'N');
}

// An entry takes three characters, so 166 of them fill 498 and the 167th is dropped. The added
// "P0" is not a whole entry, so decoding still gives 166.
TEST(PhaseLayout, KeepsAtMost166WholeEntries) {
  std::vector<PhaseField> many(167, PhaseField{'D', 7});
  const std::string code = EncodePhaseLayout(many);
  EXPECT_EQ(code.size(), 498u);
  EXPECT_EQ(tlyjc::DecodeLayout(code + "P0").size(), 166u);
  EXPECT_TRUE(EncodePhaseLayout({}).empty());
}

using V = std::vector<std::string>;

// A line split by a format's rules over a layout, and the values it gives.
struct SplitCase {
  const char* name;
  const char* line;
  char format;
  const char* code;
  V values;
};

// Puts an unclosed quote into the same shape as ordinary values, so one comparison serves both
// outcomes. unclosedField counts from 1, and zero means no quote was left open.
std::vector<std::string> split(const char* line, char format, const char* code) {
  const SplitLine s = SplitImportLine(line, format, layout(code));
  return s.unclosedField ? std::vector<std::string>{"unclosed " + std::to_string(s.unclosedField)} : s.values;
}

// Separators end the fields in the delimited formats, so widths of 00 do there. In the fixed
// format the widths rule: P05, D10 and A08 take characters 1-5, 6-15 and 16-23. The result has one
// value per layout field, missing ones empty and surplus ones dropped. A doubled quote leaves one
// quote and a blank, which is why two blanks stand before "pipe".
TEST(PhaseLine, SplitsEachFormatByItsRules) {
  const SplitCase cases[] = {
      {"quoted comma", "100,\"Site, work\",25000", 'C', "P00D00A00", V{"100", "Site, work", "25000"}},
      {"doubled quote", "\"12\"\" pipe\"", 'C', "D00", V{"12\"  pipe"}},
      {"short line", "1,2", 'C', "P00D00A00", V{"1", "2", ""}},
      {"empty fields", ",,x", 'C', "P00D00A00", V{"", "", "x"}},
      {"unclosed", "1,\"abc", 'C', "P00D00", V{"unclosed 2"}},
      {"tab, extra fields", "1\tTwo\t3\tfour", 'T', "P00D00", V{"1", "Two"}},
      {"tab, quotes do not protect", "\"a\tb\"\tc", 'T', "D00D00", V{"", "b\""}},
      {"fixed", "10   Foundation 1500.00", 'F', "P05D10A08", V{"10   ", "Foundation", " 1500.00"}},
      {"fixed, short line", "100", 'F', "P05D10A08", V{"100", "", ""}},
      {"any other letter is fixed", "ab", 'X', "D01D01", V{"a", "b"}},
      {"trailing blanks clipped", "1,2   ", 'C', "P00D00A00", V{"1", "2", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.line, c.format, c.code), c.values) << c.name;
}

// Positions count characters: a character of two, three or four bytes
// before a field moves neither its start nor its end.
TEST(PhaseLine, FieldsAfterWideCharactersKeepTheirValues) {
  // Some literals are broken in two because a hex escape takes in as many hex digits as follow it:
  // an "e" or "10" written straight after \xa9 would become part of the escape. In the last case
  // D02 takes two of the three characters and D05 gets the one that remains.
  const SplitCase cases[] = {
      {"one two-byte", "701,Caf\xc3\xa9 au lait,1,100.00,LS", 'C', "P00D00Q00A00U00",
       V{"701", "Caf\xc3\xa9 au lait", "1", "100.00", "LS"}},
      {"two two-byte", "702,Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e,3,9.50", 'C', "P00D00Q00A00",
       V{"702", "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e", "3", "9.50"}},
      {"three- and four-byte", "\xe2\x82\xac\xf0\x9f\x98\x80,12,x", 'C', "D00A00U00",
       V{"\xe2\x82\xac\xf0\x9f\x98\x80", "12", "x"}},
      // The pair's second quote becomes a blank: "é""x" gives é, a quote, a blank, x.
      {"quoted, doubled quote", "\"\xc3\xa9\"\"x\",5", 'C', "D00A00", V{"\xc3\xa9\" x", "5"}},
      {"quoted at the end", "\xc3\xa9,\"\xc3\xa9\"", 'C', "D00D00", V{"\xc3\xa9", "\xc3\xa9"}},
      {"unclosed after a wide one", "\xc3\xa9,\"abc", 'C', "D00D00", V{"unclosed 2"}},
      {"tab", "Caf\xc3\xa9\t2\t30.00", 'T', "D00Q00A00", V{"Caf\xc3\xa9", "2", "30.00"}},
      // Widths are characters: "Café" is four wide.
      {"fixed", "Caf\xc3\xa9" "10 1500.00", 'F', "D04P02A08", V{"Caf\xc3\xa9", "10", " 1500.00"}},
      {"fixed, cut in the last field", "\xc3\xa9\xc3\xa9\xc3\xa9", 'F', "D02D05", V{"\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.line, c.format, c.code), c.values) << c.name;
}

// The whole line, as the import stores it, from a UTF-8 file and from the
// same line saved as Windows-1252.
TEST(PhaseFile, AWideCharacterLeavesTheFiguresAfterItInPlace) {
  // A byte e9 followed by a blank is not valid UTF-8, which tells the second text from the first.
  // Both must end in the two-byte form.
  for (const char* text : {"701,Caf\xc3\xa9 au lait,1,100.00,LS\r\n", "701,Caf\xe9 au lait,1,100.00,LS\r\n"}) {
    const PhaseFile r = ReadPhaseFile(text, 'C', false, layout("P00D00Q00A00U00"));
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].phase, "701");
    EXPECT_EQ(r.rows[0].description, "Caf\xc3\xa9 au lait");
    EXPECT_EQ(r.rows[0].quantity.toString(), "1.00");
    EXPECT_EQ(r.rows[0].amount.toString(), "100.00");
    EXPECT_EQ(r.rows[0].unitName, "LS");
  }
}

// Without an error pointer the conversion must succeed; with one it must fail, and the message is
// handed back through it.
PhaseRow convert(std::vector<std::string> values, const char* code, std::string* error = nullptr) {
  PhaseRow r;
  std::string e;
  EXPECT_EQ(ConvertPhaseFields(values, layout(code), r, e), error == nullptr) << e;
  if (error) *error = e;
  return r;
}

// The amount loses its dollar sign and comma, the account goes to capitals, the phase keeps its
// leading blanks, and the unit price is rounded to four decimals, 12.34567 to 12.3457. The text of
// the N field goes nowhere.
TEST(PhaseLine, ConvertsTextsAndNumbers) {
  const PhaseRow r = convert({"  7", "A description of forty-five characters in all", "$1,250.00", "pieces123",
                              "5000-12 ab", "12.34567", "2.5", "ignored"},
                             "P10D60A15U15G15p15Q15N05");
  EXPECT_EQ(r.phase, "  7");
  EXPECT_EQ(r.description.size(), 45u);
  EXPECT_EQ(r.amount.toString(), "1250.00");
  EXPECT_EQ(r.unitName, "pieces123");
  EXPECT_EQ(r.glAccount, "5000-12 AB");
  EXPECT_EQ(r.unitPrice.toString(), "12.3457");
  EXPECT_EQ(r.quantity.toString(), "2.50");
}

TEST(PhaseLine, NumbersThatDoNotReadOrFitAreRefusedByField) {
  struct Case {
    const char* value;
    const char* code;
    const char* error;
  } cases[] = {
      {"12x", "A00", "field 1 (Contract Amount)"},
      {"1.2.3", "Q00", "field 1 (Quantity)"},
      {"1000", "R00", "field 1 (Retainage Percent): 1000 is too large"},
      {"99999999999999", "A00", "too large"},
      {"--1", "A00", "not a number"},
      {"abc", "p00", "field 1 (Unit Price)"},
  };
  for (const auto& c : cases) {
    std::string e;
    convert({c.value}, c.code, &e);
    EXPECT_NE(e.find(c.error), std::string::npos) << c.value << ": " << e;
  }
  EXPECT_EQ(convert({"-12.5"}, "A00").amount.toString(), "-12.50");
  // An empty text counts as zero and is not an error.
  EXPECT_EQ(convert({""}, "A00").amount.toString(), "0.00");
}

// Zero stands for a missing figure. 500 / 10 gives the price 50.0000, 4 x 12.5 the amount 50.00,
// and 10 / 3 the quantity 3.33. With three figures present nothing is touched, even though 10 x 5
// is not 70.
TEST(PhaseFigures, TheMissingFigureIsDerivedInOrder) {
  struct Case {
    const char *quantity, *amount, *price;
    const char *q, *a, *p;
  } cases[] = {
      {"10", "500", "0", "10", "500", "50.0000"},
      {"4", "0", "12.5", "4", "50.00", "12.5"},
      {"0", "10", "3", "3.33", "10", "3"},
      {"10", "70", "5", "10", "70", "5"},  // all three as read
      {"10", "0", "0", "10", "0", "0"},    // two missing: nothing
  };
  for (const auto& c : cases) {
    PhaseRow r;
    rt::Decimal::parse(c.quantity, r.quantity);
    rt::Decimal::parse(c.amount, r.amount);
    rt::Decimal::parse(c.price, r.unitPrice);
    DerivePhaseFigures(r);
    EXPECT_EQ(r.quantity.toString(), c.q) << c.quantity << "/" << c.amount << "/" << c.price;
    EXPECT_EQ(r.amount.toString(), c.a) << c.quantity << "/" << c.amount << "/" << c.price;
    EXPECT_EQ(r.unitPrice.toString(), c.p) << c.quantity << "/" << c.amount << "/" << c.price;
  }
}

// The header flag drops the first line even when it is blank; dropping the first line with text
// instead would lose phase "1" in the blank header case. Lines that are empty or hold only blanks
// give no row. The line of over 3,000 characters must stay one line, or "8" would not be the
// second phase.
TEST(PhaseFile, ReadsAnyLineEndsHeadersAndBlankLines) {
  const auto f = layout("P00D00");
  struct Case {
    const char* name;
    std::string text;
    bool header;
    std::vector<std::string> phases;
  } cases[] = {
      {"CR LF", "1,a\r\n2,b\r\n", false, {"1", "2"}},
      {"LF", "1,a\n2,b", false, {"1", "2"}},
      {"mixed", "1,a\n2,b\r\n3,c", false, {"1", "2", "3"}},
      {"blank header skipped", "\r\n1,a\r\n", true, {"1"}},
      {"header", "Phase,Desc\n\n1,a\n  \n2,b\n", true, {"1", "2"}},
      {"long line", "9," + std::string(3000, 'x') + "\n8,y", false, {"9", "8"}},
      {"empty", "", true, {}},
  };
  for (const auto& c : cases) {
    const PhaseFile r = ReadPhaseFile(c.text, 'C', c.header, f);
    EXPECT_TRUE(r.error.empty()) << c.name << ": " << r.error;
    std::vector<std::string> phases;
    for (const auto& row : r.rows) phases.push_back(row.phase);
    EXPECT_EQ(phases, c.phases) << c.name;
  }
  EXPECT_EQ(ReadPhaseFile("9," + std::string(3000, 'x'), 'C', false, f).rows[0].description.size(), 60u);
}

// A file saved by a Windows program holds Windows-1252: it is stored as the
// text it shows, and a description is cut at 60 characters, never inside one.
TEST(PhaseFile, AWindows1252FileIsStoredAsTheTextItShows) {
  const PhaseFile r = ReadPhaseFile("1,Caf\xe9 \x93North\x94\r\n2,\x80 " + std::string(70, '\xe9') + "\r\n", 'C', false,
                                    layout("P00D00"));
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].description, "Caf\xc3\xa9 \xe2\x80\x9cNorth\xe2\x80\x9d");
  // The euro sign and the blank are two characters, so 58 of the 70 accented letters fit: 60
  // characters, but 120 bytes.
  std::string sixty = "\xe2\x82\xac ";
  for (int i = 0; i < 58; ++i) sixty += "\xc3\xa9";
  EXPECT_EQ(r.rows[1].description, sixty);
  // Byte 81 has no character in Windows-1252 and is not valid UTF-8 here, so neither reading
  // works. The good first line is given up with it.
  const PhaseFile bad = ReadPhaseFile("1,a\n2,b\x81\n", 'C', false, layout("P00D00"));
  EXPECT_TRUE(bad.rows.empty());
  EXPECT_EQ(bad.error,
            "Line 2 holds bytes that are not text: this is not a text file (files are read as UTF-8, UTF-16 with its "
            "byte-order mark, or Windows-1252)");
}

// A file saved as "Unicode" by a Windows program is UTF-16 with its mark:
// read as the same text.
TEST(PhaseFile, AUtf16FileIsReadAsItsText) {
  auto utf16 = [](const std::string& ascii, bool big) {
    std::string out = big ? "\xfe\xff" : "\xff\xfe";
    // The braces build a string of exactly two bytes, which keeps the zero byte; it comes first in
    // big-endian order.
    for (char c : ascii) out += big ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  for (bool big : {false, true}) {
    const PhaseFile r = ReadPhaseFile(utf16("Phase,Desc\r\n100,Site work\r\n200,Framing\r\n", big), 'C', true,
                                      layout("P00D00"));
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.rows.size(), 2u) << big;
    EXPECT_EQ(r.rows[0].phase, "100");
    EXPECT_EQ(r.rows[1].description, "Framing");
  }
}

TEST(PhaseFile, ABadLineStopsWithItsNumberAndNoRows) {
  const PhaseFile r = ReadPhaseFile("Header\n1,10\n\n2,ten\n3,30\n", 'C', true, layout("P00A00"));
  EXPECT_TRUE(r.rows.empty());
  EXPECT_EQ(r.error, "Line 4, field 2 (Contract Amount): \"ten\" is not a number");
  const PhaseFile u = ReadPhaseFile("1,\"open\n", 'C', false, layout("P00D00"));
  EXPECT_EQ(u.error, "Line 1, field 2 (Description): the quoted field has no closing quote");
}

TEST(PhaseFile, ABinaryFileOrMorePhasesThanTheNumberingHoldsIsRefusedWhole) {
  using namespace std::string_literals;
  // The s suffix keeps the full length; a plain literal would be taken as ending at the zero byte.
  const PhaseFile bin = ReadPhaseFile("1,First\n2,Sec\0ond\n3,Third\n"s, 'C', false, layout("P00D00"));
  EXPECT_TRUE(bin.rows.empty());
  EXPECT_EQ(bin.error,
            "Line 2 holds bytes that are not text: this is not a text file (files are read as UTF-8, UTF-16 with its "
            "byte-order mark, or Windows-1252)");
  std::string most, tooMany;
  // Exactly kMostPhases lines must pass and one more must be refused, which covers both sides of
  // the limit.
  for (std::size_t k = 1; k <= kMostPhases; ++k) most += std::to_string(k) + "\n";
  tooMany = most + "32768\n";
  EXPECT_EQ(ReadPhaseFile(most, 'C', false, layout("P00")).rows.size(), kMostPhases);
  const PhaseFile over = ReadPhaseFile(tooMany, 'C', false, layout("P00"));
  EXPECT_TRUE(over.rows.empty());
  EXPECT_EQ(over.error, "The file holds 32768 phases; a job's phases are numbered up to 32767, so no more can be imported");
}

}  // namespace
