/*
 * Checks how rt::Picture lays values out as text under a picture string and reads such text back.
 * Two tables, worked number cases and a list of layout pictures, feed several tests, so a row
 * added to either is tried in more than one way. The same value is sent through FORMAT, a kept
 * Picture, formatTo appending to a buffer and layFigure writing into a caller's room, and their
 * texts must agree. Tests that read two-digit or missing years back first fix today's date through
 * the clock hook and take the hook off afterwards.
 */
#include "rt/Picture.h"
#include "rt/PictureFigure.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rt/DateTime.h"
#include "rt/Strings.h"

namespace {

// A bad literal is reported with its text, but the test carries on with whatever parse left in d.
// ASSERT_TRUE cannot be used here, since gtest's fatal assertions return without a value and this
// function returns one.
rt::Decimal dec(const char* s) {
  rt::Decimal d;
  EXPECT_TRUE(rt::Decimal::parse(s, d)) << s;
  return d;
}

// Values are held as decimal text, not as numbers, so that one row can be tried as a Decimal, as a
// REAL and, when it is whole, as a LONG without first losing digits in a double.
struct NumberCase {
  const char* picture;
  std::vector<std::pair<const char*, const char*>> values;  // value, text
};

// Every number picture the layouts and reports name, with the values that
// show its parts: width, grouping, decimals and rounding, sign placement,
// blank zero, fill and currency text.
const std::vector<NumberCase> kNumberCases = {
    {"@n3", {{"7", "  7"}, {"100", "100"}, {"0", "  0"}, {"-5", "  5"}}},
    {"@n14.2", {{"1234.5", "      1,234.50"}, {"-1234.5", "      1,234.50"}, {"0", "          0.00"}, {"1234567890.125", "1,234,567,890.13"}}},
    {"@n-21.2", {{"-1234567.891", "        -1,234,567.89"}, {"0.005", "                 0.01"}, {"-0.004", "                 0.00"}}},
    {"@n-20.4", {{"-12.34567", "            -12.3457"}, {"1234.00005", "          1,234.0001"}}},
    {"@n13", {{"1234567", "    1,234,567"}, {"-42", "           42"}}},
    {"@n-11.4", {{"-3.14159", "    -3.1416"}, {"0", "     0.0000"}}},
    {"@n6", {{"123456", "123,456"}, {"1234", " 1,234"}}},
    {"@n12.2", {{"99999.995", "  100,000.00"}}},
    {"@n11.4b", {{"0", "           "}, {"0.00004", "           "}, {"0.00005", "     0.0001"}}},
    {"@n10.2", {{"1234.5", "  1,234.50"}}},
    {"@n-18.2", {{"-987654321.5", "   -987,654,321.50"}}},
    {"@N-15.2", {{"-1234.5", "      -1,234.50"}, {"1234.5", "       1,234.50"}, {"0", "           0.00"}}},
    {"@n_5", {{"12345", "12345"}, {"42", "   42"}}},
    {"@n18.2b", {{"0", "                  "}, {"1000000", "      1,000,000.00"}}},
    {"@n-17.2", {{"-0.5", "            -0.50"}}},
    {"@n4~%~", {{"25", "  25%"}, {"100", " 100%"}}},
    {"@n10.3", {{"1.0005", "     1.001"}}},
    {"@n-7.2", {{"-99.999", "-100.00"}}},
    {"@N15.2B", {{"0", "               "}, {"15.25", "          15.25"}}},
    {"@n_6", {{"123456", "123456"}}},
    {"@n6_", {{"123456", "123 456"}, {"1234", " 1 234"}}},
    {"@n5.2", {{"9.995", "10.00"}}},
    {"@n3b", {{"0", "   "}, {"12", " 12"}}},
    {"@n13_", {{"1234567890", "1 234 567 890"}}},
    {"@n11.2~%~b", {{"12.5", "      12.50%"}, {"0", "            "}}},
    {"@n-21.2b", {{"0", "                     "}, {"-1", "                -1.00"}}},
    {"@n_8b", {{"0", "        "}, {"1234", "    1234"}}},
    {"@n_10", {{"1234567890", "1234567890"}}},
    {"@n9.3", {{"-1.2345", "    1.235"}}},
    {"@n20", {{"1250", "               1,250"}, {"1", "                   1"}}},
    {"@n-7.1~%~b", {{"-12.25", "  -12.3%"}, {"0", "        "}}},
    {"@N6.3B", {{"1.5", " 1.500"}, {"0", "      "}}},
    {"@N-18.2B", {{"-1234.5", "         -1,234.50"}}},
    {"@N6_.3B", {{"1234.5", "1 234.500"}}},
    {"@N12_.2B", {{"1234567.5", "1 234 567.50"}}},
    {"@N-8.2~%~", {{"-45.125", "  -45.13%"}}},
    {"@N-19_.2B", {{"-1234567.5", "      -1 234 567.50"}}},
    {"@N-18.4", {{"-1.23456789", "           -1.2346"}}},
    {"@N18.4B", {{"0.00005", "            0.0001"}}},
    {"@N21.2", {{"12345678901234567.89", "12,345,678,901,234,567.89"}}},
    {"n-15.2", {{"-1234.5", "      -1,234.50"}, {"0", "           0.00"}, {"1234567.125", "   1,234,567.13"}}},
    {"n-10.2~%~", {{"-12.5", "    -12.50%"}, {"133.333", "    133.33%"}}},
    {"n-10.1", {{"-7.25", "      -7.3"}}},
    {"n-4", {{"-100", "-100"}, {"99", "  99"}}},
    {"N3", {{"7", "  7"}, {"55", " 55"}}},
    {"N4", {{"1234", "1,234"}, {"12345", "12,345"}}},
    {"n-4.0", {{"-12.5", " -13"}}},
    {"n6~%~", {{"50", "    50%"}}},
    {"n-5~%~", {{"-10", "  -10%"}}},
    {"n5.1~%~", {{"12.5", " 12.5%"}}},
    {"n-15.1", {{"-1.05", "           -1.1"}}},
    {"n_4b", {{"12", "  12"}, {"0", "    "}}},
    {"n13b", {{"0", "             "}, {"5", "            5"}}},
    {"n-18B", {{"0", "                  "}, {"-18", "               -18"}}},
    {"n-18.5B", {{"-1.000005", "          -1.00001"}}},
    {"n-16.3B", {{"0", "                "}}},
    {"n_13", {{"1234567890123", "1234567890123"}}},
    {"n$15.2", {{"1250", "       $1,250.00"}}},
    {"n$19.2", {{"-1250.5", "           $1,250.50"}}},
    {"n$21.2", {{"1234567.891", "         $1,234,567.89"}}},
    {"n-20.2", {{"-0.01", "               -0.01"}}},
    {"n-10_.2~%~", {{"-1234.5", " -1 234.50%"}}},
    {"N-5.~%~", {{"12", "   12%"}}},
    {"n-7~%~b", {{"0", "        "}, {"-7", "     -7%"}}},
    {"n3~%~", {{"10", " 10%"}}},
    {"N04", {{"12", "0012"}, {"10000", "10000"}}},
    {"N02", {{"7", "07"}}},
    {"N08", {{"123", "00000123"}}},
    {"n03", {{"5", "005"}}},
    {"@n", {{"1234.5", "1,235"}}},
    {"@N$(12.2)", {{"-1234.5", "  $(1,234.50)"}, {"1234.5", "   $1,234.50 "}}},
    {"@n12.2-", {{"-1234.5", "   1,234.50-"}, {"1234.5", "   1,234.50 "}}},
    {"@n-$12.2", {{"-5", "       -$5.00"}}},
    {"@n*10.2", {{"12.5", "*****12.50"}}},
    {"@n-010", {{"-42", "-000000042"}, {"42", "0000000042"}}},
    {"@n12.`2", {{"1234567.5", "1.234.567,50"}}},
    {"@n12_'2~ F~", {{"1234.5", "    1 234,50 F"}}},
    {"@n~kr~12.2", {{"1750.25", "    kr1,750.25"}}},
};

// Every picture the layouts and reports name: each one reads, shows a value in
// its width and reads that text back.
const char* const kLayoutPictures[] = {
    "@d", "D01", "d01b", "@d02", "d1", "D14B", "@d17", "d1b",
    "n", "@N-10", "n-10.1", "n-10.1b", "@n-10.2", "N-10.2~%~", "n-10.2~%~b", "@n-10_.2~%~",
    "n-10b", "N-10~%~", "@n-11.2", "n-11.4", "n-12.2", "@N-12.2~%~", "n-13", "n-13.1",
    "@n-13.2", "N-13B", "n-14.2", "@n-14.2b", "n-15", "N-15.0", "@n-15.1", "n-15.2",
    "n-15.2b", "@N-15.2~%~", "n-15~%~", "n-16.1", "@n-16.1b", "N-16.2", "n-16.3", "@n-16.3b",
    "n-17.2", "N-17.2B", "@n-18.2", "n-18.2b", "n-18.2~%~", "@N-18.4", "n-18.5", "n-18.5b",
    "@n-18b", "N-19.2", "n-19.2b", "@n-19_.2b", "n-20.2", "N-20.4", "@n-21.2", "n-21.2b",
    "n-4", "@N-4.0", "n-4b", "n-5.0~%~", "@n-5.~%~", "N-5~%~", "n-6", "@n-6.1",
    "n-6.1~%~", "N-7.1", "@n-7.1~%~", "n-7.1~%~b", "n-7.2", "@N-7~%~B", "n-8.2~%~", "n-9.1~%~",
    "@n-9.4", "N-9.4~%~B", "n03", "@n04", "n08", "N10.1", "@n10.1b", "n10.2",
    "n10.2b", "@N10.3", "n11.2~%~b", "n11.4b", "@n12.2", "N12.2B", "n12_.2b", "@n13",
    "n13.2", "N13_", "@n13b", "n14", "n14.1", "@N14.1B", "n14.2", "n14.2b",
    "@n15.2", "N15.2B", "n16.2", "@n18.2", "n18.2b", "N18.4B", "@n2", "n20",
    "n21.2", "@N3", "n3b", "n3~%~", "@n4", "N4~%~", "n5.1~%~", "@n5.2",
    "n6", "N6.1~%~", "@n6.2", "n6.3b", "n6_", "@N6_.3B", "n6~%~", "n7",
    "@n7.2", "N7.2~%~B", "n8.2~%~", "@n9.3", "n_10", "N_10B", "@n_13", "n_13b",
    "n_4b", "@N_5", "n_5b", "n_6", "@n_6b", "N_8", "n_8b", "@s",
    "s1", "S10", "@s100", "s11", "s12", "@S120", "s14", "s15",
    "@s2", "S20", "s200", "@s21", "s24", "S25", "@s255", "s3",
    "s30", "@S35", "s40", "s47", "@s5", "S50", "s56", "@s6",
    "s60", "S70", "@s8", "s80", "s9", "@T", "t1", "t2",
    "@t3", "T7", "n$15.2", "@n$19.2", "n$21.2",
};

// Runs one fixed value per kind through each listed picture and checks two properties, the width
// of the text and that it reads back. No expected text is written down for these pictures, so
// adding one to the list needs no further work here as long as it is a number, date, time or text
// picture.
TEST(Picture, EveryLayoutPictureShowsAndReadsBack) {
  // Negative and with four decimals, so that sign handling and rounding both show. Under "@n12.2"
  // it gives 1,234.57 without a sign, and under "n-12.2" it gives -1,234.57.
  const rt::Decimal amount = dec("-1234.5678");
  // Day and month are single digits, and the year can be told apart from both, so a picture that
  // swaps the parts or drops a padding zero does not read back as the same day.
  const rt::Date day = rt::dateFromParts(1999, 1, 5);
  // Two-digit years read back in the window around a fixed today.
  rt::setClockHook([] { return rt::ClockReading{rt::dateFromParts(2026, 12, 16), rt::makeTime(9, 0)}; });
  for (const char* pic : kLayoutPictures) {
    const rt::Picture p(pic);
    ASSERT_TRUE(p.valid()) << pic;
    const auto& s = p.spec();
    switch (p.kind()) {
      case rt::Picture::Kind::Number: {
        const std::string shown = p.format(amount);
        // The size in a picture does not count its currency text, which is added on either side.
        // "n-10.2~%~" is 10 places plus one for the percent sign, so 11.
        const int width = s.size + s.curLeadLen + s.curTrailLen;
        // At least the width, not exactly the width: a figure too large for its picture comes out
        // whole and is not cut. In "@N3" this amount shows as 1,235, five characters in three
        // places.
        EXPECT_GE(static_cast<int>(shown.size()), width) << pic;
        const rt::Decimal v = amount.rescaled(s.places);
        // The text holds only what the picture shows, so the value to expect is the rounded one. A
        // picture with neither a lead nor a trail sign writes no minus, and the sign is therefore
        // gone from what reads back.
        EXPECT_EQ(p.deformat(shown), (s.signLead || s.signTrail) ? v : v.abs()) << pic << " '" << shown << "'";
        // Zero is short enough to be padded to the exact width, unlike the amount above. A width
        // of 0 means the picture names no size, so there is no length to hold it to.
        const std::string zero = p.format(rt::Decimal());
        if (width > 0) {
          EXPECT_EQ(zero.size(), static_cast<std::size_t>(width)) << pic;
        }
        // Tested in both directions: a blank-zero picture must give nothing but blanks, and a
        // picture without that flag must still show a 0.
        EXPECT_EQ(rt::CLIP(zero).empty(), s.blankZero) << pic;
        break;
      }
      case rt::Picture::Kind::Date: {
        const std::string shown = p.format(static_cast<long long>(day));
        EXPECT_FALSE(shown.empty()) << pic;
        // Styles 13 to 16 show month and year without a day, such as 1/99. The day cannot come
        // back from that text, so reading gives the first of the month.
        const bool monthOnly = s.style >= 13 && s.style <= 16;
        EXPECT_EQ(p.deformat(shown), rt::Decimal(monthOnly ? rt::dateFromParts(1999, 1, 1) : day)) << pic << " '" << shown << "'";
        // Day number 0 means no date, and its text is empty even when the picture has no blank
        // flag.
        EXPECT_EQ(p.format(0LL), "") << pic;
        break;
      }
      case rt::Picture::Kind::Time: {
        // Whole minutes on purpose. Pictures such as "t1" leave the seconds out, so a time with
        // seconds would not read back equal.
        const rt::Time t = rt::makeTime(16, 45);
        const std::string shown = p.format(static_cast<long long>(t));
        EXPECT_EQ(p.deformat(shown), rt::Decimal(t)) << pic << " '" << shown << "'";
        break;
      }
      case rt::Picture::Kind::Text:
        // Text is padded with blanks to the picture's size. "@s" names no size and leaves the text
        // as it is, hence one character for "x".
        EXPECT_EQ(p.formatText("x").size(), s.size > 0 ? static_cast<std::size_t>(s.size) : 1u) << pic;
        break;
      // The list is meant to hold the four kinds above only. A picture that parses as some other
      // kind, for instance after a slip in the list, fails here and does not pass unchecked.
      default:
        ADD_FAILURE() << pic;
    }
  }
  // The hook stays in force until it is replaced, so it is taken off here to keep the fixed day
  // from reaching the tests that run later.
  rt::setClockHook(nullptr);
}

// FORMAT and DEFORMAT given a picture's text keep the last pictures parsed:
// many pictures in turn, more than are kept, still each format as a kept
// rt::Picture does.
TEST(Picture, PicturesGivenAsTextFormatAsKeptPicturesDo) {
  // Thirteen pictures of mixed kinds. If fewer are kept, some are dropped on the way round, and a
  // mix of kinds makes a wrong match visible: a date picture's result could hardly pass for a
  // number's.
  const char* const pictures[] = {"@n-15.2", "@n12.2", "@d1", "@d2", "@s10", "@n$10.2", "@n-12",
                                  "@n15.4", "@t1", "@p###-##p", "@n010", "@n-14.2b", "@s3"};
  const rt::Decimal value = rt::Decimal::fromRaw(-1234567, 2);  // -12,345.67
  // From the second round on, a picture is asked for after the twelve others have been used. One
  // that was dropped meanwhile has to be parsed again and one still kept has to be found, and both
  // must give the same text as in the first round.
  for (int round = 0; round < 3; ++round)
    for (const char* p : pictures) {
      SCOPED_TRACE(p);
      const rt::Picture kept(p);
      EXPECT_EQ(rt::FORMAT(value, p), kept.format(value));
      // This integer has a meaning for date pictures as well as for numbers: it lies 9,123 days
      // after 72326, which is 5 January 1999, so "@d2" shows a day in December 2023 and not an
      // empty text that would prove little.
      EXPECT_EQ(rt::FORMAT(81449LL, p), kept.format(81449LL));
      EXPECT_EQ(rt::FORMAT(std::string_view("AB12"), p), kept.formatText("AB12"));
      EXPECT_EQ(rt::DEFORMAT(kept.format(value), p), kept.deformat(kept.format(value)));
    }
}

// Goes over the worked number cases in the forward direction, value to text. The test
// NumbersReadBackToTheRoundedValue takes the same rows the other way.
TEST(Picture, NumbersTable) {
  for (const auto& c : kNumberCases) {
    for (const auto& [value, text] : c.values) {
      const rt::Decimal v = dec(value);
      // The sign is decided after rounding. Under "@n-21.2" the value -0.004 becomes 0.00 with no
      // minus, while 0.005 rounds away from zero to 0.01. An unsigned picture drops the minus
      // altogether, so -5 in "@n3" is two blanks and a 5.
      EXPECT_EQ(rt::FORMAT(v, c.picture), text) << c.picture << " " << value;
      // REAL values round on their decimal text, so they agree with Decimal
      // wherever a double holds the value (15 digits).
      if (std::string(value).size() <= 16) {
        EXPECT_EQ(rt::FORMAT(v.toDouble(), c.picture), text) << c.picture << " " << value << " as REAL";
      }
      // Scale 0 means the text had no decimals, so turning it into an integer loses nothing. A row
      // such as 12.5 has scale 1 and is left out.
      if (v.scale() == 0) {
        EXPECT_EQ(rt::FORMAT(v.toInt(), c.picture), text) << c.picture << " " << value << " as LONG";
      }
    }
  }
}

// Figures past the usual lengths: many blanks in front, many decimals, a
// carry through every digit, more digits than a Decimal holds (a REAL),
// fill characters; each also appended to a text already there.
TEST(Picture, LongFiguresAndWidePadding) {
  // These long texts are built from counted parts, since a literal with dozens of zeros or blanks
  // could not be checked by eye.
  const std::string zeros31(31, '0');
  // 10 to the power of 60 with its group marks: a 1 and twenty groups of ",000", which makes 81
  // characters.
  const std::string millions60 = "1" + [] {
    std::string g;
    for (int i = 0; i < 20; ++i) g += ",000";
    return g;
  }();
  // Padding is the width less the figure. Under "@n-120.2" the value -9.999 carries through to
  // -10.00, one digit longer than it was; that is six characters, so 114 blanks go in front. A
  // layout that fixed the number of digits before rounding would be one place off.
  const struct {
    const char* picture;
    rt::Decimal value;
    std::string text;
  } cases[] = {
      {"@n-60.2", dec("-1234.5"), std::string(51, ' ') + "-1,234.50"},
      {"@n-120.2", dec("-9.999"), std::string(114, ' ') + "-10.00"},
      {"@n-70.31", dec("-9.999"), std::string(36, ' ') + "-9.999" + std::string(28, '0')},
      {"@n-70.31", dec("0.5"), std::string(37, ' ') + "0.5" + std::string(30, '0')},
      {"@n-40.20", dec("-9.99999999999999999999999"), std::string(16, ' ') + "-10.00000000000000000000"},
      {"@n*99.2", dec("-10"), std::string(94, '*') + "10.00"},
      {"@n-99", rt::Decimal(), std::string(98, ' ') + "0"},
  };
  for (const auto& c : cases) {
    const rt::Picture pic(c.picture);
    EXPECT_EQ(pic.format(c.value), c.text) << c.picture;
    // The buffer starts with a character of its own, so text that replaces the contents or pads
    // against the start of the buffer is told apart from text that is appended.
    std::string out = "x";
    pic.formatTo(out, c.value);
    EXPECT_EQ(out, "x" + c.text) << c.picture;
  }
  // A REAL may be far larger than the 31 digits a Decimal holds. Ten to the 70th is "10" and 23
  // groups of three zeros: twenty come from millions60 and three are written out. With one blank,
  // the minus and the decimals this fills the 99 places exactly.
  EXPECT_EQ(rt::Picture("@n-99.2").format(-1e70), " -10" + millions60.substr(1) + ",000,000,000.00");
  // The figure takes 113 characters, 81 for the whole part and 32 for the point and decimals, so
  // the 70 places are exceeded and no padding is added. A double does not hold 10 to the 60th
  // exactly; the clean zeros show that the digits come from its short decimal text.
  EXPECT_EQ(rt::Picture("@n-70.31").format(1e60), millions60 + "." + zeros31);
  // With an asterisk as fill the digits are not grouped: 35 asterisks, 61 digits and three
  // characters for the decimals make 99.
  EXPECT_EQ(rt::Picture("@n*99.2").format(1e60), std::string(35, '*') + "1" + std::string(60, '0') + ".00");
}

// Usual figures are rounded and laid out in 64-bit arithmetic, the others
// through their digit text: both give one text, across the edge between them
// (magnitude 2^62, 19 decimals, a scale-up past 64 bits), through a carry
// into a new group, blank zero after rounding, padding wider than usual,
// and integers at their limits; each also appended to a text already there.
TEST(Picture, FiguresEitherSideOfTheSixtyFourBitLayout) {
  // 2^62 is 4,611,686,018,427,387,904. Taken as a raw value with two decimals it shows as
  // 46,116,860,184,273,879.04, and one less ends in .03, so the two rows differ in the last digit
  // alone while they sit on either side of the edge.
  const __int128 edge = static_cast<__int128>(1) << 62;
  // Some rows cross the edge by scale and not by size. 0.5 is written with 19 and then with 20
  // decimals and must round to 1 both times. Under "@n-45.19" even 1 becomes 10^19 when scaled up,
  // more than a signed 64-bit integer holds.
  const struct {
    const char* picture;
    rt::Decimal value;
    const char* text;
  } cases[] = {
      {"@n-30.2", rt::Decimal::fromRaw(edge - 1, 2), "     46,116,860,184,273,879.03"},
      {"@n-30.2", rt::Decimal::fromRaw(edge, 2), "     46,116,860,184,273,879.04"},
      {"@n-30.2", rt::Decimal::fromRaw(-(edge - 1), 2), "    -46,116,860,184,273,879.03"},
      {"@n-30.2", rt::Decimal::fromRaw(-edge, 2), "    -46,116,860,184,273,879.04"},
      {"@n-30", dec("0.5000000000000000000"), "                             1"},
      {"@n-30", dec("0.50000000000000000000"), "                             1"},
      {"@n-30", dec("0.49999999999999999999"), "                             0"},
      {"@n-30", dec("-0.50000000000000000000"), "                            -1"},
      {"@n-45.19", dec("1.5"), "                        1.5000000000000000000"},
      {"@n-45.19", dec("2"), "                        2.0000000000000000000"},
      {"@n-45.19", dec("-1"), "                       -1.0000000000000000000"},
      {"@n-12.2", dec("999999.995"), "1,000,000.00"},
      {"@n-8.2b", dec("-0.004"), "        "},
      {"@n-50.2", dec("-1.5"), "                                             -1.50"},
      {"@n(~EUR ~12.2)", dec("-1234.5"), "  (EUR 1,234.50)"},
      {"@n-4", dec("-0.5"), "  -1"},
      {"@n-4", dec("-0.49"), "   0"},
      {"@n*12.1", dec("12345.678"), "*****12345.7"},
      {"@n012", dec("12345.678"), "000000012346"},
  };
  for (const auto& c : cases) {
    const rt::Picture pic(c.picture);
    EXPECT_EQ(pic.format(c.value), c.text) << c.picture << " " << c.value.toString();
    std::string out = "x";
    pic.formatTo(out, c.value);
    EXPECT_EQ(out, std::string("x") + c.text) << c.picture << " " << c.value.toString();
  }
  const rt::Picture whole("@n-30");
  // The lowest long long has no positive counterpart in its type, so negating it to get at the
  // digits would overflow. Its magnitude, one more than that of the highest value, must still come
  // out in full.
  EXPECT_EQ(whole.format(std::numeric_limits<long long>::min()), "    -9,223,372,036,854,775,808");
  EXPECT_EQ(whole.format(std::numeric_limits<long long>::max()), "     9,223,372,036,854,775,807");
  std::string out = "x";
  whole.formatTo(out, std::numeric_limits<long long>::min() + 1);
  EXPECT_EQ(out, "x    -9,223,372,036,854,775,807");
}

// The sides of a figure in every order a picture writes them (a trail sign
// before or after the trail currency, a lead sign before the currency with a
// fill), the largest figure a picture's width holds and the next one, which
// comes out whole, and rounding half away from zero at each number of places;
// through FORMAT, a kept picture, formatTo appending, the report's room and,
// where a double holds the value, a REAL.
TEST(Picture, FigureSidesWidthsAndRoundingAtEachPlace) {
  // A sign place after the digits is kept for positive figures too, as a blank, so that columns
  // line up: "@n12.2$-" ends in "$-" for a negative and in "$ " for a positive. Brackets do the
  // same, and -0.004 under "@n(8.2)" rounds to zero and loses both of them.
  const struct {
    const char* picture;
    const char* value;
    const char* text;
  } cases[] = {
      {"@n12.2$-", "-1234.5", "   1,234.50$-"},
      {"@n12.2$-", "1234.5", "   1,234.50$ "},
      {"@n12.2-$", "-1234.5", "   1,234.50-$"},
      {"@n12.2-$", "1234.5", "   1,234.50 $"},
      {"@n($12.2)", "-1234.5", "  ($1,234.50)"},
      {"@n($12.2)", "1234.5", "   $1,234.50 "},
      {"@n(8.2)", "-0.004", "   0.00 "},
      {"@n(8.2)", "-0.005", "  (0.01)"},
      {"@n-$*10.2", "-12.5", "-$****12.50"},
      {"@n-$*10.2", "12.5", "$*****12.50"},
      {"@n$-*10.2", "-12.5", "$-****12.50"},
      {"@n$10.2b", "0", "           "},
      {"@n$10.2b", "-0.001", "           "},
      {"@n-7.2", "-999.99", "-999.99"},
      {"@n-7.2", "-1000", "-1,000.00"},
      {"@n-7.2", "999.99", " 999.99"},
      {"@n-7.2", "9999.99", "9,999.99"},
      {"@n-7.2", "-999.995", "-1,000.00"},
      {"@n3", "999", "999"},
      {"@n3", "1000", "1,000"},
      {"@n_4", "9999", "9999"},
      {"@n_4", "10000", "10000"},
      {"@n04", "9999", "9999"},
      {"@n-04", "-999", "-999"},
      {"@n-04", "-1000", "-1000"},
      {"@n-6", "2.5", "     3"},
      {"@n-6", "-2.5", "    -3"},
      {"@n-6", "-0.49", "     0"},
      {"@n-8.1", "0.05", "     0.1"},
      {"@n-8.1", "-0.05", "    -0.1"},
      {"@n-8.1", "0.04999", "     0.0"},
      {"@n-8.2", "-0.005", "   -0.01"},
      {"@n-8.2", "1.995", "    2.00"},
      {"@n-8.3", "0.0005", "   0.001"},
      {"@n-8.3", "-9.9995", " -10.000"},
      {"@n-10.4", "-0.00005", "   -0.0001"},
      {"@n-12.5", "0.000005", "     0.00001"},
      {"@n-14.6", "-1.0000005", "     -1.000001"},
      {"@n-30.2", "-12345678901234567890.125", "-12,345,678,901,234,567,890.13"},
      {"@N$(12.2)", "-1234567890123456789.5", "$(1,234,567,890,123,456,789.50)"},
      {"@n12.2$-", "-1234567890123456789.5", "1,234,567,890,123,456,789.50$-"},
  };
  // One room serves all the rows. The view that layFigure hands back points into it, so a text has
  // to be compared before the next figure is laid out.
  char room[rt::kFigureRoom];
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + c.value);
    const rt::Picture p(c.picture);
    const rt::Decimal v = dec(c.value);
    EXPECT_EQ(rt::FORMAT(v, c.picture), c.text);
    EXPECT_EQ(p.format(v), c.text);
    std::string out = "x";
    p.formatTo(out, v);
    EXPECT_EQ(out, std::string("x") + c.text);
    std::string_view laid;
    // layFigure may decline, as for figures past the 64-bit layout, and then laid holds no text to
    // compare. Which figures it has to take is settled in the test
    // FiguresLaidOutInRoomAreTheTextsFormatToAppends.
    if (rt::layFigure(p, v, room, laid)) {
      EXPECT_EQ(laid, c.text);
    }
    // Up to 16 characters, sign and point included, keeps the rows to what a double can hold. The
    // row with -12345678901234567890.125 is skipped, because its digits would already differ
    // before any formatting.
    if (std::string(c.value).size() <= 16) {
      EXPECT_EQ(p.format(v.toDouble()), c.text) << "as REAL";
    }
  }
}

