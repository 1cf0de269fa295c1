#include "rt/FString.h"

#include <gtest/gtest.h>

TEST(FString, AssignmentCutsAndPads) {
  rt::FString<5> s = "abcdefg";
  EXPECT_EQ(s.view(), "abcde");
  s = "ab";
  EXPECT_EQ(s.view(), "ab   ");
  EXPECT_EQ(s.clip(), "ab");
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
