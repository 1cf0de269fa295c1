// The manager rule of the reports and its notice.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "tables/jobaux/ManagerFilter.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace jobaux_test;

// The user is ABC, and each test links him to an employee: 7 is a project manager, 8 a
// superintendent, 9 has neither role. Two characters of his options steer the rule: the 12th turns
// the filter on when it is 0, the 13th shows the notice when it is 1.
class ManagerFilter : public CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    USERID = "ABC";
    addEmployee(7, "Stone", "Ada", 1, 1, 0);
    addEmployee(8, "Reed", "Bo", 1, 0, 1);
    addEmployee(9, "Plain", "Cy", 1, 0, 0);
  }
  // Options with character 12 and 13 set.
  static std::string options(char c12, char c13) { return std::string("11111111111") + c12 + c13 + "1111111"; }
  // Reads the row back from the table, so a test sees what was written and not what the buffer
  // happened to hold.
  static std::string storedOptions() {
    Relate_USERFILE.Open();
    db::CLEAR(USERFILE);
    USR.UserID = "ABC";
    EXPECT_EQ(Access_USERFILE.TryFetch(USR_KEYUSERID), db::Level::Benign);
    Relate_USERFILE.Close();
    return USR.Options.str();
  }
};

// Employee 7 with a 13th character of 0 still gives 7: that character silences the notice and
// leaves the filter on. An employee without a role, or one whose row is gone, gives 0, which means
// no forced manager.
TEST_F(ManagerFilter, RuleCases) {
  struct Case {
    const char* what;
    std::uint32_t employee;
    char c12, c13;
    std::uint32_t forced;
    bool notice;
  } cases[] = {
      {"no employee", 0, '0', '1', 0, false},
      {"character 12 not 0", 7, '1', '1', 0, false},
      {"project manager", 7, '0', '1', 7, true},
      {"superintendent", 8, '0', '1', 8, true},
      {"no role", 9, '0', '1', 0, false},
      {"notice switched off", 7, '0', '0', 7, false},
      {"employee gone", 99, '0', '1', 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Relate_USERFILE.Open();
    // Each case adds ABC anew with other options, so the row of the case before has to go first.
    db::EMPTY(USERFILE);
    Relate_USERFILE.Close();
    addUser("ABC", c.employee, options(c.c12, c.c13));
    ui::Script s;
    if (c.notice) s.window("Jobs Filtered by Manager").press("?OK");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(tlyjc::ForcedManager(), c.forced);
    EXPECT_TRUE(d.ok()) << d.report();
  }
}

TEST_F(ManagerFilter, NoticeNamesTheManagerAndOkWithoutTheBoxWritesNothing) {
  addUser("ABC", 7, options('0', '1'));
  ui::Script s;
  s.window("Jobs Filtered by Manager").expect("?MESSAGETEXT", "This report will only include jobs managed by Ada Stone.").press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(tlyjc::ForcedManager(), 7u);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(storedOptions(), options('0', '1'));
}

TEST_F(ManagerFilter, BoxTickedAndEscWritesOnlyCharacter13) {
  // The 13th character is the lone "1". The others are mixed so that a write touching any of them
  // would show.
  const std::string before = "ab#defghijk0" "1" "xyz!?+-";
  addUser("ABC", 7, before);
  ui::Script s;
  s.window("Jobs Filtered by Manager").check("?LOC:HIDEMESSAGE", true).key(ui::Key::Esc);
  ui::HeadlessDriver d(s);
  EXPECT_EQ(tlyjc::ForcedManager(), 7u);
  EXPECT_TRUE(d.ok()) << d.report();
  std::string after = before;
  // Index 12 counts from zero and is therefore the 13th character.
  after[12] = '0';
  EXPECT_EQ(storedOptions(), after);
  // switched off: the next report shows no notice
  ui::Script none;
  ui::HeadlessDriver d2(none);
  EXPECT_EQ(tlyjc::ForcedManager(), 7u);
  EXPECT_TRUE(d2.ok()) << d2.report();
}

TEST_F(ManagerFilter, FailedWriteIsReported) {
  addUser("ABC", 7, options('0', '1'));
  ui::Script s;
  s.window("Jobs Filtered by Manager").check("?LOC:HIDEMESSAGE", true).call([](ui::Window&) {
    // another station removes the user's row while the notice is up
    Relate_USERFILE.Open();
    // The delete works through this program's own buffer, which another station would not touch.
    // The copy puts the user's record back as it was before the notice code goes on to save it.
    const auto mine = USR;
    db::DELETE(USERFILE);
    USR = mine;
    Relate_USERFILE.Close();
  }).press("?OK");
  ui::HeadlessDriver d(s);
  // The failed save is reported but does not change the answer: the report is still held to
  // manager 7.
  EXPECT_EQ(tlyjc::ForcedManager(), 7u);
  EXPECT_TRUE(d.ok()) << d.report();
  const auto msgs = db::ERRORCLASS::recorded();
  ASSERT_FALSE(msgs.empty());
  EXPECT_NE(msgs.back().text.find("Saving UserFile"), std::string::npos) << msgs.back().text;
}

}  // namespace