TEST(Picture, NumbersReadBackToTheRoundedValue) {
  for (const auto& c : kNumberCases) {
    // The spec is parsed directly because the expected value depends on the picture's own places,
    // sign and blank-zero flag, not on anything written in the table.
    rt::Picture::Spec s;
    ASSERT_TRUE(rt::Picture::parse(c.picture, s)) << c.picture;
    const bool signed_ = s.signLead || s.signTrail;
    for (const auto& [value, text] : c.values) {
      const rt::Decimal v = dec(value).rescaled(s.places);
      // The check comes after rounding, since that is when blank zero applies: 0.00004 under
      // "@n11.4b" rounds to 0.0000 and shows as blanks. Blank text must read back as zero.
      if (v.isZero() && s.blankZero) {
        EXPECT_TRUE(rt::DEFORMAT(text, c.picture).isZero()) << c.picture;
        continue;
      }
      const rt::Decimal expect = signed_ ? v : v.abs();
      EXPECT_EQ(rt::DEFORMAT(text, c.picture), expect) << c.picture << " '" << text << "'";
    }
  }
}

// Whole phrases put together the way a report does it, so the blanks a picture leaves in front
// matter here as much as the digits do.
TEST(Picture, ExamplesFromTheReports) {
  // A negative variance in an export column, left-aligned and clipped.
  EXPECT_EQ(rt::CLIP(rt::LEFT(rt::FORMAT(dec("-1234.5"), "n-15.2"))), "-1,234.50");
  // Progress percent: two blanks and the digit.
  EXPECT_EQ(rt::FORMAT(7, "N3") + "% Completed", "  7% Completed");
  // Burden text keeps the picture's blank: "( 12.5%)".
  EXPECT_EQ("(" + rt::FORMAT(dec("12.5"), "n5.1~%~") + ")", "( 12.5%)");
  // Record counts show their thousands separator.
  EXPECT_EQ(rt::CLIP(rt::LEFT(rt::FORMAT(1250, "@n20"))) + " Records", "1,250 Records");
  // Page numbers of page files: four digits, more when the number needs them.
  EXPECT_EQ(rt::FORMAT(12, "N04"), "0012");
  // The width is the least number of characters, not a limit. A fifth digit makes the text longer
  // and does not push a digit out.
  EXPECT_EQ(rt::FORMAT(10000, "N04"), "10000");
  // An amount typed with a currency sign and separators.
  EXPECT_EQ(rt::DEFORMAT("$1,250.00", "n$15.2"), dec("1250.00"));
  // Brackets and a minus after the digits both mean a negative amount when read back, just as they
  // do when shown.
  EXPECT_EQ(rt::DEFORMAT("(1,250.00)", "@n(15.2)"), dec("-1250.00"));
  EXPECT_EQ(rt::DEFORMAT("1,250.00-", "@n15.2-"), dec("-1250.00"));
  // The backquote in the picture swaps the two marks: points separate the groups and the comma
  // starts the decimals. Read the usual way, this text would have three marks in the wrong places.
  EXPECT_EQ(rt::DEFORMAT("1.234.567,50", "@n12.`2"), dec("1234567.50"));
}

