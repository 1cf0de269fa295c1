// The scheduling windows driven headless over a company file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ScheduleFixture.h"
#include "classlib/INICLASS.h"
#include "data/tables/JCACTLNK.h"
#include "db/ErrorClass.h"
#include "classlib/Shared.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "rt/Paths.h"
#include "siblings/MiscProcedures.h"
#include "schedule/CriticalPathQueue.h"
#include "schedule/DayGrid.h"
#include "schedule/FillCPQ.h"
#include "schedule/ScheduleOrder.h"
#include "schedule/ScheduleProcedures.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"
#include "support/FailingReads.h"
#include "support/OpensNothing.h"
#include "support/HelpPages.h"

namespace {

using namespace tlyjc;

class ScheduleWindows : public schedtest::ScheduleCompany {
 protected:
  void SetUp() override {
    ScheduleCompany::SetUp();
    SetCriticalPathSlice(2000);
    a_ = addActivity("J100", "A", "Footings", 2, 0, 1);
    b_ = addActivity("J100", "B", "Walls", 3, 0, 2);
    c_ = addActivity("J100", "C", "Roof", 4, 0, 3);
    addPrerequisite(b_, a_);
    addPrerequisite(c_, b_);
    addActivity("J200", "X", "Other job", 9, 0, 1);
    loadJob("J100");
  }
  void TearDown() override {
    SetCriticalPathSlice(2000);
    ScheduleCompany::TearDown();
  }
  static int rows(ui::Window& w, const char* list) { return w.control(list)->source->rowCount(); }
  std::uint32_t a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(ScheduleWindows, OpensComputedAndFollowsTheDates) {
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH")
      .call([&](ui::Window& w) {
        EXPECT_EQ(w.title, "Critical Path Setup for Job J100 - Library Annex");
        EXPECT_EQ(rows(w, "?LIST2"), 3);
        EXPECT_EQ(w.control("?LIST2")->source->cell(2, 2), "Walls");
        // Walls starts on project day 2 and is critical: start marker in column 2.
        EXPECT_EQ(w.control("?LIST2")->source->style(2, 3 + 1).icon, 5);
        EXPECT_EQ(ScheduleSpanDays.load(), 9u);
      })
      .type("?STARTDAY", "15")
      .expect("?DISPLAYDATE", "3/15/26")
      .type("?DISPLAYDATE", "03/10/26")
      .expect("?STARTDAY", "10")
      .key(ui::Key::Equals, "?DISPLAYDATE")  // the date editor's next day
      .expect("?DISPLAYDATE", "3/11/26")
      .expect("?STARTDAY", "11")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = ChangeRecord;
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  CpqRow q;
  ASSERT_TRUE(FindCpqRow(c_, q));
  EXPECT_EQ(q.QStart, 5);
  EXPECT_EQ(q.QLine.clip(), "C");
}

TEST_F(ScheduleWindows, ConstructionStartIsSavedOnlyWhenChanged) {
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH").type("?JCH:BEGINCONSTDATE", "03/05/26").expect("?STARTDAY", "-3").close();
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
  loadJob("J100");
  EXPECT_EQ(JCH.BeginConstDate, rt::dateFromParts(2026, 3, 5));
}

TEST_F(ScheduleWindows, ViewOnlyNeverOpensTheForm) {
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH")
      .call([](ui::Window& w) {
        for (const char* b : {"?INSERT", "?CHANGE", "?DELETE"}) EXPECT_TRUE(w.control(b)->disabled) << b;
      })
      .key(ui::Key::Insert, "?LIST2")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = ViewRecord;
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(ScheduleWindows, ClosingDuringTheComputationStopsIt) {
  SetCriticalPathSlice(1);
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH")
      .close()
      .answer(ui::Button::Ok, "a common mistake")
      .call([](ui::Window& w) { EXPECT_TRUE(w.isOpen()); })
      .type("?STARTDAY", "3")  // stopped: no new computation, no message
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(ScheduleWindows, ACycleIsNamedAndLeftUntimed) {
  addPrerequisite(a_, c_);
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH")
      .answer(ui::Button::Ok, "Footings -> B Walls -> C Roof -> A Footings")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
  CpqRow q;
  ASSERT_TRUE(FindCpqRow(b_, q));
  EXPECT_EQ(q.QNode1 + q.QNode2, 0u);
}

// Prerequisites left out of the computation are told once for the network
// that has them: not again when the same network is computed again (a change
// of duration, the window opened again), again once they change.
TEST_F(ScheduleWindows, LeftOutPrerequisitesAreToldOncePerChange) {
  addPrerequisite(c_, a_);  // already follows from B's own prerequisite
  ui::Script first;
  first.window("P81$UPDATECRITICALPATH")
      .answer(ui::Button::Ok, "Footings before C Roof")
      .choose("?LIST2", 1)
      .press("?CHANGE")
      .window("P82$UPDATEJCACT")
      .type("?JCA:CURRENTDURATION", "5")
      .press("?OK")
      .press("?CLOSE");
  {
    ui::HeadlessDriver d(first);
    UPDATECRITICALPATH();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(d.messages().size(), 1u);
  }
  ui::Script again;
  again.window("P81$UPDATECRITICALPATH").press("?CLOSE");
  {
    ui::HeadlessDriver d(again);
    UPDATECRITICALPATH();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  const auto d_ = addActivity("J100", "D", "Paint", 1, 0, 4);
  addPrerequisite(d_, c_);
  addPrerequisite(d_, b_);  // follows from C's
  ui::Script changed;
  changed.window("P81$UPDATECRITICALPATH").answer(ui::Button::Ok, "B Walls before D Paint").press("?CLOSE");
  ui::HeadlessDriver d(changed);
  UPDATECRITICALPATH();
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(ScheduleWindows, MovesReorderTheListAndCloseSavesTheOrder) {
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH")
      .choose("?LIST2", 3)
      .press("?MOVEBEGIN")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST2")->source->cell(1, 1), "C"); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(activity(c_).Sort, 1u);
  EXPECT_EQ(activity(a_).Sort, 2u);
}

TEST_F(ScheduleWindows, AddingAnActivityChecksAndSaves) {
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH")
      .press("?INSERT")
      .window("P82$UPDATEJCACT")
      .press("?OK")
      .answer(ui::Button::Ok, "Please Supply an Activity ID number.")
      .type("?JCA:NUMBER", "D")
      .type("?JCA:DESCRIPTION", "Paint")
      .type("?JCA:ORIGINALDURATION", "12")
      .expect("?JCA:CURRENTDURATION", "12")
      .press("?ADDPREREQUISITE")
      .window("P84$LOOKUPACTIVITIES")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 3); })
      .choose("?BROWSE:1", 3)
      .press("?SELECT")
      .press("?OK")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST2")->source->rowCount(), 4); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
  const auto rowsNow = JobActivitiesByWorkingOrder("J100");
  ASSERT_EQ(rowsNow.size(), 4u);
  EXPECT_EQ(rowsNow[3].Number.clip(), "D");
  EXPECT_EQ(rowsNow[3].TempSort, 4);
  EXPECT_EQ(rowsNow[3].DurationAdjustment, 0u);
  CpqRow q;
  ASSERT_TRUE(FindCpqRow(rowsNow[3].ActivityID, q));
  EXPECT_EQ(q.QStart, 9);  // after the roof
}

TEST_F(ScheduleWindows, ChangingDurationsStoresTheAdjustment) {
  // Original 10, adjustment 2, change-order delay 3: current 15 once opened.
  const auto e = addActivity("J100", "E", "Site work", 10, 2, 4);
  addDelay(e, 3);
  struct Case {
    const char* field;
    const char* value;
    std::int32_t adjustment;
  };
  for (const Case& c : {Case{"?JCA:CURRENTDURATION", "20", 7}, Case{"?JCA:ORIGINALDURATION", "12", -3}}) {
    ui::Script s;
    s.window("P81$UPDATECRITICALPATH")
        .choose("?LIST2", 4)
        .press("?CHANGE")
        .window("P82$UPDATEJCACT")
        .call([](ui::Window& w) { EXPECT_FALSE(w.control("?DATEGROUP")->hidden); })
        .type(c.field, c.value)
        .press("?OK")
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(SignedAdjustment(activity(e).DurationAdjustment), c.adjustment) << c.field;
    // Put it back for the next case.
    JCACT_Record r = activity(e);
    r.OriginalDuration = 10;
    r.DurationAdjustment = 2;
    JCA = r;
    db::PUT(JCACT);
  }
}

// Footings' form with the lookup of the activities it may wait for open
// (Roof waits for Footings through Walls).
ui::Script& toFootingsPrerequisites(ui::Script& s) {
  s.window("P81$UPDATECRITICALPATH")
      .choose("?LIST2", 1)
      .press("?CHANGE")
      .window("P82$UPDATEJCACT")
      .press("?ADDPREREQUISITE")
      .window("P84$LOOKUPACTIVITIES");
  return s;
}

TEST_F(ScheduleWindows, APrerequisiteThatWaitsForTheActivityIsRefused) {
  ui::Script s;
  toFootingsPrerequisites(s)
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 2); })
      .choose("?BROWSE:1", 2)
      .press("?SELECT")
      .answer(ui::Button::Ok, "would create a recursive relationship")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?PREREQUISITELIST")->source->rowCount(), 0); })
      .press("?LOOKUPCOSTCODE")
      .window("BROWSEJCCOST$WINDOW")
      .press("?CANCEL")
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(ReadJobNetwork("J100").prerequisites.size(), 2u);
}

