// The job browse driven headless over a small company.
#include "tables/jobs/BrowseJCHeader.h"

#include <gtest/gtest.h>

#include "JobsFixture.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "rt/IniFile.h"
#include "tables/jobs/NewJobRows.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace tlyjc::jobs;
using jobtest::Job;

// Two groups of cases pin the choice. With f at 0, the a, i and c checks alone pick orders 1 to 7
// or 11. With f at 1, pm and sup decide instead: pm alone gives 8, sup alone 9, both 10.
TEST(JobBrowseOrder, ChecksAndManagerFilterChooseTheOrder) {
  struct Case {
    bool a, i, c, f, blank, pm, sup;
    int order;
  };
  // Order 11 is reached three ways: a alone with f off, f on while blank is 1, and f on with
  // neither pm nor sup. In the sup-only row a, i and c are all 0 and the result is still 9, so
  // with f on the checks do not lead to order 7.
  const Case cases[] = {
      {1, 1, 0, 0, 1, 0, 0, 1}, {1, 1, 1, 0, 1, 0, 0, 2},  {0, 0, 1, 0, 1, 0, 0, 3},  {0, 1, 0, 0, 1, 0, 0, 4},
      {1, 0, 1, 0, 1, 0, 0, 5}, {0, 1, 1, 0, 1, 0, 0, 6},  {0, 0, 0, 0, 1, 0, 0, 7},  {1, 0, 0, 0, 1, 0, 0, 11},
      {1, 1, 1, 1, 0, 1, 0, 8}, {0, 0, 0, 1, 0, 0, 1, 9},  {1, 1, 1, 1, 0, 1, 1, 10}, {1, 1, 1, 1, 1, 1, 1, 11},
      {1, 1, 1, 1, 0, 0, 0, 11},
  };
  for (const auto& c : cases) {
    // The braces fill JobBrowseChoice by position, so its members must stay in the same sequence
    // as those of Case; swapping two of these bools would still compile.
    JobBrowseChoice ch{c.a, c.i, c.c, c.f, c.blank, c.pm, c.sup};
    // The seven flags are streamed as digits to tell which row failed: the first row prints
    // 1100100.
    EXPECT_EQ(ChooseJobOrder(ch), c.order) << c.a << c.i << c.c << c.f << c.blank << c.pm << c.sup;
  }
}

using Ids = std::vector<std::string>;

// Fixture with five jobs that between them cover each status, a first and a second customer, and
// two manager ids of different length. Tests address rows by number in id order (J200 is row 2,
// J300 row 3, J400 row 4), so a job added here with an id in between shifts those numbers.
class JobBrowse : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    JobsCompany::SetUp();
    // J300 goes in before J100 and J200, so a list in id order proves sorting and not mere
    // insertion order. The two numbers after the name are the active and closed flags, followed by
    // the first and second customer.
    addJob({"J300", "Library", 1, 0, 7});
    addJob({"J100", "Bridge", 1, 0});
    addJob({"J200", "Old school", 0, 0, 0, 7});
    addJob({"J400", "Done", 0, 1, 0, 0, "*12345678*"});
    addJob({"J500", "Harbour", 1, 0, 0, 0, "*1234567*"});
  }
  // Collects the job ids as the list shows them, top to bottom. Rows count from 1 and the id sits
  // in cell 4, so a change to the browse's columns has to be followed here and in selectedId
  // below.
  static std::vector<std::string> ids(ui::Window& w) {
    std::vector<std::string> out;
    auto* src = w.control("?BROWSE:1")->source;
    for (int r = 1; r <= src->rowCount(); ++r) out.push_back(src->cell(r, 4));
    return out;
  }
  // The three digits stand for active, inactive and closed jobs in that order: "100" lists J100,
  // J300 and J500, "010" lists J200 and "001" lists J400.
  void writeJobsSetting(const char* digits) { rt::IniFile(JobsIniPath()).put("Zentrova Tallyra", "Jobs", digits); }
  // The jobs Job Setup lists, opened from the menu under the check boxes `digits`.
  Ids listedUnder(const char* digits) {
    // The setting has to be stored before the browse opens, because the check boxes start from it.
    // Closing the browse saves the checks again, so each call writes its own digits first.
    writeJobsSetting(digits);
    Ids seen;
    ui::Script s;
    s.window("Job Setup").call([&](ui::Window& w) { seen = ids(w); }).press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCHEADER);
    EXPECT_TRUE(d.ok()) << d.report();
    return seen;
  }
};

