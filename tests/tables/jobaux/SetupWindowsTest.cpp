// The set-up windows: job number length, entry type and the customer id test.
#include <gtest/gtest.h>

#include <functional>

#include "Fixture.h"
#include "frame/HandOver.h"
#include "rt/DateTime.h"
#include "tables/jobaux/SetupWindows.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace jobaux_test;
using namespace tlyjc;

// Runs the set-up window procedures with no screen: each test queues the user's steps in a
// ui::Script, and run() plays them against the real procedure under a HeadlessDriver. The fixture
// gives every test a settings row with job number length 10 and a fixed clock. Results are then
// read from shared state: the global JOBIDLEN, the hand-over values JobIdLengthPending and
// DrawEntryKind, and the stored SYSTEMS row. A script has to be complete before run() is called,
// because the procedure uses it up while its window is open.
class SetupWindows : public CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    JOBIDLEN = 10;
    Relate_SYSTEMS.Open();
    db::CLEAR(SYSTEMS);
    SYS.JobIDLength = 10;
    db::ADD(SYSTEMS);
    Relate_SYSTEMS.Close();
    // The sample job numbers begin with the two-digit year, so the clock is held in 2026 for the
    // expected 26001 to stay right in later years.
    rt::setClockHook([] { return rt::ClockReading{rt::DATE(3, 14, 2026), 1}; });
  }
  void TearDown() override {
    rt::setClockHook({});
    CompanyTest::TearDown();
  }
  static int storedLength() {
    Relate_SYSTEMS.Open();
    // SET goes back to the start of the file and NEXT loads the first row into SYS. The result
    // therefore comes from the table, not from what the procedure left in the buffer, which is
    // overwritten here.
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    Relate_SYSTEMS.Close();
    return SYS.JobIDLength;
  }
  static void run(ui::Script& s, void (*procedure)()) {
    // The driver must exist before the procedure opens its window, and ok() is asked only once the
    // procedure has returned.
    ui::HeadlessDriver d(s);
    procedure();
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

TEST_F(SetupWindows, JobNumberLengthShowsThisYearsSamplesAndStoresTheChoice) {
  JobIdLengthPending.set(1);
  ui::Script s;
  s.window("Select Number of Digits for Job Number")
      .expect("?SAMPLES5", "26001 26002 26003 26004 26005")
      .expect("?SAMPLES7", "CN26001 CN26002 EW26003 EW26004 CN26005")
      .type("?LOC:LENGTH", "5")
      .press("?OK");
  run(s, SETJOBNUMBERLENGTH);
  EXPECT_EQ(JOBIDLEN, 5);
  EXPECT_EQ(storedLength(), 5);
  EXPECT_EQ(JobIdLengthPending.get(), 0);
}

TEST_F(SetupWindows, JobNumberLengthCancelAndUnchangedOk) {
  JobIdLengthPending.set(1);
  ui::Script cancel;
  cancel.window("Select Number of Digits for Job Number").type("?LOC:LENGTH", "4").press("?CANCEL");
  run(cancel, SETJOBNUMBERLENGTH);
  EXPECT_EQ(JobIdLengthPending.get(), 1);
  EXPECT_EQ(JOBIDLEN, 10);
  ui::Script same;
  // Nothing is typed, so the length stays 10, yet OK still has to clear the pending flag that
  // Cancel left at 1.
  same.window("Select Number of Digits for Job Number").press("?OK");
  run(same, SETJOBNUMBERLENGTH);
  EXPECT_EQ(JobIdLengthPending.get(), 0);
}

TEST_F(SetupWindows, JobNumberLengthFailedWriteKeepsTheLengthAndTheFlag) {
  JobIdLengthPending.set(1);
  ui::Script s;
  s.window("Select Number of Digits for Job Number")
      .type("?LOC:LENGTH", "6")
      .call([](ui::Window&) {
        // another station removes the settings row while the window is up
        Relate_SYSTEMS.Open();
        // With its only settings row gone, the save on OK cannot succeed. The script then answers
        // the message and needs Cancel to leave, which shows that the window stayed open.
        db::SET(SYSTEMS);
        db::NEXT(SYSTEMS);
        db::DELETE(SYSTEMS);
        Relate_SYSTEMS.Close();
      })
      .press("?OK")
      .answer(1)
      .press("?CANCEL");
  run(s, SETJOBNUMBERLENGTH);
  EXPECT_EQ(JOBIDLEN, 10);
  EXPECT_EQ(JobIdLengthPending.get(), 1);
}

TEST_F(SetupWindows, JobNumberLengthWithJobsOnFileRefusesAChange) {
  addJob("1001", "First");
  ui::Script s;
  s.window("Select Number of Digits for Job Number")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.control("?LOC:LENGTH")->disabled);
        EXPECT_FALSE(w.control("?LOCKEDTEXT")->hidden);
      })
      .press("?OK");
  run(s, SETJOBNUMBERLENGTH);
  EXPECT_EQ(JOBIDLEN, 10);
}

TEST_F(SetupWindows, EntryTypeChoices) {
  struct Case {
    const char* what;
    std::function<void(ui::Script&)> act;
    int kind;
  } cases[] = {
      {"Esc", [](ui::Script& s) { s.key(ui::Key::Esc); }, 2},
      {"billing phase", [](ui::Script& s) { s.press("?BILLINGPHASE"); }, 0},
      {"Down then Enter", [](ui::Script& s) { s.key(ui::Key::Down, "?BILLINGPHASE").key(ui::Key::Enter, "?CHANGEORDER"); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so the 2 left by Esc is not carried into the next one.
    DrawEntryKind.set(0);
    ui::Script s;
    s.window("Entry Type");
    c.act(s);
    run(s, SelectEntryType);
    EXPECT_EQ(DrawEntryKind.get(), c.kind);
  }
}

TEST_F(SetupWindows, CustomerIdTestShowsEachIdThenStaysOpen) {
  Relate_ARCUST.Open();
  for (std::uint32_t id : {7u, 11u, 30u}) {
    db::CLEAR(ARCUST);
    ARC.CustomerID = id;
    db::ADD(ARCUST);
  }
  Relate_ARCUST.Close();
  ui::Script s;
  // One OK brings a message for each customer in id order, 7, 11 and 30. The Cancel that follows
  // finds a window only if the form is still open after the last message.
  s.window("Caption").press("?OK").answer(1, "ARC:CustomerID=7").answer(1, "ARC:CustomerID=11").answer(1, "ARC:CustomerID=30")
      .press("?CANCEL");
  run(s, SQLTESTPROCEDURE);
}

}  // namespace