// A prerequisite is refused when it would close a circle: prerequisite rows
// that cannot be read (a damaged page) are no proof that it would not, so
// the choice is told the failure and not added (before, Roof was added and
// the circle stored).
TEST_F(ScheduleWindows, APrerequisiteThatCannotBeCheckedIsNotAdded) {
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  toFootingsPrerequisites(s)
      .choose("?BROWSE:1", 2)
      .call([](ui::Window&) { db::failReads("JCACTPRE", {.stays = true}); })
      .press("?SELECT")
      .call([](ui::Window& w) {
        db::clearReadFaults();
        EXPECT_EQ(w.control("?PREREQUISITELIST")->source->rowCount(), 0);
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCActPre")});
      })
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  db::clearReadFaults();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(ReadJobNetwork("J100").prerequisites.size(), 2u);
}

// Opening renumbers the working order and writes each activity's current
// duration (original + adjustment + its change-order delays). Rows or delays
// that cannot all be read (a damaged page after the first row) would write
// positions over some of the rows and durations short of their delays
// (before, Walls was stored 3 in place of 3 + 2 + 4 = 9, or Footings alone
// numbered): nothing is written, the failure is told once and the schedule
// does not open.
TEST_F(ScheduleWindows, ActivitiesOrDelaysThatCannotBeReadOpenNothingAndWriteNothing) {
  addDelay(b_, 2);
  addDelay(b_, 4);
  JCA = activity(b_);
  JCA.CurrentDuration = 9;
  db::PUT(JCACT);
  struct Case {
    const char* table;
    std::string told;
    bool positionsKept;  // the activities themselves were read whole: they are numbered
  };
  for (const Case& c : {Case{"JCACT", tlytest::toldReading("JCAct"), true},
                        Case{"JCACTCO", tlytest::toldReading("JCActCO"), false}}) {
    SCOPED_TRACE(c.table);
    auto stored = [&] {
      std::vector<std::pair<std::int32_t, std::uint32_t>> rows;
      for (std::uint32_t id : {a_, b_, c_})
        rows.emplace_back(c.positionsKept ? activity(id).TempSort : 0, activity(id).CurrentDuration);
      return rows;
    };
    const auto before = stored();
    EXPECT_EQ(tlytest::toldOpeningNothing(c.table, {.after = 1, .stays = true},
                                          [] {
                                            loadJob("J100");
                                            tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
                                          }),
              std::vector<std::string>{c.told});
    EXPECT_EQ(stored(), before);
  }
}

