#include "rt/FString.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

TEST(FString, AssignmentCutsAndPads) {
  rt::FString<5> s = "abcdefg";
  EXPECT_EQ(s.view(), "abcde");
  s = "ab";
  EXPECT_EQ(s.view(), "ab   ");
  EXPECT_EQ(s.clip(), "ab");
}

// Only blanks are clipped, however the text's length meets the eight-byte
// steps: a last other character at every place of texts up to 40 long, and
// characters that only look blank (tab, NUL, a non-breaking space's bytes).
TEST(FString, ClipDropsTrailingBlanksOnly) {
  for (std::size_t len = 0; len <= 40; ++len) {
    EXPECT_EQ(rt::clipView(std::string(len, ' ')).size(), 0u) << len;
    for (std::size_t last = 0; last < len; ++last)
      for (char c : {'x', '\t', '\0', '\xa0'}) {
        std::string t(len, ' ');
        t[last] = c;
        if (last > 2) t[last / 2] = 'y';
        const std::string_view v = rt::clipView(t);
        EXPECT_EQ(v.size(), last + 1) << len << " " << last << " " << int(c);
        EXPECT_EQ(v.data(), t.data());
      }
  }
  EXPECT_EQ(rt::trimView("   ab  c        "), "ab  c");
}

TEST(FString, ComparisonsIgnoreTrailingBlanks) {
  rt::FString<10> cmd = "OpenFiles";
  EXPECT_TRUE(cmd == "OpenFiles");
  EXPECT_TRUE(cmd == "OpenFiles ");
  EXPECT_FALSE(cmd == "OpenFile");
  rt::FString<3> a = "ab";
  EXPECT_TRUE(a < "ab!");
  EXPECT_TRUE(rt::FString<3>() == "");
}

TEST(FString, SlicesAreOneBasedAndStayInside) {
  rt::FString<24> id = "100       0100      L001";
  EXPECT_EQ(rt::SLICE(id, 1, 10), "100       ");
  EXPECT_EQ(id.slice(21, 21).str(), "L");
  EXPECT_EQ(rt::SLICE(id, 22, 30), "001");  // past the end: shorter
  EXPECT_EQ(rt::SLICE(id, 0, 2), "10");
  EXPECT_EQ(rt::SLICE(id, 5, 4), "");

  id.slice(11, 20) = "0200";      // padded to the slice
  EXPECT_EQ(id.view(), "100       0200      L001");
  id.slice(1, 3) = "ABCDEF";      // cut to the slice
  EXPECT_EQ(id.view(), "ABC       0200      L001");
  id.slice(22, 30) = "XYZWV";     // only the part inside the text is written
  EXPECT_EQ(id.view(), "ABC       0200      LXYZ");
  id.slice(-2, 1) = "QRST";       // positions before 1 are dropped
  EXPECT_EQ(id.view(), "TBC       0200      LXYZ");

  rt::FString<6> s = "abcdef";
  s.slice(2, 6) = s.view().substr(0, 5);  // overlapping source
  EXPECT_EQ(s.view(), "aabcde");
  EXPECT_TRUE(s.slice(1, 2) == "aa");
}

// Blank-padded order, byte by byte as unsigned values: texts of any lengths,
// tails below and above the blank, bytes above 127.
TEST(FString, CompareTextPadsTheShorterWithBlanks) {
  auto reference = [](std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
      const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
  };
  const std::string alphabet = std::string("  aAb!\x1f~") + '\xe9' + '\0';
  std::uint32_t seed = 7;
  auto text = [&] {
    std::string s;
    seed = seed * 1103515245u + 12345u;
    const std::size_t n = (seed >> 16) % 6;
    for (std::size_t i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      s += alphabet[(seed >> 16) % alphabet.size()];
    }
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string a = text(), b = text();
    ASSERT_EQ(rt::compareText(a, b), reference(a, b)) << '[' << a << "] [" << b << ']';
  }
  EXPECT_EQ(rt::compareText("ab", "ab   "), 0);
  EXPECT_EQ(rt::compareText("ab", "ab!"), -1);
  EXPECT_EQ(rt::compareText("ab\x1f", "ab"), -1);
}

TEST(FString, TrimViewDropsOuterBlanksOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""}, {"   ", ""}, {"  a b  ", "a b"}, {"ab", "ab"}, {"\tab ", "\tab"}, {" C:\\x y\\ ", "C:\\x y\\"}};
  for (const auto& c : cases) EXPECT_EQ(rt::trimView(c.in), c.out) << '"' << c.in << '"';
}