TEST(Picture, GroupingMarksThatLookLikeSignsOrPoints) {
  // Found by fuzzing: each must read back as the value it shows.
  EXPECT_EQ(rt::FORMAT(dec("-1234567.5"), "@n-14-.2"), " -1-234-567.50");
  // Only the first '-' is the sign. The two that follow stand between groups of three digits and
  // have to be skipped.
  EXPECT_EQ(rt::DEFORMAT(" -1-234-567.50", "@n-14-.2"), dec("-1234567.50"));
  // With no '-' in front the value is positive, even though the grouping mark further on is the
  // same character.
  EXPECT_EQ(rt::DEFORMAT("1-234.00", "@n-10-.2"), dec("1234.00"));
  // Period grouping without decimals: every '.' groups.
  EXPECT_EQ(rt::FORMAT(21235, "@n-07."), "021.235");
  // The picture has no decimals, so the point has to be taken as a group mark. Taken as a decimal
  // point it would give 21.235, a thousandth of the value. The leading zero is fill and adds
  // nothing.
  EXPECT_EQ(rt::DEFORMAT("021.235", "@n-07."), rt::Decimal(21235));
  EXPECT_EQ(rt::DEFORMAT("-1.234%", "N-5.~%~"), rt::Decimal(-1234));
  // The same mark for grouping and decimals cannot be read back: no grouping.
  EXPECT_EQ(rt::FORMAT(dec("-3351161.5"), "@n-14..2"), "   -3351161.50");
}