// A move renumbers the rows about the moved one: rows that cannot all be
// read (a damaged page after Footings and Walls) would put Footings second,
// not last, and Walls first; nothing moves and the failure is told, by the
// move and by the list it refreshes.
TEST_F(ScheduleWindows, AMoveOverRowsThatCannotBeReadMovesNothing) {
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH")
      .choose("?LIST2", 1)
      .call([](ui::Window&) { db::failReads("JCACT", {.after = 2, .stays = true}); })
      .press("?MOVEEND")
      .call([](ui::Window& w) {
        db::clearReadFaults();
        EXPECT_EQ(w.control("?LIST2")->source->rowCount(), 0);
        const auto told = db::ERRORCLASS::recorded(true);
        ASSERT_EQ(told.size(), 2u);
        for (const auto& t : told) EXPECT_EQ(t.text, tlytest::toldReading("JCAct"));
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  db::clearReadFaults();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(activity(a_).TempSort, 1);
  EXPECT_EQ(activity(b_).TempSort, 2);
  EXPECT_EQ(activity(c_).TempSort, 3);
}

// The activity form's OK writes its cost-code and prerequisite lists in
// place of the stored rows. Rows that cannot all be read when it opens
// (a damaged page after the first) would be dropped on OK, so the form does
// not open; rows that cannot be read when OK deletes them are not written
// again beside them: the save is undone. Either failure is told once and
// Walls keeps its two links and two prerequisites.
TEST_F(ScheduleWindows, LinksOrPrerequisitesThatCannotBeReadAreNeitherShownNorSavedOver) {
  db::SHARE(JCACTLNK);
  for (const char* code : {"0100", "0200"}) {
    db::CLEAR(JCACTLNK);
    JCAL.JobID = "J100";
    JCAL.CostCode = code;
    JCAL.ActivityID = b_;
    db::ADD(JCACTLNK);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  addPrerequisite(b_, addActivity("J100", "D", "Survey", 1, 0, 4));
  auto stored = [&] {
    std::vector<std::string> rows;
    db::CLEAR(JCACTLNK);
    db::SET(JCACTLNK);
    for (db::NEXT(JCACTLNK); rt::ERRORCODE() == 0; db::NEXT(JCACTLNK))
      rows.push_back(JCAL.CostCode.clip() + ">" + std::to_string(JCAL.ActivityID));
    db::CLEAR(JCACTPRE);
    db::SET(JCACTPRE);
    for (db::NEXT(JCACTPRE); rt::ERRORCODE() == 0; db::NEXT(JCACTPRE))
      rows.push_back(std::to_string(JCAP.PrerequisiteID) + ">" + std::to_string(JCAP.ActivityID));
    rt::clearError();
    return rows;
  };
  const auto before = stored();
  ASSERT_EQ(before.size(), 5u);  // two links, Walls' two prerequisites and Roof's
  struct Case {
    const char* table;
    bool onOk;  // the failure meets OK's deletion, not the opening
    std::string told;
  };
  for (const Case& c : {Case{"JCACTLNK", false, tlytest::toldReading("JCActLnk")},
                        Case{"JCACTPRE", false, tlytest::toldReading("JCActPre")},
                        Case{"JCACTLNK", true, tlytest::toldReading("JCActLnk")}}) {
    SCOPED_TRACE(std::string(c.table) + (c.onOk ? " on OK" : " on opening"));
    db::ERRORCLASS::recorded(true);
    auto damage = [&](ui::Window&) { db::failReads(c.table, {.after = 1}); };
    ui::Script s;
    s.window("P81$UPDATECRITICALPATH").choose("?LIST2", 2);
    if (c.onOk) {
      s.press("?CHANGE").window("P82$UPDATEJCACT").call(damage).press("?OK").call([](ui::Window& w) {
        EXPECT_TRUE(w.isOpen());
      });
      s.press("?CANCEL");
    } else {
      s.call(damage).press("?CHANGE");
    }
    s.call([&](ui::Window&) {
       db::clearReadFaults();
       EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{c.told});
     }).press("?CLOSE");
    ui::HeadlessDriver d(s);
    loadJob("J100");
    tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
    db::clearReadFaults();
    EXPECT_TRUE(d.ok()) << d.report();
    const auto& opened = d.windowsOpened();
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "Changing an Activity"), c.onOk ? 1 : 0);
    EXPECT_EQ(stored(), before);
  }
  db::CLOSE(JCACTLNK);
}

