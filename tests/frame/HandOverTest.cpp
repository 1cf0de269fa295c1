/*
 * Derives a department layout from the system settings and uses it to put a department code into
 * an account number. The settings travel through the global SYS record: layoutOf fills it,
 * DepartmentLayoutFromSettings reads it, and the resulting layout is handed to one of the two
 * splice functions. Lengths are counted in characters, not bytes.
 */
#include "frame/HandOver.h"

#include <gtest/gtest.h>

#include "data/tables/SYSTEMS.h"

namespace {

using namespace tlyjc;

// Clears the whole record first, so no setting from an earlier case reaches this layout.
DepartmentLayout layoutOf(int use, int position, int s1, int s2, int s3) {
  CLEAR(SYS);
  SYS.UseDepartments = static_cast<std::uint8_t>(use);
  SYS.DepartmentPosition = static_cast<std::uint8_t>(position);
  SYS.AccountSegment1 = static_cast<std::uint8_t>(s1);
  SYS.AccountSegment2 = static_cast<std::uint8_t>(s2);
  SYS.AccountSegment3 = static_cast<std::uint8_t>(s3);
  return DepartmentLayoutFromSettings();
}

TEST(DepartmentLayout, SegmentLengthsFollowThePosition) {
  struct Case { int use, pos; int mode, a, b, r, P, W; };
  // Position 1 gives the same all-zero layout as departments switched off.
  const Case cases[] = {
      {1, 2, 2, 4, 2, 4, 4, 2},
      {1, 3, 3, 6, 4, 0, 4, 2},
      {0, 2, 0, 0, 0, 0, 0, 0},
      {1, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto l = layoutOf(c.use, c.pos, 4, 2, 4);
    SCOPED_TRACE(testing::Message() << "use " << c.use << " position " << c.pos);
    EXPECT_EQ(l.mode, c.mode);
    EXPECT_EQ(l.a, c.a);
    EXPECT_EQ(l.b, c.b);
    EXPECT_EQ(l.r, c.r);
    EXPECT_EQ(l.P, c.P);
    EXPECT_EQ(l.W, c.W);
  }
}

TEST(DepartmentLayout, BudgetDefaultsSpliceTheDepartmentIntoTheAccount) {
  // A 10-character account with segments 4, 2, 4 and department "dd".
  EXPECT_EQ(SpliceDepartment("abcdefghij", "dd", layoutOf(1, 2, 4, 2, 4)), "abcdddghij");
  // Position 3 keeps the first 4 + 2 = 6 characters and puts the department in place of the last
  // four. The two-letter code is not padded, so the account shrinks from ten characters to eight.
  EXPECT_EQ(SpliceDepartment("abcdefghij", "dd", layoutOf(1, 3, 4, 2, 4)), "abcdefdd");
  // "None" counts as no department, just like empty text, and the account comes back unchanged.
  EXPECT_EQ(SpliceDepartment("abcdefghij", "None", layoutOf(1, 2, 4, 2, 4)), "abcdefghij");
  EXPECT_EQ(SpliceDepartment("abcdefghij", "", layoutOf(1, 2, 4, 2, 4)), "abcdefghij");
  EXPECT_EQ(SpliceDepartment("abcdefghij", "dd", layoutOf(0, 2, 4, 2, 4)), "abcdefghij");
  // Never longer than an account.
  EXPECT_EQ(SpliceDepartment("abcdefghijkl", "xxxxx", layoutOf(1, 2, 4, 2, 6)), "abcdxxxxxghi");
  // The segments count characters: a short account with wide letters keeps
  // its four before the department, a blank making up the fourth.
  EXPECT_EQ(SpliceDepartment("\xc3\x89\xc3\x89" "c", "dd", layoutOf(1, 2, 4, 2, 4)), "\xc3\x89\xc3\x89" "c dd");
  // The accented letter is two bytes but one character, so it and "bcd" make up the four kept in
  // front of the department.
  EXPECT_EQ(SpliceDepartment("\xc3\x89" "bcdefghij", "dd", layoutOf(1, 2, 4, 2, 4)), "\xc3\x89" "bcdddghij");
}

TEST(DepartmentLayout, SegmentStartAndWidthSplice) {
  // Segments of 3, 2 and 4 count the dashes as characters: "10-" is kept, "20" gives way to "77",
  // and "-500" stays.
  EXPECT_EQ(SpliceDepartmentAtSegment("10-20-500", "77", layoutOf(1, 2, 3, 2, 4)), "10-77-500");
  // Here 3 + 2 = 5 characters, "10-20", stay in front, and the department takes the place of
  // "-500".
  EXPECT_EQ(SpliceDepartmentAtSegment("10-20-500", "77", layoutOf(1, 3, 3, 2, 4)), "10-2077");
  EXPECT_EQ(SpliceDepartmentAtSegment("10-20-500", "", layoutOf(1, 2, 3, 2, 4)), "10-20-500");
  EXPECT_EQ(SpliceDepartmentAtSegment("\xc3\x89" "0-20-500", "77", layoutOf(1, 2, 3, 2, 4)), "\xc3\x89" "0-77-500");
}

}  // namespace
