// Project managers, their settings and passwords, and the job manager form.
#include <gtest/gtest.h>

#include "support/FailingReads.h"
#include "support/ServerCompany.h"
#include "ui/ControlProps.h"

#include "Fixture.h"
#include "data/ManagerPassword.h"
#include "frame/HandOver.h"
#include "support/FailingReads.h"
#include "tables/jobaux/Managers.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace jobaux_test;
using namespace tlyjc;

// The employees cover each mix of roles: Stone is a project manager, Ames a superintendent, Reed
// both, Plain neither, and Gone has both but is inactive. Name order differs from id order, so a
// list sorted by the wrong one is noticed. User ABC starts with the payroll right, which the
// settings form asks for before a change.
class Managers : public CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    USERID = "ABC";
    addUser("ABC", 0, "00000000000000000000");
    setRight(1);
    addEmployee(1, "Stone", "Ada", 1, 1, 0);
    addEmployee(2, "Reed", "Bo", 1, 1, 1);
    addEmployee(3, "Ames", "Cy", 1, 0, 1);
    addEmployee(4, "Gone", "Di", 0, 1, 1);  // inactive
    addEmployee(5, "Plain", "Ed", 1, 0, 0);
  }
  static void setRight(int on) {
    Relate_USERFILE.Open();
    db::CLEAR(USERFILE);
    USR.UserID = "ABC";
    EXPECT_EQ(Access_USERFILE.TryFetch(USR_KEYUSERID), db::Level::Benign);
    USR.PayrollRight = static_cast<std::uint8_t>(on);
    db::PUT(USERFILE);
    Relate_USERFILE.Close();
  }
  // Leaves the stored row in the PRE buffer after the table is closed. Tests call it before they
  // look at PRE, so that they check the table and not what a form left behind.
  static void load(std::uint32_t id) {
    Relate_PREMP.Open();
    db::CLEAR(PREMP);
    PRE.EmployeeID = id;
    EXPECT_EQ(Access_PREMP.TryFetch(PRE_KEYEMPLOYEEID), db::Level::Benign);
    Relate_PREMP.Close();
  }
  // Stores only the hash, straight into the table, so a test can begin with a known password
  // without going through the form.
  static void setPassword(std::uint32_t id, const std::string& clear) {
    Relate_PREMP.Open();
    db::CLEAR(PREMP);
    PRE.EmployeeID = id;
    EXPECT_EQ(Access_PREMP.TryFetch(PRE_KEYEMPLOYEEID), db::Level::Benign);
    PRE.ManagerPasswordHash = data::hashManagerPassword(clear);
    db::PUT(PREMP);
    Relate_PREMP.Close();
  }
  // Opens the settings form on employee `id` with the script.
  void settings(std::uint32_t id, ui::Script& s, int request = ChangeRecord) {
    // The form works on the employee in the PRE buffer, so the row is loaded before the request is
    // set and the form started.
    load(id);
    ui::HeadlessDriver d(s);
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    tlytest::fromMenu(UPDATEPREMPMANAGER);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // The ids in queue order. The first is 0, for the blank row that stands ahead of the managers.
  static std::vector<std::uint32_t> pmIds() {
    auto lock = ProjectManagerQueue.lock();
    std::vector<std::uint32_t> out;
    for (std::size_t i = 1; i <= ProjectManagerQueue.records(); ++i) out.push_back(ProjectManagerQueue.at(i).PMQEmployeeID);
    return out;
  }
  static std::vector<std::uint32_t> suIds() {
    auto lock = SuperintendentQueue.lock();
    std::vector<std::uint32_t> out;
    for (std::size_t i = 1; i <= SuperintendentQueue.records(); ++i) out.push_back(SuperintendentQueue.at(i).SQEmployeeID);
    return out;
  }
};