TEST_F(ScheduleWindows, DeletingAnActivityTakesItsPrerequisiteRows) {
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH")
      .choose("?LIST2", 2)
      .press("?DELETE")
      .answer(ui::Button::Ok)
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST2")->source->rowCount(), 2); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(ReadJobNetwork("J100").prerequisites.empty());  // both rows naming Walls
}

TEST_F(ScheduleWindows, JobSelectionKeepsItsBoxesAndColours) {
  tlytest::TempDir ini;
  rt::setFolder(rt::Folder::kDriveRoot, ini.path());
  INIPATH = "C:";
  addJob("J300", "Closed Job", 0, 1, 1);
  addJob("J400", "Idle Job", 0, 0, 0);
  ui::Script s;
  s.window("Critical Path Scheduling Job Selection")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 4); })
      .check("?SHOWACTIVE", false)
      .check("?SHOWINACTIVE", false)
      .call([](ui::Window& w) {
        auto* src = w.control("?BROWSE:1")->source;
        ASSERT_EQ(src->rowCount(), 1);
        EXPECT_EQ(src->style(1, 1).fg, 255);
        EXPECT_TRUE(w.control("?CHANGE")->disabled);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSECPSJOB);
  EXPECT_TRUE(d.ok()) << d.report();
  std::ifstream f(ini.file("Tallyra.ini"));
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_NE(text.str().find("CPS Jobs=001"), std::string::npos) << text.str();
  ui::Script again;
  again.window("Critical Path Scheduling Job Selection")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1); })
      .check("?SHOWINACTIVE", true)
      .call([](ui::Window& w) {
        auto* src = w.control("?BROWSE:1")->source;
        ASSERT_EQ(src->rowCount(), 2);
        EXPECT_EQ(src->style(2, 2).fg, 32768);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d2(again);
  tlytest::fromMenu(BROWSECPSJOB);
  EXPECT_TRUE(d2.ok()) << d2.report();
}

TEST(ScheduleWindowSizes, MainWidthLess75AndMaxHeightNeverBelowTheLayout) {
  using schedule::ScheduleWindowRect;
  using Size = schedule::ScheduleWindowSize;
  EXPECT_EQ(ScheduleWindowRect({750, 320}, 1000, 400), (Size{925, 400}));
  EXPECT_EQ(ScheduleWindowRect({750, 320}, 600, 200), (Size{750, 320}));
  EXPECT_EQ(ScheduleWindowRect({750, 320}, 0, 0), (Size{750, 320}));
}

// The window opens as wide as the main window gives; the list, the buttons
// and the axis follow; F10 closes and a double click on an activity changes it.
TEST_F(ScheduleWindows, ControlsFollowTheWindowsSizeAndTheKeys) {
  const auto keep = std::make_tuple(MAINWIDTH, MAXHEIGHT, STARTX, STARTY);
  MAINWIDTH = 1000;
  MAXHEIGHT = 400;
  STARTX = 10;
  STARTY = 20;
  auto at = [](ui::Window& w, const char* c) { return w.control(c)->at; };
  ui::Script s;
  s.window("P81$UPDATECRITICALPATH")
      .call([&](ui::Window& w) {
        EXPECT_EQ(w.at.x, 10);
        EXPECT_EQ(w.at.w, 925);
        EXPECT_EQ(w.at.h, 400);
        EXPECT_EQ(at(w, "?LIST2").w, 732 + 175);
        EXPECT_EQ(at(w, "?LIST2").h, 190 + 80);
        EXPECT_EQ(at(w, "?CLOSE").x, 600 + 175);
        EXPECT_EQ(at(w, "?CLOSE").y, 290 + 80);
        EXPECT_EQ(at(w, "?INSERT").x, 4);
        EXPECT_EQ(at(w, "?DATEPANEL").w, 925 - 134);
        EXPECT_FALSE(w.control("?WEEK9")->hidden) << "nine weeks fit the wider day area";
      })
      .call([](ui::Window& w) { w.userResized({10, 20, 800, 330}); })
      .call([&](ui::Window& w) {
        EXPECT_EQ(at(w, "?LIST2").w, 732 + 50);
        EXPECT_EQ(at(w, "?HELP").x, 654 + 50);
        EXPECT_EQ(at(w, "?DATEPANEL").w, 800 - 134);
      })
      .doubleClick("?LIST2", 2)
      .window("P82$UPDATEJCACT")
      .expect("?JCA:NUMBER", "B")
      .press("?CANCEL")
      .key(ui::Key::F10);
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  std::tie(MAINWIDTH, MAXHEIGHT, STARTX, STARTY) = keep;
  EXPECT_TRUE(d.ok()) << d.report();
}

// The scheduling window keeps its place and size under its name even when
// places are not restored, opens there when they are, takes Enter between
// its controls and F1 for its topic.
TEST_F(ScheduleWindows, KeepsItsPlaceNavigatesAndHelps) {
  tlytest::TempDir dir;
  classlib::INICLASS ini;
  ini.Init(dir.file("tlyjc.INI"));
  auto* const oldSettings = CurrentSettings;
  CurrentSettings = &ini;
  const auto oldHelp = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened help;
  PRESERVEWINDOWLOCATIONS = 0;
  ui::Script first;
  first.window("P81$UPDATECRITICALPATH")
      .call([](ui::Window& w) {
        w.userMoved(30, 40);
        w.userResized({30, 40, 800, 340});
      })
      .key(ui::Key::Enter, "?DISPLAYDATE")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?POPCALENDAR")); })
      .key(ui::Key::F1, "?DISPLAYDATE")
      .press("?CLOSE");
  ui::HeadlessDriver d(first);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(help.topics(), std::vector<std::string>{"html/JC_Critical_Path.htm#critical_path_setup"});
  EXPECT_EQ(ini.Fetch("UpdateCriticalPath", "Width", ""), "800");
  PRESERVEWINDOWLOCATIONS = 1;
  ui::Script again;
  again.window("P81$UPDATECRITICALPATH")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.at.x, 30);
        EXPECT_EQ(w.at.y, 40);
        EXPECT_EQ(w.at.w, 800);
        EXPECT_EQ(w.control("?LIST2")->at.w, 732 + 50);
        EXPECT_EQ(w.control("?CLOSE")->at.y, 290 + 20);
      })
      .key(ui::Key::F10);
  ui::HeadlessDriver d2(again);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  PRESERVEWINDOWLOCATIONS = 0;
  CurrentSettings = oldSettings;
  HELPNAME = oldHelp;
  EXPECT_TRUE(d2.ok()) << d2.report();
}