// Two routes to a rounded figure: a Decimal is rounded on its exact digits, and a double on its
// short decimal text, so that both give what a person would work out from the number as written.
TEST(Picture, DecimalsAreExactAndDoublesRoundOnTheirText) {
  // 31 digits survive without a trip through floating point.
  EXPECT_EQ(rt::FORMAT(dec("123456789012345678901234567.8912"), "@n-45.4"),
            "     123,456,789,012,345,678,901,234,567.8912");
  EXPECT_EQ(rt::FORMAT(dec("0.125"), "@n4.2"), "0.13");
  EXPECT_EQ(rt::FORMAT(dec("-0.125"), "@n-5.2"), "-0.13");
  // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
  // 2.67. Rounding the decimal text gives 2.68, and 1.005 gives 1.01 on the next line for the same
  // reason.
  EXPECT_EQ(rt::FORMAT(2.675, "@n-10.2"), "      2.68");
  EXPECT_EQ(rt::FORMAT(1.005, "@n4.2"), "1.01");
  // A double has a negative zero, and its minus must not be shown. The two lines after this one
  // cover values whose usual short text has an exponent, which has to be written out as plain
  // digits.
  EXPECT_EQ(rt::FORMAT(-0.0, "@n-5.1"), "  0.0");
  EXPECT_EQ(rt::FORMAT(1e-7, "@n-8.4"), "  0.0000");
  EXPECT_EQ(rt::FORMAT(1e20, "@n_21"), "100000000000000000000");
  EXPECT_EQ(rt::FORMAT(LLONG_MIN, "@n-26"), "-9,223,372,036,854,775,808");
  // Not a number has no digits to lay out, so the result is empty text and not a padded field.
  EXPECT_EQ(rt::FORMAT(std::nan(""), "@n10.2"), "");
  EXPECT_EQ(rt::FORMAT(1e300, "@n-10.2").size(), 404u);  // 301 digits, 100 commas, decimals
  rt::Dec<15, 2> field = rt::Decimal(4550);
  EXPECT_EQ(rt::FORMAT(field, "@n-15.2"), "       4,550.00");
}