TEST_F(Managers, RoleQueuesHoldActiveEmployeesOfEachRoleAfterABlankRow) {
  ui::Script s;
  s.window("Project Managers and Superintendents")
      .call([](ui::Window& w) {
        const ui::Control* l = w.control("?BROWSE:1");
        // Five employees less the inactive one. Plain has no role and is listed all the same,
        // unlike in the role queues.
        EXPECT_EQ(l->source->rowCount(), 4);  // the inactive one is not listed
        EXPECT_EQ(l->columns[2].header, "Project Manager");
        // Row 1 is Ames, first by last name. Columns 3 and 4 are the two roles, where icon 1 means
        // no and icon 2 yes. The style call counts columns from 1, the `columns` vector above from
        // 0.
        EXPECT_EQ(l->source->style(1, 3).icon, 1);  // Ames: no project manager
        EXPECT_EQ(l->source->style(1, 4).icon, 2);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEPREMPMANAGER);
  EXPECT_TRUE(d.ok()) << d.report();
  // Opening the browse has filled both queues, and they keep their rows after it closes. Employee
  // 4 is in neither, though both roles are set, because he is inactive.
  EXPECT_EQ(pmIds(), (std::vector<std::uint32_t>{0, 2, 1}));  // name order: Reed, Stone
  EXPECT_EQ(suIds(), (std::vector<std::uint32_t>{0, 3, 2}));  // Ames, Reed
}

TEST_F(Managers, HeaderSortsNamesByTheirPartsAndIdsByNumber) {
  // Answers column 1, which shows first name and last name together. The order by last name
  // therefore has to be read off the second word.
  auto lastNames = [](ui::Window& w) {
    const ui::Control* l = w.control("?BROWSE:1");
    std::vector<std::string> out;
    for (int r = 1; r <= l->source->rowCount(); ++r) out.push_back(l->source->cell(r, 1));
    return out;
  };
  using Names = std::vector<std::string>;
  ui::Script s;
  s.window("Project Managers and Superintendents")
      .header("?BROWSE:1", 1)  // by last name, not by the whole name ("Ada Stone" first)
      .call([&](ui::Window& w) { EXPECT_EQ(lastNames(w), (Names{"Cy Ames", "Ed Plain", "Bo Reed", "Ada Stone"})); })
      .header("?BROWSE:1", 1)
      .call([&](ui::Window& w) { EXPECT_EQ(lastNames(w), (Names{"Ada Stone", "Bo Reed", "Ed Plain", "Cy Ames"})); })
      .header("?BROWSE:1", 2)
      .call([&](ui::Window& w) {
        // Ids 1, 2, 3 and 5. The click on a role column that follows must leave this order as it
        // is.
        EXPECT_EQ(lastNames(w), (Names{"Ada Stone", "Bo Reed", "Cy Ames", "Ed Plain"}));
        // not colour-marked
        EXPECT_EQ(w.control("?BROWSE:1")->props.count(ui::Prop::SortColumn), 0u);
      })
      .header("?BROWSE:1", 3)  // a role column does not sort
      .call([&](ui::Window& w) { EXPECT_EQ(lastNames(w), (Names{"Ada Stone", "Bo Reed", "Cy Ames", "Ed Plain"})); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEPREMPMANAGER);
  EXPECT_TRUE(d.ok()) << d.report();
}

// Employee 1 has no password yet, so there is no current one to enter and the new one can be typed
// at once. Of the twelve characters typed, the first ten are kept.
TEST_F(Managers, NewPasswordKeepsTenCharactersAndNoClearText) {
  ui::Script s;
  s.window("Changing Job Manager Settings")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?LOC:CURRENTPASSWORD")->disabled); })
      .type("?LOC:NEWPASSWORD", "abcdefghijKL")
      .press("?OK");
  settings(1, s);
  load(1);
  // Neither place may hold the password in readable form: the clear field stays empty, and the
  // hash does not contain the text.
  EXPECT_TRUE(PRE.ManagerPassword.clipped().empty());
  EXPECT_EQ(PRE.ManagerPasswordHash.view().find("abcdefghij"), std::string::npos);
  EXPECT_TRUE(data::managerPasswordMatches("abcdefghij", PRE.ManagerPasswordHash.view()));
  // The comparison does not cut its input to ten characters, so the limit belongs to the entry
  // field and not to the check.
  EXPECT_FALSE(data::managerPasswordMatches("abcdefghijXX", PRE.ManagerPasswordHash.view()));  // another password
  EXPECT_FALSE(data::managerPasswordMatches("abcdefghi", PRE.ManagerPasswordHash.view()));
}

// The current password is the stored 10 characters, no more: a wrong one,
// or the same characters followed by others, is refused (before, the longer
// one opened the new password's entry); trailing blanks are no characters of
// it.
TEST_F(Managers, WrongCurrentPasswordChangesNothingAndTheRightOneOpensTheNewEntry) {
  struct Case {
    const char *stored, *wrong, *right;
  };
  // The second case fills all ten characters, which is where a longer entry could pass if the
  // extra ones were cut off. The right entry there ends in two blanks, which must not count.
  for (const Case& c : {Case{"secret", "guess", "secret"}, Case{"abcdefghij", "abcdefghijXX", "abcdefghij  "}}) {
    SCOPED_TRACE(c.wrong);
    // Sets the password again in each round, since the round before ended by changing it to
    // "better".
    setPassword(1, c.stored);
    ui::Script s;
    s.window("Changing Job Manager Settings")
        .call([](ui::Window& w) { EXPECT_TRUE(w.control("?LOC:NEWPASSWORD")->disabled); })
        .type("?LOC:CURRENTPASSWORD", c.wrong)
        .answer(1, "first correctly enter the current password.")
        .call([](ui::Window& w) { EXPECT_TRUE(w.control("?LOC:NEWPASSWORD")->disabled); })
        .type("?LOC:CURRENTPASSWORD", c.right)
        .call([](ui::Window& w) { EXPECT_FALSE(w.control("?LOC:NEWPASSWORD")->disabled); })
        .type("?LOC:NEWPASSWORD", "better")
        .press("?OK");
    settings(1, s);
    load(1);
    EXPECT_TRUE(data::managerPasswordMatches("better", PRE.ManagerPasswordHash.view()));
  }
}

// With the current password entered and the new one left blank, OK means removing the password, so
// the form asks first. Answering No must hold back the whole save, the superintendent tick
// included; Yes at the second OK then stores both changes.
TEST_F(Managers, RemovalAsksAndNoKeepsTheFormOpenWithNothingSaved) {
  setPassword(1, "secret");
  ui::Script s;
  s.window("Changing Job Manager Settings")
      .type("?LOC:CURRENTPASSWORD", "secret")
      .check("?PRE:SUPERINTENDENT", true)
      .press("?OK")
      .answer("No", "the password all together?")
      .call([](ui::Window&) {
        // Reads the stored row while the form is still open. The tick has to outlast this, as the
        // test expects Superintendent to be 1 at the end.
        load(1);
        EXPECT_EQ(PRE.Superintendent, 0);
        EXPECT_TRUE(data::managerPasswordMatches("secret", PRE.ManagerPasswordHash.view()));
      })
      .press("?OK")
      .answer("&Yes", "the password all together?");
  settings(1, s);
  load(1);
  EXPECT_TRUE(PRE.ManagerPasswordHash.clipped().empty());
  EXPECT_EQ(PRE.Superintendent, 1);
}

TEST_F(Managers, RightsAndRefusedRequests) {
  // The right stays off for all three requests. A change is refused with a message, an insert is
  // refused with a notice of its own, and viewing still opens the form.
  setRight(0);
  ui::Script denied;
  denied.answer(1, "You do not have the right to change employee records.");
  settings(1, denied);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  // The script is empty because the insert must end without a window; the refusal is found among
  // the recorded errors.
  ui::Script insert;
  settings(1, insert, InsertRecord);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  ASSERT_FALSE(db::ERRORCLASS::recorded().empty());
  EXPECT_EQ(db::ERRORCLASS::recorded().back().title, "Insert Not Allowed");
  // viewing needs no right and saves nothing
  ui::Script view;
  view.window("Viewing a Job").call([](ui::Window& w) { EXPECT_TRUE(w.control("?LOC:NEWPASSWORD")->readOnly); }).press("?OK");
  settings(1, view, ViewRecord);
}

// Employees that cannot all be read (a damaged page after the first) list
// nobody: a list missing managers would pass for all of them.
TEST_F(Managers, EmployeesThatCannotBeReadListNobodyAndSayWhy) {
  db::ERRORCLASS::recorded(true);
  {
    // The first read succeeds and all later ones fail, so the fill stops with part of the
    // employees in hand. The inner block ends the damage before the queues are checked.
    tlytest::FailingReads damaged("PREMP", {.after = 1, .stays = true});
    FillRoleQueues();
  }
  auto pm = ProjectManagerQueue.lock();
  auto su = SuperintendentQueue.lock();
  // Zero rows means that even the blank row of a normal fill is missing, so a failed fill can be
  // told from a company without managers.
  EXPECT_EQ(ProjectManagerQueue.records(), 0u);
  EXPECT_EQ(SuperintendentQueue.records(), 0u);
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("PREmp")});
}