// With no setting stored all three checks start on. Clearing the closed one and pressing Close
// must store "110", which shows that the checks are written back on closing.
TEST_F(JobBrowse, WithoutSettingEveryJobShowsInIdOrderAndCloseSavesTheChecks) {
  Ids seen;
  ui::Script s;
  s.window("Job Setup").call([&](ui::Window& w) { seen = ids(w); }).check("?SHOWCLOSED", false).press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(seen, (Ids{"J100", "J200", "J300", "J400", "J500"}));
  EXPECT_EQ(ReadJobsShowSetting(), "110");
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

// A search after a change starts from an empty locator: the last one's text
// is not added to.
TEST_F(JobBrowse, EachSearchAfterAChangeStartsFromAnEmptyLocator) {
  // A selection below 1 means no row is highlighted; the empty string then makes the comparison
  // fail instead of reading a row that does not exist.
  auto selectedId = [](ui::Window& w) {
    const ui::Control* l = w.control("?BROWSE:1");
    return l->selected >= 1 ? l->source->cell(l->selected, 4) : std::string();
  };
  std::string first, second;
  ui::Script s;
  // The change form is cancelled, so the job stays as it was and just the return to the browse is
  // tested. Had the old text stayed, typing J5 would search for "J300J5" and not reach J500.
  s.window("Job Setup")
      .typeKeys("?JOBLOCATOR", "J300")
      .call([&](ui::Window& w) { first = selectedId(w); })
      .press("?CHANGE")
      .window("Changing a Job  (J300 - Library)")
      .press("?CANCEL")
      .expect("?JOBLOCATOR", "")
      .typeKeys("?JOBLOCATOR", "J5")
      .call([&](ui::Window& w) { second = selectedId(w); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(first, "J300");
  EXPECT_EQ(second, "J500");
}

TEST_F(JobBrowse, SettingChoosesTheJobsAndColoursMarkStatus) {
  struct Case {
    const char* digits;
    Ids shown;
  };
  // Each check is tried alone, then none, which must give an empty list and not all jobs, then
  // inactive and closed together, which must give the union of both.
  const Case cases[] = {
      {"100", {"J100", "J300", "J500"}},
      {"001", {"J400"}},
      {"010", {"J200"}},
      {"000", {}},
      {"011", {"J200", "J400"}},
  };
  for (const auto& c : cases) EXPECT_EQ(listedUnder(c.digits), c.shown) << c.digits;
  // All checks on puts the five jobs in id order, so the style rows read below are fixed: row 2 is
  // the inactive J200, row 3 the active J300 and row 4 the closed J400.
  writeJobsSetting("111");
  ui::CellStyle closed, inactive, active;
  ui::Script s;
  s.window("Job Setup")
      .call([&](ui::Window& w) {
        auto* src = w.control("?BROWSE:1")->source;
        inactive = src->style(2, 5);
        active = src->style(3, 5);
        closed = src->style(4, 5);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_EQ(closed.fg, 0x0000FF);
  EXPECT_EQ(closed.selFg, 0xC8C8FF);
  EXPECT_EQ(inactive.fg, 0x008000);
  EXPECT_EQ(inactive.selFg, 0x00FF00);
  EXPECT_EQ(active.fg, -1);
}

// TEST carries the customer number into the browse. J300 has customer 7 as its first customer and
// J200 as its second, and either place must count.
TEST_F(JobBrowse, CustomerLimitKeepsThatCustomersJobsOrFallsBackToAll) {
  Ids seen;
  {
    TEST = 7;
    ui::Script s;
    s.window("Job Setup").call([&](ui::Window& w) { seen = ids(w); }).expect("?CUSTOMERLIMIT", "Jobs for Customer 7 Only").press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCHEADER);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(seen, (Ids{"J200", "J300"}));  // J200 through its second customer
  }
  {
    TEST = 99;  // a customer without jobs
    ui::Script s;
    s.window("Job Setup").call([&](ui::Window& w) { seen = ids(w); }).expect("?CUSTOMERLIMIT", "Jobs for Customer 99 Only").press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCHEADER);
    EXPECT_TRUE(d.ok()) << d.report();
    // The browse itself resets TEST to 0 when the customer has no jobs, and then lists all five.
    // The caption naming customer 99 is still expected while the window is open.
    EXPECT_EQ(TEST, 0u);
    EXPECT_EQ(seen.size(), 5u);
  }
}

// Manager ids are stored in a job between asterisks. J400 names 12345678 and J500 names 1234567,
// so a match that ignored the closing asterisk could confuse the shorter id with the longer one.
TEST_F(JobBrowse, AManagerSeesOnlyJobsNamingHisWholeIdWhatEverItsLength) {
  db::SHARE(PREMP);
  Access_PREMP.PrimeRecord();
  PRE.EmployeeID = 12345678;  // eight digits: "*12345678*" must not match "*1234567*"
  PRE.FullName = "Pat Manager";
  PRE.ProjectManager = 1;
  PRE.Status = 1;
  ASSERT_EQ(Access_PREMP.Insert(), 0);
  struct Case {
    const char* filter;
    bool enabled;
    Ids shown;
  };
  // ManagerFilter "0" forces the filter, so J400 alone is listed and the box is disabled. "1"
  // leaves the box to the user and starts with all jobs. "2" disables the box and lists all jobs.
  const Case cases[] = {
      {"0", false, {"J400"}},
      {"1", true, {"J100", "J200", "J300", "J400", "J500"}},
      {"2", false, {"J100", "J200", "J300", "J400", "J500"}},
  };
  for (const auto& c : cases) {
    // The user's row is fetched by its key before being changed, so that PUT writes back the row's
    // other fields as they were and alters just the employee id and the filter.
    CLEAR(USR);
    USR.UserID = "ADM";
    db::GET(USERFILE, USR_KEYUSERID);
    USR.EmployeeID = 12345678;
    USR.ManagerFilter = c.filter;
    db::PUT(USERFILE);
    Ids seen;
    // Hidden starts as true, the opposite of what is expected, so the test also fails if the
    // script never reaches the step that reads the box.
    bool enabled = false, hidden = true;
    std::string text;
    ui::Script s;
    s.window("Job Setup")
        .call([&](ui::Window& w) {
          seen = ids(w);
          auto* box = w.control("?LOC:FILTERBYMANAGER");
          enabled = !box->disabled;
          hidden = box->hidden;
          text = box->text;
        })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCHEADER);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(seen, c.shown) << c.filter;
    EXPECT_EQ(enabled, c.enabled) << c.filter;
    EXPECT_FALSE(hidden);
    EXPECT_EQ(text, "Show jobs managed by Pat Manager only");
  }
  db::CLOSE(PREMP);
}

// USERID names a user whose record cannot be read. The browse reports that first and still opens,
// but each of the five changing buttons must be refused. Delete Tagged and Mark Tagged Inactive
// are refused even with nothing tagged, so access is checked before the tags.
TEST_F(JobBrowse, UnreadableUserRowRefusesChangesAndFiltersNothing) {
  USERID = "ZZZ";
  ui::Script s;
  s.answer(1, "Getting User Record")
      .window("Job Setup")
      .press("?INSERT")
      .answer(1, "Your user access level is insufficient to make changes to Jobs.")
      .press("?DELETETAGGED")
      .answer(1, "Your user access level is insufficient to make changes to Jobs.")
      .press("?MARKTAGGEDINACTIVE")
      .answer(1, "Your user access level is insufficient to make changes to Jobs.")
      .choose("?BROWSE:1", 1)
      .press("?CHANGE")
      .answer(1, "Your user access level is insufficient to make changes to Jobs.")
      .press("?DELETE")
      .answer(1, "Your user access level is insufficient to make changes to Jobs.")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(d.ok()) << d.report();
  // Message 0 is the one about the user record, so index 1 is the first refusal, the one for
  // Insert.
  EXPECT_EQ(d.messages()[1].title, "Access Denied");
  EXPECT_TRUE(jobExists("J100"));
}

// Tagging J300 moves the highlight to row 4, so the second press tags J400 without choosing it.
// The question counts both tagged jobs, though the closed one must come out still closed.
TEST_F(JobBrowse, TaggingMovesDownAndMarkTaggedInactiveLeavesClosedJobs) {
  ui::Script s;
  s.window("Job Setup")
      .choose("?BROWSE:1", 3)  // J300
      .press("?DASTAG")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?BROWSE:1")->selected, 4);
        EXPECT_EQ(w.control("?BROWSE:1")->source->cell(3, 1), "*");
        EXPECT_EQ(w.control("?BROWSE:1")->source->style(3, 1).icon, 3);
      })
      .press("?DASTAG")  // J400, closed
      .press("?MARKTAGGEDINACTIVE")
      .answer("&Yes", "Are you sure you want to mark the 2 tagged jobs")
      .answer(1, "Tagged jobs have been successfully marked inactive.")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(d.ok()) << d.report();
  // jobExists also leaves the row it found in JCH, which the next line reads; each check of a
  // field must directly follow the lookup of its own job.
  ASSERT_TRUE(jobExists("J300"));
  EXPECT_EQ(JCH.Active, 0);
  ASSERT_TRUE(jobExists("J400"));
  EXPECT_EQ(JCH.Closed, 1);
  EXPECT_EQ(TAGQUE.records(), 0u);
}