// Under a number picture, text is first read as a number and then laid out. Text that is no number
// counts as 0 and shows as such, without an error.
TEST(Picture, TextValuesWithNumberPictures) {
  EXPECT_EQ(rt::FORMAT("1234.5", "@n-10.2"), "  1,234.50");
  EXPECT_EQ(rt::FORMAT("junk", "@n5"), "    0");
  rt::FString<8> s = "42";
  EXPECT_EQ(rt::FORMAT(s, "@n_4"), "  42");
}

// Holds the clock at 16 December 2026, because two-digit years and entries without a year are
// resolved against today. gtest calls TearDown even when a fatal assertion ends a test early, so
// the fixed clock does not stay behind.
class PictureDates : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::setClockHook([] { return rt::ClockReading{rt::dateFromParts(2026, 12, 16), rt::makeTime(9, 0)}; });
  }
  void TearDown() override { rt::setClockHook(nullptr); }
};

TEST_F(PictureDates, DatePicturesTable) {
  const rt::Date d = rt::dateFromParts(1999, 1, 5);  // a Tuesday
  // Pins the day number itself. Dates pass through FORMAT and DEFORMAT as plain integers, so if
  // the count shifted, dateFromParts and the pictures could still agree with each other while a
  // stored number meant another day.
  ASSERT_EQ(d, 72326);
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"@d1", "1/05/99"},     {"@D1", "1/05/99"},     {"d1", "1/05/99"},      {"@d1b", "1/05/99"},
      {"@d01", "01/05/99"},   {"@D01B", "01/05/99"},  {"d01b", "01/05/99"},   {"@D", "1/05/99"},
      {"@d2", "1/05/1999"},   {"d02", "01/05/1999"},  {"@d3", "JAN 05,1999"}, {"@d4", "January 5, 1999"},
      {"@d5", "5/01/99"},     {"@d6", "5/01/1999"},   {"@d7", "5 JAN 99"},    {"@d8", "5 JAN 1999"},
      {"@d9", "99/01/05"},    {"@d10", "1999/01/05"}, {"@d11", "990105"},     {"@d12", "19990105"},
      {"@d13", "1/99"},       {"@d14", "1/1999"},     {"d14b", "1/1999"},     {"@d15", "99/01"},
      {"@d16", "1999/01"},    {"@d17", "1/5/1999"},   {"@d017", "01/05/1999"},
      {"@d18", "Tuesday, January 5, 1999"},           {"@d6-", "5-01-1999"},  {"@d10.", "1999.01.05"},
      {"@d2_", "1 05 1999"},  {"@d1b@", "1/05/99"},
  };
  for (const auto& [pic, text] : cases) {
    EXPECT_EQ(rt::FORMAT(d, pic), text) << pic;
    // Month-and-year pictures read back as the first of the month.
    const int style = rt::Picture(pic).spec().style;
    // Months shown without a day come back as the first of the month, here 1 January and not 5
    // January.
    const rt::Date back = style >= 13 && style <= 16 ? rt::dateFromParts(1999, 1, 1) : d;
    EXPECT_EQ(rt::DEFORMAT(text, pic), rt::Decimal(back)) << pic << " '" << text << "'";
  }
  for (const char* pic : {"@d1b", "@D01B", "d14b", "@d1", "@d17"}) EXPECT_EQ(rt::FORMAT(0, pic), "") << pic;
  // One day past the last date gives empty text, while the two lines after it show that the first
  // and the last day are themselves still valid.
  EXPECT_EQ(rt::FORMAT(rt::kLastDate + 1, "@d2"), "");
  EXPECT_EQ(rt::FORMAT(rt::kFirstDate, "@d2"), "1/01/1801");
  EXPECT_EQ(rt::FORMAT(rt::kLastDate, "@d02"), "12/31/9999");
}

