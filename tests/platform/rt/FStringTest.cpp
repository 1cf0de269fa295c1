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
