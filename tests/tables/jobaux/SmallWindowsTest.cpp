// The small job windows: job number length, entry type, customer id test,
// closing settings, submissions and exceptions, and the bonding parameters.
#include <gtest/gtest.h>

#include <functional>

#include "support/FailingReads.h"
#include "db/ErrorClass.h"
#include "Fixture.h"
#include "ItemFixture.h"
#include "db/Connection.h"
#include "frame/HandOver.h"
#include "tables/jobaux/SetupWindows.h"
#include "rt/DateTime.h"
#include "tables/jobaux/Closing.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

// Plays scripted user input against the small job windows and checks what they leave in globals,
// record buffers and tables. A test prepares rows and buffers, queues its steps in a ui::Script
// and hands both script and procedure to run(), which fails the test if the driver reports
// trouble. The forms talk to their callers through shared state: GLOBALREQUEST goes in,
// GLOBALRESPONSE comes out, and buffers such as JCE, JCCH and JCH carry the record both ways.
// Buffers must therefore be primed before the call and read before another file access replaces
// them.
extern "C" void UPDATEJCCERTH();
extern "C" void UPDATEJCEXCEPT();
extern "C" void UpdateBondingParams();

namespace {

using namespace jobaux_test;
using namespace tlyjc;

// Every test starts with a stored length of 10, JOBIDLEN equal to it, and the clock held at 14
// March 2026. TearDown removes the clock hook before the base class cleans up, so the fixed date
// does not reach other tests.
class SmallWindows : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    JOBIDLEN = 10;
    Relate_SYSTEMS.Open();
    db::CLEAR(SYSTEMS);
    SYS.JobIDLength = 10;
    db::ADD(SYSTEMS);
    Relate_SYSTEMS.Close();
    rt::setClockHook([] { return rt::ClockReading{rt::DATE(3, 14, 2026), 1}; });
  }
  void TearDown() override {
    rt::setClockHook({});
    ItemTest::TearDown();
  }
  static int storedLength() {
    Relate_SYSTEMS.Open();
    // Reads the first settings row again through SYS, so the caller sees the stored value and
    // loses whatever the buffer held before.
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    Relate_SYSTEMS.Close();
    return SYS.JobIDLength;
  }
  static void run(ui::Script& s, void (*procedure)()) {
    ui::HeadlessDriver d(s);
    procedure();
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

TEST_F(SmallWindows, JobNumberLengthShowsThisYearsSamplesAndStoresTheChoice) {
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

TEST_F(SmallWindows, JobNumberLengthCancelAndUnchangedOk) {
  JobIdLengthPending.set(1);
  ui::Script cancel;
  cancel.window("Select Number of Digits for Job Number").type("?LOC:LENGTH", "4").press("?CANCEL");
  run(cancel, SETJOBNUMBERLENGTH);
  // Cancel must leave both the flag and the length alone, although 4 had been typed. The second
  // run then starts with the flag still at 1, so the 0 checked at the end is the work of the
  // unchanged OK.
  EXPECT_EQ(JobIdLengthPending.get(), 1);
  EXPECT_EQ(JOBIDLEN, 10);
  ui::Script same;
  same.window("Select Number of Digits for Job Number").press("?OK");
  run(same, SETJOBNUMBERLENGTH);
  EXPECT_EQ(JobIdLengthPending.get(), 0);
}

TEST_F(SmallWindows, JobNumberLengthFailedWriteKeepsTheLengthAndTheFlag) {
  JobIdLengthPending.set(1);
  ui::Script s;
  s.window("Select Number of Digits for Job Number")
      .type("?LOC:LENGTH", "6")
      .call([](ui::Window&) {
        // another station removes the settings row while the window is up
        Relate_SYSTEMS.Open();
        // Deleting the row makes the later save fail. The 6 typed above must then not reach
        // JOBIDLEN, and the flag stays 1 so the choice is still pending.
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

TEST_F(SmallWindows, JobNumberLengthWithJobsOnFileRefusesAChange) {
  // A single job on file is enough to lock the length: the entry field is disabled, the explaining
  // text is shown, and OK leaves 10 in place.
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

TEST_F(SmallWindows, EntryTypeChoices) {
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
    // Cleared for each case so that a result cannot be left over from the case before.
    DrawEntryKind.set(0);
    ui::Script s;
    s.window("Entry Type");
    c.act(s);
    run(s, SelectEntryType);
    EXPECT_EQ(DrawEntryKind.get(), c.kind);
  }
}

TEST_F(SmallWindows, CustomerIdTestShowsEachIdThenStaysOpen) {
  Relate_ARCUST.Open();
  for (std::uint32_t id : {7u, 11u, 30u}) {
    db::CLEAR(ARCUST);
    ARC.CustomerID = id;
    db::ADD(ARCUST);
  }
  Relate_ARCUST.Close();
  ui::Script s;
  s.window("Caption").press("?OK").answer(1, "ARC:CustomerID=7").answer(1, "ARC:CustomerID=11").answer(1, "ARC:CustomerID=30")
      .press("?CANCEL");
  run(s, SQLTESTPROCEDURE);
}

TEST_F(SmallWindows, ClosingSettingsProceedAndCancel) {
  Relate_GLFISCAL.Open();
  // Only periods 1 to 3 exist, which is what makes the 9 typed below an unknown period.
  for (int p : {1, 2, 3}) {
    db::CLEAR(GLFISCAL);
    GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
    GLF.Description = "Period " + std::to_string(p);
    db::ADD(GLFISCAL);
  }
  Relate_GLFISCAL.Close();
  // Period 2 is chosen beforehand, so the window has to show its description at once, before
  // anything is typed.
  SELECTEDFISCALPERIOD = 2;
  JobCloseDate.set(rt::TODAY());
  ClosingProceed = 0;
  ui::Script cancel;
  cancel.window("Job Closing Settings").expect("?GLF:DESCRIPTION", "Period 2").press("?CANCEL");
  run(cancel, GETCLOSINGPERIOD);
  EXPECT_EQ(ClosingProceed, 0);
  ui::Script missing;
  // Period 9 has no row, so the selection window opens. Closing it without a choice must put the
  // focus back on the period field. Typing 3 then finds its row, shows "Period 3" and lets Proceed
  // set ClosingProceed to 1.
  missing.window("Job Closing Settings")
      .type("?SELECTEDFISCALPERIOD", "9")
      .window("Select a Fiscal Period").close()
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?SELECTEDFISCALPERIOD")); })
      .type("?SELECTEDFISCALPERIOD", "3")
      .expect("?GLF:DESCRIPTION", "Period 3")
      .press("?PROCEED");
  run(missing, GETCLOSINGPERIOD);
  EXPECT_EQ(ClosingProceed, 1);
  EXPECT_EQ(SELECTEDFISCALPERIOD, 3);
  EXPECT_EQ(JobCloseDate.get(), rt::TODAY());
}

TEST_F(SmallWindows, ExceptionsInsertInSeriesForTheCallersJob) {
  Relate_JCEXCEPT.Open();
  db::CLEAR(JCEXCEPT);
  // The script never types a job, so the new rows can get J100 only from this buffer field, set
  // while the file is open and before the form starts.
  JCE.JobID = "J100";
  ui::Script s;
  s.window("Adding an Exception");
  for (const char* craft : {"Carpenter", "Mason", "Roofer"})
    s.type("?JCE:EXCEPTION", craft).type("?JCE:EXPLANATION", "Apprentice").press("?OK");
  // After each OK the same window takes the next entry, so three rows are saved in one call and
  // Cancel is what ends the series. The response is still expected to be RequestCompleted.
  s.press("?CANCEL");
  GLOBALREQUEST = InsertRecord;
  run(s, UPDATEJCEXCEPT);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  db::CLEAR(JCEXCEPT);
  JCE.JobID = "J100";
  // Positions by the job key at the J100 set just above, so NEXT returns that job's rows in key
  // order. The loop has to stop both on an error, which includes the end of the file, and on the
  // first row of another job.
  db::SET(JCE_KEYJOBID, JCE_KEYJOBID);
  std::vector<std::string> crafts;
  for (;;) {
    db::NEXT(JCEXCEPT);
    if (rt::ERRORCODE() || JCE.JobID.clip() != "J100") break;
    crafts.push_back(JCE.Exception.clip());
  }
  Relate_JCEXCEPT.Close();
  EXPECT_EQ(crafts, (std::vector<std::string>{"Carpenter", "Mason", "Roofer"}));
}

TEST_F(SmallWindows, SubmissionSavesAndLeavesItsJobInTheBuffer) {
  openJob("J100", "Harbor Bridge");
  // Empties the header buffer, so the job name found there after the call must have been loaded by
  // the form.
  db::CLEAR(JCHEADER);
  Relate_JCCERTH.Open();
  db::CLEAR(JCCERTH);
  JCCH.JobID = "J100";
  ui::Script s;
  // 65535 is the largest value an unsigned 16-bit number holds, so this checks the upper end of
  // the payroll number.
  s.window("P1300$QUICKWINDOW").type("?JCCH:PAYROLLNO", "65535").type("?JCCH:SUBMISSIONNO", "2").press("?OK");
  GLOBALREQUEST = InsertRecord;
  run(s, UPDATEJCCERTH);
  EXPECT_EQ(JCH.JobName.clip(), "Harbor Bridge");
  // Reads the row back from the table, so the checks below do not simply see what the form left in
  // JCCH.
  db::SET(JCCERTH);
  db::NEXT(JCCERTH);
  EXPECT_EQ(JCCH.PayrollNo, 65535);
  EXPECT_EQ(JCCH.JobID.clip(), "J100");
  Relate_JCCERTH.Close();
}

// The form shows the job's cost to date and budget summed over its lines:
// lines that cannot all be read (a damaged page after the first) give no
// figures, so the form tells the failure and does not open.
TEST_F(SmallWindows, BondingOverLinesThatCannotBeReadDoesNotOpen) {
  openJob("J100", "Harbor Bridge");
  addLine("J100", "01-100", "", 1, 150);
  addLine("J100", "01-200", "", 1, 250);
  db::ERRORCLASS::recorded(true);
  {
    // Reading fails after the first JCCOST record and keeps failing, so one of the two lines can
    // be read and the sum stays incomplete. The inner block ends the damage before the messages
    // are checked.
    tlytest::FailingReads damaged("JCCOST", {.after = 1, .stays = true});
    // This driver has no script, since no window is expected to open and wait for input.
    ui::HeadlessDriver d;
    UpdateBondingParams();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_TRUE(d.windowsOpened().empty());
  }
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCost")});
}

TEST_F(SmallWindows, BondingMonthEndTwiceAndReset) {
  openJob("J100", "Harbor Bridge");
  addLine("J100", "01-100", "", 1, 150);
  addLine("J100", "01-200", "", 1, 250);
  Relate_JCCOST.Open();
  // Only the first line gets a cost to date. The form is expected to show 40.00, the sum over both
  // lines, which separates it from the budgets of 150 and 250.
  db::SET(JCCOST);
  db::NEXT(JCCOST);
  JCC.CostToDate = 40;
  db::PUT(JCCOST);
  Relate_JCCOST.Close();
  // These values are set in the buffer alone and never put to the file. The form works on JCH as
  // its caller left it, and the checks after the run read the same buffer.
  JCH.CurrentContract = 1000;
  JCH.EstimatedTotalCost = 800;
  JCH.PriorYearsCost = 5;
  JCH.CompletionStatus = "C";
  ui::Script s;
  // Month end is run twice to show that it copies and does not add up: the lines must end at
  // 150.00 and 250.00, not 300.00 and 500.00. Reset then clears the estimated total cost and prior
  // years' cost and turns status C into E, while the current contract stays 1000. The window's own
  // estimated figure still reads 800.00 after the reset.
  s.window("Update Bonding Report Parameters")
      .expect("?LOC:COSTTODATE", "40.00")
      .press("?UPDATEMONTHEND")
      .answer("&Proceed", "for job J100.  This procedure can be useful")
      .press("?UPDATEMONTHEND")
      .answer("&Proceed")
      .press("?RESETVALUES")
      .answer("&Yes", "Are you sure you want to proceed?")
      .expect("?LOC:ESTIMATEDTOTALCOST", "800.00")
      .press("?OK");
  run(s, UpdateBondingParams);
  EXPECT_EQ(JCH.PriorMonthContract.value().toString(), "1000.00");
  EXPECT_TRUE(JCH.EstimatedTotalCost.isZero());
  EXPECT_TRUE(JCH.PriorYearsCost.isZero());
  EXPECT_EQ(JCH.CompletionStatus.clip(), "E");
  EXPECT_EQ(JCH.CurrentContract.value().toString(), "1000.00");
  Relate_JCCOST.Open();
  db::SET(JCCOST);
  std::vector<std::string> monthEnd;
  for (;;) {
    db::NEXT(JCCOST);
    if (rt::ERRORCODE()) break;
    monthEnd.push_back(JCC.PriorMonthBudget.value().toString());
  }
  Relate_JCCOST.Close();
  EXPECT_EQ(monthEnd, (std::vector<std::string>{"150.00", "250.00"}));
}

// The month-end budgets are written to the lines at once, all or none; the
// month-end contract goes only into the job form's buffer, which its own OK
// saves (a cancelled form leaves the stored figure, see the job form's test).
TEST_F(SmallWindows, MonthEndLinesAllOrNoneAndTheContractStaysInTheBuffer) {
  openJob("J100", "Harbor Bridge");
  addLine("J100", "01-100", "", 1, 150);
  addLine("J100", "01-200", "", 1, 250);
  Relate_JCHEADER.Open();
  db::CLEAR(JCHEADER);
  JCH.JobID = "J100";
  // Loads the stored job into JCH, so that the contract set next is the one difference between
  // buffer and table.
  db::GET(JCHEADER, JCH_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  JCH.CurrentContract = 1200;  // the job form's unsaved edit
  // Lists the month-end budget of every line in the table, in the order NEXT returns them. It goes
  // through JCC only and leaves the JCH buffer under test untouched.
  auto monthEnd = [] {
    Relate_JCCOST.Open();
    db::SET(JCCOST);
    std::vector<std::string> out;
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE()) break;
      out.push_back(JCC.PriorMonthBudget.value().toString());
    }
    Relate_JCCOST.Close();
    return out;
  };
  auto storedContract = [] {
    // GET overwrites JCH, the very buffer whose unsaved values are being tested. The whole record
    // is copied aside first and put back afterwards; without that, later checks and the next form
    // would see the stored job instead of the edit.
    const JCHEADER_Record kept = JCH;
    db::CLEAR(JCHEADER);
    JCH.JobID = "J100";
    db::GET(JCHEADER, JCH_KEYJOBID);
    const std::string v = JCH.PriorMonthContract.value().toString();
    JCH = kept;
    return v;
  };
  // The second line's write is refused: the first goes back too.
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TRIGGER bond_fail BEFORE UPDATE ON JCCOST WHEN NEW.EntryMask LIKE '01-200%' "
      "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
  {
    ui::Script s;
    s.window("Update Bonding Report Parameters")
        .press("?UPDATEMONTHEND")
        .answer("&Proceed")
        .answer(1, "No month-end figure of this job was changed.")
        .press("?OK");
    run(s, UpdateBondingParams);
  }
  EXPECT_EQ(monthEnd(), (std::vector<std::string>{"0.00", "0.00"}));
  EXPECT_TRUE(JCH.PriorMonthContract.isZero());
  // With the trigger gone the same steps must succeed, which shows that the refused run left
  // nothing behind that blocks a retry.
  ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER bond_fail"));
  {
    ui::Script s;
    s.window("Update Bonding Report Parameters").press("?UPDATEMONTHEND").answer("&Proceed").press("?OK");
    run(s, UpdateBondingParams);
  }
  EXPECT_EQ(monthEnd(), (std::vector<std::string>{"150.00", "250.00"}));
  EXPECT_EQ(JCH.PriorMonthContract.value().toString(), "1200.00");
  // The buffer holds 1200.00 while the table still has 0.00: the lines were written at once, the
  // contract was not.
  EXPECT_EQ(storedContract(), "0.00");
  Relate_JCHEADER.Close();
}

}  // namespace