TEST_F(PictureDates, DateEntryForms) {
  const rt::Date jan5 = rt::dateFromParts(1999, 1, 5);
  // The picture settles the order of the parts, also for digits without separators: 01051999 is
  // month first under "@d2", and 19990105 is year first under "@d12". Entries that name no real
  // day give 0, the same value as an empty entry. The two-digit window runs from 80 years before
  // the fixed year to 19 years after it.
  const std::vector<std::tuple<const char*, const char*, rt::Date>> cases = {
      {"1/5/99", "@d1", jan5},
      {"010599", "@d1", jan5},
      {"01051999", "@d2", jan5},
      {"19990105", "@d12", jan5},
      {"5.1.1999", "@d6.", jan5},
      {"jan 5 1999", "@d3", jan5},
      {"1/5/45", "@d1", rt::dateFromParts(2045, 1, 5)},   // two-digit years: 1946 .. 2045
      {"1/5/46", "@d1", rt::dateFromParts(1946, 1, 5)},
      {"1/5", "@d1", rt::dateFromParts(2026, 1, 5)},      // no year: this year
      {"2/29/2000", "@d2", rt::dateFromParts(2000, 2, 29)},
      {"2/29/1900", "@d2", 0},                            // 1900 was not a leap year
      {"13/1/99", "@d1", 0},
      {"1/32/99", "@d1", 0},
      {"", "@d1", 0},
      {"hello", "@d1", 0},
      {"1/2/3/4", "@d1", 0},
      {"99999999999999999999", "@d1", 0},
  };
  for (const auto& [text, pic, expect] : cases)
    EXPECT_EQ(rt::DEFORMAT(text, pic), rt::Decimal(expect)) << pic << " '" << text << "'";
}

TEST_F(PictureDates, TimePicturesTable) {
  // Seconds and hundredths are set so that the pictures have something to leave out: "@t1" shows
  // 17:30, and "@t4" shows 17:30:05 with the hundredths dropped.
  const rt::Time t = rt::makeTime(17, 30, 5, 25);
  const rt::Time early = rt::makeTime(9, 5);
  // Time 0 means no time and shows as empty text, with or without the blank flag. Midnight is 1,
  // which is why 1 shows as 12:00AM.
  const std::vector<std::tuple<const char*, rt::Time, const char*>> cases = {
      {"@t1", t, "17:30"},       {"T1", early, "9:05"},      {"@t01", early, "09:05"},
      {"@t2", early, "0905"},    {"@t3", t, "5:30PM"},       {"T3", early, "9:05AM"},
      {"t3", 1, "12:00AM"},      {"@T03", early, "09:05AM"}, {"@t4", t, "17:30:05"},
      {"@t5", t, "173005"},      {"@t6", t, "5:30:05PM"},    {"@t7", t, "5:30 PM"},
      {"@t8", t, "5:30:05 PM"},  {"@T", t, "17:30"},         {"@t", early, "9:05"},
      {"@t4.", t, "17.30.05"},   {"@t1b", 0, ""},            {"@t7", 0, ""},
  };
  for (const auto& [pic, value, text] : cases) EXPECT_EQ(rt::FORMAT(value, pic), text) << pic;
  // Midnight reads back as 1, so it stays apart from the 0 that an empty or impossible entry
  // gives. A lone 9 is taken as the hour, and 12:15 PM stays at hour 12 and does not become 24.
  const std::vector<std::tuple<const char*, const char*, rt::Time>> entries = {
      {"5:30PM", "@t3", rt::makeTime(17, 30)},   {"12:00AM", "@t3", 1},
      {"12:15 PM", "@t7", rt::makeTime(12, 15)}, {"1730", "@t2", rt::makeTime(17, 30)},
      {"173005", "@t5", rt::makeTime(17, 30, 5)}, {"17:30:05", "@t4", rt::makeTime(17, 30, 5)},
      {"25:00", "@t1", 0},                       {"", "@t1", 0},
      {"9", "@t1", rt::makeTime(9, 0)},
  };
  for (const auto& [text, pic, expect] : entries)
    EXPECT_EQ(rt::DEFORMAT(text, pic), rt::Decimal(expect)) << pic << " '" << text << "'";
}

// Two-digit fields, the longest names and the first year, through FORMAT and
// appended by Picture::formatTo as a report appends them.
TEST_F(PictureDates, DatesAndTimesAppendedAsFormatted) {
  const rt::Date sep30 = rt::dateFromParts(2026, 9, 30);  // a Wednesday
  const rt::Date dec31 = rt::dateFromParts(2005, 12, 31);
  // The last hundredth of the day. Parts that are not shown are cut off and not rounded, so "@t1"
  // gives 23:59 and does not roll over to the next day.
  const rt::Time late = rt::makeTime(23, 59, 59, 99);
  const rt::Time noon = rt::makeTime(12, 7);
  // Numbers outside the valid range, such as a negative day, the day after the last date or the
  // time after the last one, give empty text and not a wrapped or made-up date.
  const std::vector<std::tuple<const char*, long long, const char*>> cases = {
      {"@d1", sep30, "9/30/26"},
      {"@d01", sep30, "09/30/26"},
      {"@d2", sep30, "9/30/2026"},
      {"@d02", sep30, "09/30/2026"},
      {"@d3", sep30, "SEP 30,2026"},
      {"@d4", sep30, "September 30, 2026"},
      {"@d5", sep30, "30/09/26"},
      {"@d6", sep30, "30/09/2026"},
      {"@d7", sep30, "30 SEP 26"},
      {"@d8", sep30, "30 SEP 2026"},
      {"@d9", sep30, "26/09/30"},
      {"@d10", sep30, "2026/09/30"},
      {"@d11", sep30, "260930"},
      {"@d12", sep30, "20260930"},
      {"@d13", sep30, "9/26"},
      {"@d14", sep30, "9/2026"},
      {"@d15", sep30, "26/09"},
      {"@d16", sep30, "2026/09"},
      {"@d17", sep30, "9/30/2026"},
      {"@d017", sep30, "09/30/2026"},
      {"@d18", sep30, "Wednesday, September 30, 2026"},
      {"@d5`", sep30, "30,09,26"},
      {"@d1", dec31, "12/31/05"},
      {"@d7", dec31, "31 DEC 05"},
      {"@d4", dec31, "December 31, 2005"},
      {"@d17", dec31, "12/31/2005"},
      {"@d9", rt::kFirstDate, "01/01/01"},
      {"@d3", rt::kFirstDate, "JAN 01,1801"},
      {"@d1b", 0, ""},
      {"@d2", rt::kLastDate + 1, ""},
      {"@d2", -5, ""},
      {"@t1", late, "23:59"},
      {"@t3", late, "11:59PM"},
      {"@t03", late, "11:59PM"},
      {"@t5", late, "235959"},
      {"@t6", late, "11:59:59PM"},
      {"@t8", late, "11:59:59 PM"},
      {"@t3", noon, "12:07PM"},
      {"@t7", noon, "12:07 PM"},
      {"@t01", noon, "12:07"},
      {"@t2", noon, "1207"},
      {"@t4b", 0, ""},
      {"@t1", rt::kLastTime + 1, ""},
  };
  for (const auto& [pic, value, text] : cases) {
    EXPECT_EQ(rt::FORMAT(value, pic), text) << pic << " " << value;
    const rt::Picture p(pic);
    std::string out = "x|";
    // When the value has no text, the buffer must keep exactly what it held, "x|" and nothing
    // more, with no padding added.
    p.formatTo(out, value);
    EXPECT_EQ(out, std::string("x|") + text) << pic << " " << value;
    EXPECT_EQ(p.format(rt::Decimal(value)), text) << pic << " " << value;
  }
}

