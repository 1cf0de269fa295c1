// Texts hold characters, not bytes: fields, pictures and the runtime's
// positions count UTF-8 characters, never cut inside one, and ASCII stays
// byte for byte as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rt/FString.h"
#include "rt/OutsideFiles.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace characters_test {

const std::string e = "\xc3\xa9";                // é, two bytes
const std::string shin = "\xd7\xa9";             // ש, two bytes
const std::string euro = "\xe2\x82\xac";         // €, three bytes
const std::string dbl = "\xf0\x9d\x94\xb8";      // 𝔸, four bytes
std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Characters, AFieldOfNCharactersHoldsNCharactersOfAnyWidth) {
  struct Case {
    std::string given, held;
  };
  const Case cases[] = {
      {"Main Street", "Main Street"},
      {times(e, 50), times(e, 50)},                  // 100 bytes
      {times(dbl, 50), times(dbl, 50)},              // 200 bytes
      {times(e, 51), times(e, 50)},                  // cut after the 50th character
      {"a" + times(dbl, 50), "a" + times(dbl, 49)},  // never inside the last one
      {times(shin, 25), times(shin, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    rt::FString<50> f = c.given;
    EXPECT_EQ(f.clip(), c.held);
    // padded to 50 characters: blanks for the ones it does not use
    EXPECT_EQ(rt::charCount(f.view()), 50u);
    EXPECT_EQ(f.view().substr(0, c.held.size()), c.held);
  }
  // ASCII keeps its old form: n bytes, blank-padded.
  rt::FString<8> id = "J100";
  EXPECT_EQ(id.view(), "J100    ");
}

TEST(Characters, TheSameTextHoldsTheSameBytesWhateverWasThereBefore) {
  rt::FString<6> a = times(dbl, 6), b;
  a = "ab";
  b = "ab";
  // A record's fields are compared byte by byte to find what changed.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(Characters, PositionsAndLengthsCountCharacters) {
  const std::string word = "Caf" + e + " " + euro + "5";  // "Café €5": 7 characters, 10 bytes
  EXPECT_EQ(rt::LEN(word), 7);
  EXPECT_EQ(rt::SUB(word, 4, 1), e);
  EXPECT_EQ(rt::SUB(word, -2, 2), euro + "5");
  EXPECT_EQ(rt::SUB(word, 1, 4), "Caf" + e);
  EXPECT_EQ(rt::INSTRING(euro, word), 6);
  EXPECT_EQ(rt::LEFT(word, 5), "Caf" + e + " ");
  EXPECT_EQ(rt::LEFT(e + e, 4), e + e + "  ");  // padded to four characters
  EXPECT_EQ(rt::RIGHT(word, 2), euro + "5");
  EXPECT_EQ(rt::CENTER(e, 3), " " + e + " ");
  EXPECT_EQ(rt::ALL(e + "x", 5), e + "x" + e + "x" + e);
  EXPECT_EQ(rt::SLICE(word, 4, 6), e + " " + euro);
  rt::FString<7> f = word;
  f.slice(4, 4) = "e";
  EXPECT_EQ(f.clip(), "Cafe " + euro + "5");
}

// A limit the system counts in bytes (a file's name) stops before the
// character that would pass it, never inside one.
TEST(Characters, AByteLimitKeepsWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t most, bytes;
  } cases[] = {
      {"abc", 2, 2},          {"abc", 5, 3},         {e + e, 3, 2},        {e + e, 4, 4},
      {euro + "x", 2, 0},     {euro + "x", 3, 3},    {dbl + dbl, 7, 4},    {"", 0, 0},
      {"a\xe9" "b", 2, 2},  // a byte of no character counts one
  };
  for (const auto& c : cases) EXPECT_EQ(rt::bytesOfWholeCharsWithin(c.text, c.most), c.bytes) << c.text << " " << c.most;
  // 119 bytes of "a" and an "é": the "é" would end past 120 bytes.
  EXPECT_EQ(rt::fileNameOf(std::string(119, 'a') + e), std::string(119, 'a'));
  EXPECT_EQ(rt::fileNameOf(times(e, 70)), times(e, 60));
}

TEST(Characters, ATextPictureShowsAndTakesItsWidthInCharacters) {
  EXPECT_EQ(rt::FORMAT(std::string_view(times(e, 3)), "@s5"), times(e, 3) + "  ");
  EXPECT_EQ(rt::FORMAT(std::string_view(times(dbl, 7)), "@s5"), times(dbl, 5));
  rt::Decimal v;
  EXPECT_EQ(rt::Picture("@s5").read(times(e, 5), v), rt::Picture::Entry::Fits);
  EXPECT_EQ(rt::Picture("@s5").read(times(e, 6), v), rt::Picture::Entry::TooLong);
}

TEST(Characters, AnImportFileIsStoredAsUtf8Text) {
  struct Case {
    std::string bytes;
    bool read;
    std::string text;
    std::size_t badLine;
  };
  const Case cases[] = {
      {"Caf" + e + "\r\n", true, "Caf" + e + "\r\n", 0},                        // UTF-8 as it is
      {"\xef\xbb\xbfPhase 1\n", true, "Phase 1\n", 0},                          // its byte-order mark dropped
      {"Caf\xe9\n\x93Main\x94 \x80" "5\n", true, "Caf" + e + "\n\xe2\x80\x9cMain\xe2\x80\x9d " + euro + "5\n", 0},
      {"one\ntwo \x81\n", false, "", 2},   // Windows-1252 leaves 0x81 undefined
      {"one\ntwo\nA\x01" "B\n", false, "", 3},  // a control byte: not text
      // UTF-16 by its byte-order mark, little and big endian: é is U+00E9,
      // the clef U+1D11E the surrogate pair D834 DD1E
      {std::string("\xff\xfe" "1\0,\0C\0a\0f\0\xe9\0\r\0\n\0" "2\0\x34\xd8\x1e\xdd", 24), true,
       "1,Caf" + e + "\r\n2\xf0\x9d\x84\x9e", 0},
      {std::string("\xfe\xff\0" "1\0,\0C\0a\0f\0\xe9\0\n\0" "2", 18), true, "1,Caf" + e + "\n2", 0},
      {std::string("\xff\xfe", 2), true, "", 0},                                  // the mark alone: empty
      {std::string("\xff\xfe" "a\0\n\0\x00\xdc", 8), false, "", 2},            // a lone low surrogate
      {std::string("\xff\xfe" "a\0\n\0b\0\x01\0", 10), false, "", 2},         // a control character
      {std::string("\xff\xfe" "a\0b", 5), false, "", 1},                         // an odd byte at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    rt::ImportText t;
    EXPECT_EQ(rt::decodeImportText(c.bytes, t), c.read);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.badLine, c.badLine);
    if (c.read) {
      EXPECT_TRUE(rt::isUtf8(t.text));
    }
  }
}

TEST(Characters, OneLineMakesTabsAndLineBreaksBlanks) {
  EXPECT_EQ(rt::oneLine("Smith\tJones\r\nand\nSons\x01"), "Smith Jones and Sons ");
  EXPECT_TRUE(rt::hasControlChar("a\tb"));
  EXPECT_FALSE(rt::hasControlChar("Caf" + e));
}

}  // namespace characters_test
