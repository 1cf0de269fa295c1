// The department segment rule: the worked examples, the cases that leave an
// account alone, and the question that chooses the department in effect.
#include <gtest/gtest.h>

#include "frame/HandOver.h"
#include "tables/budgets/Department.h"
#include "ui/HeadlessDriver.h"

namespace {

using tlyjc::DepartmentLayout;
using tlyjc::budgets::ApplyDepartmentSegment;
using tlyjc::budgets::Fitting;

// Tests how a department is written into one segment of an account, and how the department in
// effect is chosen. The helper turns a mode and three segment lengths into the layout that
// ApplyDepartmentSegment takes, and two tables of cases run through that function without a window
// or a company. The last test scripts the question and reads the answer from the shared
// DepartmentSegment.
DepartmentLayout layout(int mode, int s1, int s2, int s3) {
  DepartmentLayout l;
  l.mode = static_cast<std::uint8_t>(mode);
  if (mode == 2) {
    // Second segment: a characters stand before it, b is its own length and r follow it, so 4, 2,
    // 4 are taken as they are.
    l.a = s1, l.b = s2, l.r = s3;
  } else if (mode == 3) {
    // Third segment: the first two together stand before it, so 4, 2, 3 give a = 6, b = 3 and
    // nothing after.
    l.a = s1 + s2, l.b = s3, l.r = 0;
  }
  return l;
}

// Padded brings the department to the segment's length: 5 becomes "5 " in a segment of two, and
// 12345 becomes 123 in one of three. Clipped puts it in whole without trailing blanks, so the rest
// of the account moves left or right.
TEST(DepartmentSegment, ReplacesTheSegmentByEitherFitting) {
  struct Case {
    const char* name;
    DepartmentLayout l;
    // With leading blanks the two parts are counted differently: of "  AAAAXXCCCC" the first four
    // characters come from the text without its blanks, AAAA, but the last four from places 7 to
    // 10 of the text as given, XXCC.
    const char* account;
    const char* department;
    Fitting fitting;
    // The result has 12 characters: AAAA, 12345 and CCCC make 13, so the last C is lost. Only r
    // characters are kept after the segment, which is why the Zs go.
    const char* expected;
  } cases[] = {
      {"second, fits", layout(2, 4, 2, 4), "AAAAXXCCCC", "12", Fitting::Padded, "AAAA12CCCC  "},
      {"second, fits, clipped", layout(2, 4, 2, 4), "AAAAXXCCCC", "12", Fitting::Clipped, "AAAA12CCCC  "},
      {"short, padded", layout(2, 4, 2, 4), "AAAAXXCCCC", "5", Fitting::Padded, "AAAA5 CCCC  "},
      {"short, clipped", layout(2, 4, 2, 4), "AAAAXXCCCC", "5", Fitting::Clipped, "AAAA5CCCC   "},
      {"third, short", layout(3, 4, 2, 3), "AAAABBXXX", "7", Fitting::Padded, "AAAABB7     "},
      {"third, short, clipped", layout(3, 4, 2, 3), "AAAABBXXX", "7", Fitting::Clipped, "AAAABB7     "},
      {"third, long, padded", layout(3, 4, 2, 3), "AAAABBXXX", "12345", Fitting::Padded, "AAAABB123   "},
      {"third, long, clipped", layout(3, 4, 2, 3), "AAAABBXXX", "12345", Fitting::Clipped, "AAAABB12345 "},
      {"long clipped pushes the tail out", layout(2, 4, 2, 4), "AAAAXXCCCC", "12345", Fitting::Clipped,
       "AAAA12345CCC"},
      {"leading blanks of the account go", layout(2, 4, 2, 4), "  AAAAXXCCCC", "12", Fitting::Padded,
       "AAAA12XXCC  "},
      {"segments shorter than 12", layout(2, 2, 2, 2), "AAXXCCZZZZZZ", "12", Fitting::Padded, "AA12CC      "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplyDepartmentSegment(c.account, c.department, c.l, c.fitting), c.expected) << c.name;
}

TEST(DepartmentSegment, LeavesTheAccountAloneWhenTheRuleDoesNotApply) {
  struct Case {
    const char* name;
    DepartmentLayout l;
    const char* account;
    const char* department;
  } cases[] = {
      {"not departmentalized", layout(0, 4, 2, 4), "AAAAXXCCCC", "12"},
      {"segment 1", layout(1, 4, 2, 4), "AAAAXXCCCC", "12"},
      {"blank department", layout(2, 4, 2, 4), "AAAAXXCCCC", "     "},
      {"None", layout(2, 4, 2, 4), "AAAAXXCCCC", "None"},
      {"blank account", layout(2, 4, 2, 4), "            ", "12"},
  };
  for (const auto& c : cases) {
    // Here both fittings must agree, unlike in the cases above. The text None matters because
    // ChooseDepartmentInEffect stores it when no department applies.
    for (Fitting f : {Fitting::Padded, Fitting::Clipped})
      EXPECT_EQ(ApplyDepartmentSegment(c.account, c.department, c.l, f), c.account) << c.name;
  }
}

TEST(DepartmentSegment, TheQuestionIsAskedOnlyForARealDepartment) {
  struct Case {
    const char* department;
    bool asked;
    // The button pressed; null, and not read, where no question is expected.
    const char* answer;
    const char* inEffect;
  } cases[] = {
      {"", false, nullptr, "None"},
      {"CON", false, nullptr, "None"},
      {"12", true, "&Yes", "12"},
      {"12", true, "&No", "None"},
  };
  for (const auto& c : cases) {
    // 77 is the result of no case, so a value left unset cannot pass for the right one.
    tlyjc::DepartmentSegment.set(rt::FString<5>("77"));
    ui::Script s;
    if (c.asked) s.answer(c.answer, "Automatically Assign Department Segment?");
    ui::HeadlessDriver d(s);
    tlyjc::budgets::ChooseDepartmentInEffect(c.department);
    EXPECT_TRUE(d.ok()) << c.department << d.report();
    EXPECT_EQ(tlyjc::DepartmentSegment.get().clip(), c.inEffect) << c.department;
  }
}

}  // namespace