TEST(Picture, TextPatternAndScientific) {
  // "@s5" cuts longer text and pads shorter text, while a bare "@s" changes nothing. A pattern
  // picture takes the letters and digits from the input and puts its own separators between them,
  // so a telephone number typed with dashes comes out with brackets.
  const std::vector<std::tuple<const char*, const char*, std::string>> text = {
      {"@s5", "abcdefg", "abcde"}, {"@s5", "ab", "ab   "},  {"s10", "Job 100", "Job 100   "},
      {"@S1", "Y", "Y"},           {"@s", "as is ", "as is "}, {"@s255", "", std::string(255, ' ')},
      {"@K@@@-###K", "ABC123", "ABC-123"},
      {"@P(###)###-####P", "305-555-1212", "(305)555-1212"},
  };
  for (const auto& [pic, in, out] : text) EXPECT_EQ(rt::FORMAT(in, pic), out) << pic;
  // A Decimal keeps the number of places it was written with, so under a text picture the trailing
  // zero of 12.50 stays and one blank fills the sixth place.
  EXPECT_EQ(rt::FORMAT(dec("12.50"), "@s6"), "12.50 ");

  EXPECT_EQ(rt::FORMAT(123456789, "@P###-##-####P"), "123-45-6789");
  // Digits fill a pattern from the right. Places left over show 0 for '#' and a blank for '<', so
  // 123 under two '<' and a '#' in front of the dash gives two blanks and 1-23.
  EXPECT_EQ(rt::FORMAT(12345, "@P###-##-####P"), "000-01-2345");
  EXPECT_EQ(rt::FORMAT(3055551212LL, "@P(###)###-####P"), "(305)555-1212");
  EXPECT_EQ(rt::FORMAT(123, "@P<<#-##P"), "  1-23");
  EXPECT_EQ(rt::FORMAT(0, "@P###-##PB"), "      ");
  // deformatText returns the characters without the pattern's own marks, and DEFORMAT the same
  // digits as a number. Text typed without the marks is accepted as it is, as the line for
  // 3055551212 shows.
  EXPECT_EQ(rt::deformatText("(305)555-1212", "@P(###)###-####P"), "3055551212");
  EXPECT_EQ(rt::DEFORMAT("(305)555-1212", "@P(###)###-####P"), rt::Decimal(3055551212LL));
  EXPECT_EQ(rt::deformatText("3055551212", "@P(###)###-####P"), "3055551212");
  EXPECT_EQ(rt::deformatText("ABC-123", "@K@@@-###K"), "ABC123");

  EXPECT_EQ(rt::FORMAT(1234.6, "@e12.3"), "  1.235e+003");
  EXPECT_EQ(rt::FORMAT(0.0, "@e9.2b"), "         ");
  // What comes back is the value as shown, not the one put in: 1234.6 was rounded to 1.235 times a
  // thousand, which is 1235.
  EXPECT_EQ(rt::DEFORMAT("1.235e+003", "@e12.3"), dec("1235"));
}

TEST(Picture, MalformedPicturesGiveEmptyTextAndZero) {
  for (const char* pic : {"", "@", "  ", "@x5", "@n5.2x", "@n~abc", "@n~~5", "@d19", "@d0", "@t9", "@P###", "@PP",
                          "@s5x", "@n--5", "@n(5.2-", "@n5bb", "@d1b:", "@n99999", "@e5.99"}) {
    EXPECT_FALSE(rt::Picture(pic).valid()) << pic;
    EXPECT_EQ(rt::FORMAT(dec("12.5"), pic), "") << pic;
    EXPECT_EQ(rt::FORMAT(12.5, pic), "") << pic;
    EXPECT_EQ(rt::FORMAT("12.5", pic), "") << pic;
    // An empty or all-blank picture counts as no picture, and DEFORMAT then reads the text as a
    // plain number. Anything else that does not parse, a lone "@" included, gives 0. FORMAT makes
    // no such difference and returns empty text in both cases.
    const bool none = std::string(pic).find_first_not_of(' ') == std::string::npos;
    EXPECT_EQ(rt::DEFORMAT("12.5", pic), none ? dec("12.5") : rt::Decimal()) << pic;
  }
  // Without a picture DEFORMAT still reads a plain number.
  EXPECT_EQ(rt::DEFORMAT("  -12.50 "), dec("-12.50"));
  EXPECT_TRUE(rt::DEFORMAT("").isZero());
  // More than 31 integer digits cannot be held: 0.
  EXPECT_TRUE(rt::DEFORMAT(std::string(40, '9'), "@n_40").isZero());
}

// The report engine formats into one kept buffer: appending must give the
// very text format() returns, after whatever the buffer held, for every kind.
TEST(Picture, FormattingIntoABufferAppendsTheSameText) {
  std::vector<std::string> pictures(std::begin(kLayoutPictures), std::end(kLayoutPictures));
  for (const auto& c : kNumberCases) pictures.emplace_back(c.picture);
  for (const char* extra : {"@n_8b", "@n*12.2", "@n012", "@e12.3", "@P###-##-####P", "@K@@-###K", "@d18", "@t8", "@s0", "", "@q"})
    pictures.emplace_back(extra);
  const rt::Decimal decimals[] = {dec("-1234.5678"), dec("0"), dec("0.005"), dec("98765432109876543210.12"), dec("12")};
  // A mix that number, date and time pictures treat differently: 0 is no date and no time, -7 is
  // out of range for both, and 81234 is a valid day.
  const long long integers[] = {0, -7, 81234, LLONG_MIN + 1};
  const double reals[] = {2.675, -0.0, 1e21, std::nan("")};
  const char* texts[] = {"", "Riverside school addition 42", "  -1,234.50", "555-12-3456", "\xc3\xa9t\xc3\xa9"};
  std::string out;
  for (const auto& text : pictures) {
    SCOPED_TRACE(text);
    const rt::Picture p(text);
    // Resets the shared buffer before each append, so one wrong text cannot spoil the comparisons
    // after it. The expected text is worked out by the caller beforehand and does not depend on
    // the buffer.
    auto check = [&](const std::string& want, auto&& append) {
      out = "kept";
      append();
      EXPECT_EQ(out, "kept" + want);
    };
    // Each kind of value meets each kind of picture, including pairs that make little sense, such
    // as text under a date picture. The only demand is that both calls agree, so the expected
    // texts need not be known.
    for (const auto& v : decimals) check(p.format(v), [&] { p.formatTo(out, v); });
    for (long long v : integers) check(p.format(v), [&] { p.formatTo(out, v); });
    for (double v : reals) check(p.format(v), [&] { p.formatTo(out, v); });
    for (const char* v : texts) check(p.formatText(v), [&] { p.formatTextTo(out, v); });
  }
}