TEST_F(Managers, JobManagerFormSetsTheMainMarkerAndRefusesTheBlankRow) {
  // The form is started directly here, without the browse that filled the queues in the tests
  // above, so its lists have to be filled first.
  FillRoleQueues();
  Relate_JCMANAGER.Open();
  db::CLEAR(JCMANAGER);
  // The new manager row takes its job from the JCM buffer. The table stays open until the end of
  // the test because the row is read back twice.
  JCM.JobID = "J100";
  ui::Script s;
  s.window("Record Will Be Added")
      .press("?OK")
      .answer(1, "down list box.")
      .choose("?PMLIST", 3)  // Stone
      .check("?JCM:MAINMANAGER", true)
      .press("?OK");
  {
    ui::HeadlessDriver d(s);
    GLOBALREQUEST = InsertRecord;
    tlytest::fromMenu(UPDATEJCMANAGER);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  db::CLEAR(JCMANAGER);
  JCM.JobID = "J100";
  // Positions the key at J100 and reads the first row there, which is the only one this test has
  // added.
  db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
  db::NEXT(JCMANAGER);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCM.EmployeeID, 1u);
  EXPECT_EQ(JCM.Type.clip(), "Project Manager");
  // The marker holds the record id of the manager row, not the employee's id. The other marker
  // stays 0 because the main superintendent box was not ticked.
  EXPECT_EQ(NewMainManagerID.get(), static_cast<std::uint32_t>(JCM.RecordID));
  EXPECT_EQ(NewMainSuperID.get(), 0u);
  // Change to superintendent: the main-manager mark goes.
  ui::Script c;
  // Works on the row just read into JCM, so the read above is also the preparation for this
  // change.
  c.window("Record Will Be Changed")
      .choose("?LOC:TYPE", 2)
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.control("?PMLIST")->hidden);
        EXPECT_FALSE(w.control("?SUPERLIST")->hidden);
        // The superintendent queue is blank, Ames, Reed. Stone is not in it, so the list falls
        // back to row 1, the blank one. Row 2, chosen next, is Ames, employee 3.
        EXPECT_EQ(w.control("?SUPERLIST")->selected, 1);  // Stone is no superintendent
      })
      .choose("?SUPERLIST", 2)
      .check("?JCM:MAINSUPER", true)
      .press("?OK");
  {
    ui::HeadlessDriver d(c);
    GLOBALREQUEST = ChangeRecord;
    tlytest::fromMenu(UPDATEJCMANAGER);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  db::CLEAR(JCMANAGER);
  JCM.JobID = "J100";
  db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
  db::NEXT(JCMANAGER);
  EXPECT_EQ(JCM.Type.clip(), "Superintendent");
  EXPECT_EQ(JCM.EmployeeID, 3u);
  // The script never unticks the main manager box; the change of type alone has to clear it, and
  // the marker with it.
  EXPECT_EQ(JCM.MainManager, 0);
  EXPECT_EQ(JCM.MainSuper, 1);
  EXPECT_EQ(NewMainManagerID.get(), 0u);
  EXPECT_EQ(NewMainSuperID.get(), static_cast<std::uint32_t>(JCM.RecordID));
  Relate_JCMANAGER.Close();
}