TEST_F(JobBrowse, AbandonedBlankRowGoesUnlessAFormIsStillAddingIt) {
  // The id is left blank and no adding station is set, which is what marks the row as abandoned.
  // Opening the browse must remove it, leaving the fixture's five.
  Access_JCHEADER.PrimeRecord();
  JCH.JobName = "abandoned";
  ASSERT_EQ(Access_JCHEADER.Insert(), 0);
  {
    ui::Script s;
    s.window("Job Setup").press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCHEADER);
  }
  EXPECT_EQ(db::RECORDS(JCHEADER), 5);
  // Another station's form that said so a moment ago keeps its row; so does
  // a second blank row that is not the last one.
  Access_JCHEADER.PrimeRecord();
  JCH.AddingStation = "elsewhere:1";
  // The time mark has to be current: it is what tells a form still at work from a row left behind.
  // The count below is therefore the five jobs plus this row.
  JCH.AddingSeen = NowSeconds();
  ASSERT_EQ(Access_JCHEADER.Insert(), 0);
  {
    ui::Script s;
    s.window("Job Setup").press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCHEADER);
  }
  EXPECT_EQ(db::RECORDS(JCHEADER), 6);
}


// A job whose id is blank (not the abandoned last row, which opening
// removes) is listed first, in every order of the check boxes, and Delete
// removes it without the checks, logging it by its name; the row another
// station's form is still adding is no job yet and is not listed.
TEST_F(JobBrowse, AJobWithABlankIdIsListedAndDeleted) {
  // Logging has to be on and USERLOG open for the deletion to leave the entry that is counted at
  // the end.
  GLO.LOGUSERACTIVITY = 2;
  db::SHARE(USERLOG);
  Access_JCHEADER.PrimeRecord();
  JCH.JobName = "Nameless";
  // The job is active so that it passes both settings tried below, "111" and "101".
  JCH.Active = 1;
  ASSERT_EQ(Access_JCHEADER.Insert(), 0);
  Access_JCHEADER.PrimeRecord();
  JCH.AddingStation = "elsewhere:1";
  JCH.AddingSeen = NowSeconds();
  ASSERT_EQ(Access_JCHEADER.Insert(), 0);
  addJob({"J600", "Quay"});  // the blank rows are not the last
  struct Case {
    const char* setting;
    Ids shown;
  };
  const Case cases[] = {
      {"111", {"", "J100", "J200", "J300", "J400", "J500", "J600"}},  // every job
      {"101", {"", "J100", "J300", "J400", "J500", "J600"}},          // active or closed
  };
  for (const Case& c : cases) EXPECT_EQ(listedUnder(c.setting), c.shown) << c.setting;
  writeJobsSetting("111");
  Ids after;
  ui::Script s;
  // The blank id sorts first, so row 1 is the nameless job. One confirmation is scripted, because
  // no further question may follow for a job without an id.
  s.window("Job Setup")
      .choose("?BROWSE:1", 1)
      .press("?DELETE")
      .answer("&Yes", "Are you sure you want to delete the highlighted job?")
      .call([&](ui::Window& w) { after = ids(w); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(after, (Ids{"J100", "J200", "J300", "J400", "J500", "J600"}));
  // With a blank id the job can be told from the other station's row just by its name, so both
  // rows are counted by other fields than the id.
  EXPECT_EQ(count("JCHEADER", "JobName='Nameless'"), 0);
  EXPECT_EQ(count("JCHEADER", "AddingStation='elsewhere:1'"), 1);  // still being added
  EXPECT_EQ(count("USERLOG", "Description='Deleted Job Nameless'"), 1);
  db::CLOSE(USERLOG);
}

TEST_F(JobBrowse, TheListLayoutIsKeptPerUserAndResetRestoresTheDesign) {
  // The layout is kept between openings while this is on. It is a global, so it is switched off
  // again at the end for the tests that follow.
  PRESERVEWINDOWLOCATIONS = 1;
  std::string designed, changed;
  {
    ui::Script s;
    s.window("Job Setup")
        .call([&](ui::Window& w) {
          designed = w.designedListFormat(w.feq("?BROWSE:1"));
          w.control("?BROWSE:1")->columns[4].width = 200;
          changed = w.listFormat(w.feq("?BROWSE:1"));
        })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCHEADER);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // If 200 happened to be the designed width, the two formats would be equal and the rest of the
  // test would prove nothing, so it stops here.
  ASSERT_NE(designed, changed);
  EXPECT_EQ(count("LBFMT", "UserID='ADM' AND ListBox='BrowseJCHeader'"), 1);
  // A second opening must start with the changed widths read back from the user's LBFMT row; the
  // reset then has to bring back the designed format within the same window.
  ui::Script s;
  s.window("Job Setup")
      .call([&](ui::Window& w) { EXPECT_EQ(w.listFormat(w.feq("?BROWSE:1")), changed); })
      .press("?RESETLIST")
      .call([&](ui::Window& w) { EXPECT_EQ(w.listFormat(w.feq("?BROWSE:1")), designed); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(d.ok()) << d.report();
  PRESERVEWINDOWLOCATIONS = 0;
}

// The job browse and the job lookup send their lists under "Jobs", by the
// Send To button and by the list's "SendTo" pop-up item; the user's choices
// are kept under "\Zentrova\Job List".
TEST_F(JobBrowse, BrowseAndLookupSendTheirJobLists) {
  APPDATAFOLDER = "C:\\Data";
  struct Case {
    const char* window;
    void (*procedure)();
    bool byMenu;
  };
  // The browse is tried by the list's menu and by the button, the lookup by its menu.
  const Case cases[] = {{"Job Setup", BROWSEJCHEADER, true},
                        {"Job Setup", BROWSEJCHEADER, false},
                        {"Select a Job", BROWSEJCHEADERALIAS, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + (c.byMenu ? " menu" : " button"));
    ui::Script s;
    s.window(c.window);
    if (c.byMenu)
      s.key(ui::Key::MouseRight, "?BROWSE:1").popup(1);
    else
      s.press("?SENDTO");
    s.window("Send List Contents To...")
        .expect("?SENDTO:HEADER", "Jobs")
        .expect("?SENDTO:FILENAME", "C:\\Data\\Zentrova\\Job List")
        .radio("?SENDTO:CLIPBOARD")
        .press("?OK")
        .call([](ui::Window&) {
          // The clipboard is chosen as target so that the result can be read here without a file.
          // Harbour is the name of J500, the last row, so finding it beside J100 shows that the
          // list was sent from its first row to its last.
          const std::string sent = ui::CLIPBOARD();
          EXPECT_NE(sent.find("J100"), std::string::npos) << sent;
          EXPECT_NE(sent.find("Harbour"), std::string::npos) << sent;
        })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    // The lookup is opened here without a request to select, so that it stays open for sending and
    // is left by Close.
    GLOBALREQUEST = 0;
    c.procedure();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  APPDATAFOLDER = "";
}

// In the job lookup, Enter in the locator chooses the job the locator found.
TEST_F(JobBrowse, EnterInTheLookupsLocatorChoosesTheJobFound) {
  ui::Script s;
  // No Close is scripted: Enter must itself choose J300, the one id beginning with J3, and end the
  // window.
  s.window("Select a Job").typeKeys("?JOBLOCATOR", "J3").key(ui::Key::Enter, "?JOBLOCATOR");
  ui::HeadlessDriver d(s);
  // The alias buffer is emptied first, so that an id left by an earlier test cannot pass for the
  // chosen job.
  CLEAR(JCH1);
  GLOBALREQUEST = SelectRecord;
  tlytest::fromCaller(BROWSEJCHEADERALIAS, {});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  EXPECT_EQ(JCH1.JobID.clip(), "J300");
}

}  // namespace

// Job Setup follows its window: the list takes what the window gains, the
// controls below it keep to the bottom; the designed height is the least,
// while the window may lose width (the list giving it up), so that it fits
// a small screen.
// The locator is captioned as every browse's: "Locate:" on its row, before it.
TEST_F(JobBrowse, TheLocatorIsCaptioned) {
  ui::Script s;
  s.window("Job Setup")
      .call([](ui::Window& w) {
        const ui::Control* prompt = w.control("?JOBLOCATOR:PROMPT");
        const ui::Control* locator = w.control("?JOBLOCATOR");
        // Both controls must exist before they are dereferenced; a failure here leaves the lambda,
        // not the whole test.
        ASSERT_TRUE(prompt && locator);
        EXPECT_EQ(prompt->text, "Locate:");
        EXPECT_FALSE(prompt->hidden);
        // The prompt may touch the locator but not overlap it: a prompt ending at 40 passes with
        // the locator at 40 and fails with it at 39.
        EXPECT_LT(prompt->at.x + prompt->at.w, locator->at.x + 1);
        EXPECT_LT(std::abs(prompt->at.y - locator->at.y), locator->at.h);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BROWSEJCHEADER();
  EXPECT_TRUE(d.ok()) << d.report();
}

// The window is first made 100 wider and 60 higher, then asked to be 50 narrower and 40 lower than
// it opened. The list must follow the width both ways, while the height may not fall below the one
// it opened with.
TEST_F(JobBrowse, TheListAndItsButtonsFollowTheWindowsSize) {
  ui::Rect opened{}, list0{}, list1{}, list2{}, close0{}, close1{}, shrunk{};
  int minW = 0, minH = 0;
  ui::Script s;
  s.window("Job Setup")
      .call([&](ui::Window& w) {
        opened = w.at;
        list0 = w.control("?BROWSE:1")->at;
        close0 = w.control("?CLOSE")->at;
        minW = w.minWidth;
        minH = w.minHeight;
        w.userResized({w.at.x, w.at.y, w.at.w + 100, w.at.h + 60});
      })
      .call([&](ui::Window& w) {
        list1 = w.control("?BROWSE:1")->at;
        close1 = w.control("?CLOSE")->at;
        // Sizes are taken from the opened window, not from the enlarged one, so the later
        // differences are against list0 and the opening size.
        w.userResized({w.at.x, w.at.y, opened.w - 50, opened.h - 40});
      })
      .call([&](ui::Window& w) {
        shrunk = w.at;
        list2 = w.control("?BROWSE:1")->at;
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BROWSEJCHEADER();
  EXPECT_TRUE(d.ok()) << d.report();
  // Rects start as zeros, so this makes sure that a window was really measured before differences
  // are compared.
  EXPECT_TRUE(opened.w > 0 && opened.h > 0);
  EXPECT_LE(minW, opened.w - 50);
  EXPECT_EQ(minH, opened.h);
  EXPECT_EQ(list1.w - list0.w, 100);
  EXPECT_EQ(list1.h - list0.h, 60);
  EXPECT_EQ(close1.y - close0.y, 60);
  EXPECT_EQ(shrunk.w, opened.w - 50);
  // The 40 asked off the height must be refused, while the 50 off the width is granted and comes
  // wholly out of the list.
  EXPECT_EQ(shrunk.h, opened.h);
  EXPECT_EQ(list2.w - list0.w, -50);
}