// The report engine lays figures out in room of its own: the text is the
// one formatTo appends, whichever way the figure goes (64 bits, blank zero,
// wide padding, past 64 bits); pictures of other kinds and figures past the
// 64-bit layout are left to formatTo.
TEST(Picture, FiguresLaidOutInRoomAreTheTextsFormatToAppends) {
  std::vector<std::string> pictures(std::begin(kLayoutPictures), std::end(kLayoutPictures));
  for (const auto& c : kNumberCases) pictures.emplace_back(c.picture);
  for (const char* extra : {"@n_8b", "@n*12.2", "@n012", "@n-8.2~%~", "@n(~EUR ~12.2)", "@n-12.2-", "@n$-12.2", "@n-60.2",
                            "@n-199.2", "@n-210.2", "@n-8.2b", "@n-45.19", "@e12.3", "@P###-##-####P", "@d1", "@s12", ""})
    pictures.emplace_back(extra);
  const __int128 edge = static_cast<__int128>(1) << 62;
  const rt::Decimal decimals[] = {dec("-1234.5678"), dec("0"), dec("-0.004"), dec("0.005"), dec("999999.995"),
                                  dec("12"), dec("1.5"), dec("-99.995"), dec("0.49999999999999999999"),
                                  rt::Decimal::fromRaw(edge - 1, 2), rt::Decimal::fromRaw(-(edge - 1), 2),
                                  rt::Decimal::fromRaw(edge, 2), dec("98765432109876543210.12")};
  char room[rt::kFigureRoom];
  for (const auto& text : pictures) {
    const rt::Picture p(text);
    for (const auto& v : decimals) {
      SCOPED_TRACE(text + " " + v.toString());
      std::string_view laid;
      const bool done = rt::layFigure(p, v, room, laid);
      // Dates, texts, patterns and pictures that do not parse must be declined outright. The
      // caller relies on the false result to go to formatTo instead.
      if (p.kind() != rt::Picture::Kind::Number) {
        EXPECT_FALSE(done);
        continue;
      }
      // For everyday figures, here raw values below 10^15 with at most four decimals, declining
      // counts as a failure. Without this demand layFigure could return false for everything and
      // the comparison of texts below would never run.
      const __int128 usualRaw = 1000000000000000;
      if (v.raw() > -usualRaw && v.raw() < usualRaw && v.scale() <= 4 && p.spec().places <= 4 && p.spec().size <= 100) {
        EXPECT_TRUE(done);
      }
      // Here declining is required: the raw value has reached 2^62, or the picture is 210 places
      // wide. Figures between this and the everyday range may go either way, and only their text
      // is checked.
      if (v.raw() >= edge || v.raw() <= -edge || text == "@n-210.2") {
        EXPECT_FALSE(done);
      }
      if (!done) continue;
      // The text need not begin at the start of the room, but it has to lie wholly inside it. A
      // view into some other buffer, or one running past the end, fails here even if its
      // characters are right.
      EXPECT_GE(laid.data(), room);
      EXPECT_LE(laid.data() + laid.size(), room + rt::kFigureRoom);
      EXPECT_EQ(laid, p.format(v));
    }
  }
}

TEST(Picture, ParsedPictureIsReusable) {
  const rt::Picture p("@n-15.2");
  const rt::Picture copy = p;  // offsets, not pointers: copies stay valid
  EXPECT_EQ(copy.kind(), rt::Picture::Kind::Number);
  EXPECT_EQ(copy.format(dec("-1234.5")), "      -1,234.50");
  EXPECT_EQ(copy.format(1234LL), "       1,234.00");
  // Gives the number as plain text: the blanks and the comma are gone, while the minus and the two
  // decimals shown stay.
  EXPECT_EQ(copy.deformatText("  -1,234.50"), "-1234.50");
  const rt::Picture cur("@n~EUR ~12.2~ net~");
  const rt::Picture moved = std::move(const_cast<rt::Picture&>(cur));
  // Currency text may stand on both sides at once. The 12 places hold the figure alone, and "EUR "
  // and " net" add four each, which makes 20 characters.
  EXPECT_EQ(moved.format(dec("5")), "        EUR 5.00 net");
}

}  // namespace

TEST(Picture, EntriesReadWhatFitsAndSayWhyTheRestDoesNot) {
  using E = rt::Picture::Entry;
  // A refused entry has an empty value, which is not looked at. A null value marks a date or time
  // that fits but has no plain decimal text to compare with; those are checked through FORMAT
  // after the loop.
  struct Case {
    const char* picture;
    const char* typed;
    E entry;
    const char* value;  // when it fits
  } cases[] = {
      // numbers: what the picture writes may stand beside the digits
      {"@n18.2b", "999,999,999,999.99", E::Fits, "999999999999.99"},
      {"@n18.2b", "9999999999999.99", E::TooLarge, ""},  // one digit more than 18 places show
      {"@n18.2b", "12345678901234567890", E::TooLarge, ""},
      {"@n18.2b", "1234567890123456789012345678901234567890", E::TooLarge, ""},
      {"@n18.2b", "999999999999.999", E::TooLarge, ""},  // rounds to 13 digits
      {"@n18.2b", "", E::Fits, "0"},
      {"@n18.2b", "12a", E::NotANumber, ""},
      {"@n18.2b", "1.2.3", E::NotANumber, ""},
      {"@n-9.2", "-9,999.99", E::Fits, "-9999.99"},
      {"@n-9.2", "-99,999.99", E::TooLarge, ""},  // the sign takes a place
      {"@n-9.2", "(12)", E::Fits, "-12"},
      {"@n-9.2", "twelve", E::NotANumber, ""},
      {"@n$12.2", "$9,999,999.99", E::Fits, "9999999.99"},
      {"@n$12.2", "$99,999,999.99", E::TooLarge, ""},
      {"@n$12.2", "$1x", E::NotANumber, ""},
      {"@n~EUR~12.2", "EUR 5.00", E::Fits, "5.00"},
      {"@n5", "9,999", E::Fits, "9999"},
      {"@n5", "99999", E::TooLarge, ""},  // 99,999 takes six places
      // patterns: one character a slot
      {"@p###-##-####p", "123-45-6789", E::Fits, "123456789"},
      {"@p###-##-####p", "123456789", E::Fits, "123456789"},
      {"@p###-##-####p", "1234567890", E::TooLarge, ""},
      {"@p###-##-####p", "12a-45-6789", E::NotANumber, ""},
      {"@p###-##-####p", "", E::Fits, "0"},
      // dates and times that do not exist
      {"@d1", "02/28/26", E::Fits, nullptr},
      {"@d01b", "02/31/2026", E::NotADate, ""},
      {"@d01b", "02/31/26", E::NotADate, ""},
      {"@d01b", "13/45/2026", E::NotADate, ""},
      {"@d2", "2/29/2027", E::NotADate, ""},
      {"@d2", "someday", E::NotADate, ""},
      {"@d2", "", E::Fits, "0"},
      {"@t1", "23:59", E::Fits, nullptr},
      {"@t1", "25:10", E::NotATime, ""},
      {"@t1", "12:75", E::NotATime, ""},
      {"@t1", "noon", E::NotATime, ""},
      // texts: no more characters than the picture's width
      {"@s5", "abcde", E::Fits, "0"},
      {"@s5", "abcde   ", E::Fits, "0"},
      {"@s5", "abcdef", E::TooLong, ""},
  };
  for (const auto& c : cases) {
    rt::Decimal v;
    // Reading is stricter than showing: a figure too wide for its picture is refused, though
    // FORMAT would write it in full. The test is the width of the rounded, grouped figure:
    // -9,999.99 just fills "@n-9.2" and -99,999.99 needs a tenth place. Currency text is not
    // counted. Rounding comes first, so 999999999999.999 is too large for "@n18.2b".
    EXPECT_EQ(rt::Picture(c.picture).read(c.typed, v), c.entry) << c.picture << " " << c.typed;
    if (c.entry == E::Fits && c.value) { EXPECT_EQ(v, dec(c.value)) << c.picture << " " << c.typed; }
  }
  rt::Decimal v;
  EXPECT_EQ(rt::Picture("@d1").read("02/28/26", v), E::Fits);
  EXPECT_EQ(rt::FORMAT(v, "@d2"), "2/28/2026");
  EXPECT_EQ(rt::Picture("@t1").read("23:59", v), E::Fits);
  EXPECT_EQ(rt::FORMAT(v, "@t1"), "23:59");
  // The wording has no subject, so it reads on from whatever name is put in front of it.
  EXPECT_STREQ(rt::Picture::problem(E::NotADate), "is not a valid date");
}