// The list and the role queues are in the name key's order, last name then
// first name, whatever the full names say, on a company file and a server.
class ManagerOrder : public tlytest::OnBackend<Managers> {};

INSTANTIATE_TEST_SUITE_P(Backends, ManagerOrder, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(ManagerOrder, ListAndRoleQueuesFollowLastThenFirstName) {
  // Full names that sort otherwise than their last and first names.
  addEmployee(6, "Reed", "Al", 1, 1, 1, "Zed Reed");
  // By full name the list would run from Ada Stone to Zoe Abbot, with Bo Reed ahead of Zed Reed.
  // By last and first name Abbot comes first, Stone last, and Al Reed, shown as Zed Reed, comes
  // before Bo.
  addEmployee(7, "Abbot", "Zoe", 1, 1, 0, "Zoe Abbot");
  std::vector<std::string> names;
  ui::Script s;
  s.window("Project Managers and Superintendents")
      .call([&](ui::Window& w) {
        const ui::ListSource* rows = w.control("?BROWSE:1")->source;
        for (int r = 1; r <= rows->rowCount(); ++r) names.push_back(rows->cell(r, 1));
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEPREMPMANAGER);
  EXPECT_TRUE(d.ok()) << d.report();
  // Abbot Zoe, Ames Cy, Plain Ed, Reed Al, Reed Bo, Stone Ada.
  EXPECT_EQ(names, (std::vector<std::string>{"Zoe Abbot", "Cy Ames", "Ed Plain", "Zed Reed", "Bo Reed", "Ada Stone"}));
  // The same order with the blank row in front: Abbot, Al Reed, Bo Reed and Stone here, then Ames
  // and the two Reeds as superintendents. Gone is still missing from both.
  EXPECT_EQ(pmIds(), (std::vector<std::uint32_t>{0, 7, 6, 2, 1}));
  EXPECT_EQ(suIds(), (std::vector<std::uint32_t>{0, 3, 6, 2}));
}

}  // namespace