// The job selection opens full height when windows open maximised, sorts by
// a header click and closes on F10.
TEST_F(ScheduleWindows, JobSelectionHeightHeaderSortAndF10) {
  tlytest::TempDir ini;
  rt::setFolder(rt::Folder::kDriveRoot, ini.path());
  INIPATH = "C:";
  addJob("J050", "Zebra Hall", rt::dateFromParts(2026, 1, 1));  // first by id
  const auto keep = std::make_tuple(OPENMAX, MAXHEIGHT, STARTX, STARTY);
  OPENMAX = 1;
  MAXHEIGHT = 400;
  STARTX = 5;
  STARTY = 6;
  std::vector<std::string> byName;
  ui::Script s;
  s.window("Critical Path Scheduling Job Selection")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.at.x, 5);
        EXPECT_EQ(w.at.y, 6);
        EXPECT_EQ(w.at.h, 400);
      })
      .header("?BROWSE:1", 2)
      .call([&](ui::Window& w) {
        auto* src = w.control("?BROWSE:1")->source;
        for (int r = 1; r <= src->rowCount(); ++r) byName.emplace_back(rt::trimView(src->cell(r, 2)));
      })
      .key(ui::Key::F10);
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = 0;
  tlytest::fromMenu(BROWSECPSJOB);
  std::tie(OPENMAX, MAXHEIGHT, STARTX, STARTY) = keep;
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  EXPECT_EQ(byName, (std::vector<std::string>{"Fire Station", "Library Annex", "Zebra Hall"}));
}

// The activity form, its lookup and the job selection carry the standard
// furniture: the activity's id follows its case rule, F1 asks for each
// window's topic, F10 closes the lookup.
TEST_F(ScheduleWindows, ActivityFormAndJobSelectionFurniture) {
  tlytest::TempDir dir;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());  // the case rules are kept here
  const auto oldHelp = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened help;
  rt::setFolder(rt::Folder::kDriveRoot, dir.path());
  INIPATH = "C:";
  GETCASE("UPRJCA:Number");
  ui::LetterCase numberCase = ui::LetterCase::AsTyped;
  ui::Script s;
  s.window("Critical Path Scheduling Job Selection")
      .key(ui::Key::F1, "?BROWSE:1")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSECPSJOB);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(help.topics(), std::vector<std::string>{"html/JC_Critical_Path.htm"});
  ui::Script form;
  form.window("P81$UPDATECRITICALPATH")
      .press("?INSERT")
      .window("P82$UPDATEJCACT")
      .call([&](ui::Window& w) { numberCase = w.control("?JCA:NUMBER")->letterCase(); })
      .key(ui::Key::F1, "?JCA:NUMBER")
      .press("?ADDPREREQUISITE")
      .window("P84$LOOKUPACTIVITIES")
      .key(ui::Key::F1, "?BROWSE:1")
      .key(ui::Key::F10, "?BROWSE:1")  // Close: nothing chosen
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?PREREQUISITELIST")->source->rowCount(), 0); })
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d2(form);
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  HELPNAME = oldHelp;
  std::filesystem::current_path(old);
  EXPECT_TRUE(d2.ok()) << d2.report();
  // The lookup's page is the one its procedure name is given in the help's topic list.
  EXPECT_EQ(help.topics(), (std::vector<std::string>{"html/JC_Critical_Path.htm",
                                                     "html/JC_Critical_Path.htm#jc_cp_inserting_or_changing_an_activity",
                                                     "html/JC_Critical_Path.htm#jc_cp_inserting_or_changing_an_activity"}));
  EXPECT_EQ(numberCase, ui::LetterCase::Upper);
}

}  // namespace
