// The job form: its modes, the next job id, the checks of OK and the clean-up
// of a new job given up.
#include "tables/jobs/UpdateJCHeader.h"

#include <gtest/gtest.h>

#include "JobsFixture.h"
#include "db/ErrorClass.h"
#include "support/FailingReads.h"
#include "support/ServerCompany.h"
#include "db/Connection.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace tlyjc::jobs;

TEST(NextJobId, DigitsAfterTheLastLetterCountUpInTheirWidth) {
  struct Case {
    const char* id;
    int len;
    unsigned inc;
    const char* next;
  };
  const Case cases[] = {
      {"JB0099", 6, 1, "JB0100"}, {"JB9999", 6, 1, ""},   {"A99", 3, 1, ""},
      {"12345", 5, 5, "12350"},   {"12345", 6, 5, ""},    {"J-7", 3, 2, "J-9"},
  };
  for (const auto& c : cases) EXPECT_EQ(NextJobIdAfter(c.id, c.len, c.inc), c.next) << c.id << " " << c.len;
}

TEST(JobNames, BillingTypesAndCategories) {
  EXPECT_EQ(BillingTypeName("A"), "Contractor Draw");
  EXPECT_EQ(BillingTypeName("T"), "Time & Material");
  EXPECT_EQ(BillingTypeName("X"), "None");
  EXPECT_EQ(CategoryName("N"), "Industrial");
  EXPECT_EQ(CategoryName(""), "None");
}

class JobForm : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    JobsCompany::SetUp();
    JOBIDLEN = 4;
    db::SHARE(SYSTEMS);
    Access_SYSTEMS.PrimeRecord();
    SYS.NextJobID = "J099";
    SYS.JobNumberIncrement = 1;
    ASSERT_EQ(Access_SYSTEMS.Insert(), 0);
  }
  void TearDown() override {
    db::CLOSE(SYSTEMS);
    JobsCompany::TearDown();
  }
  // The job form run under `s`, opened for `request` as the job list opens
  // it; read faults a step set are cleared once it returns.
  static void openForm(const ui::Script& s, std::uint8_t request) {
    ui::HeadlessDriver d(s);
    GLOBALREQUEST = request;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
    db::clearReadFaults();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static std::string nextId() {
    CLEAR(SYS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    return SYS.NextJobID.clip();
  }
};

TEST_F(JobForm, AddingTakesTheNextIdAndCancelGivesItBackWithTheRow) {
  ui::Script s;
  s.window("Adding a Job  (New)")
      .expect("?JCH:JOBID", "J099")
      .call([](ui::Window&) { EXPECT_EQ(nextId(), "J100"); })
      .press("?CANCEL");
  openForm(s, InsertRecord);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  EXPECT_EQ(db::RECORDS(JCHEADER), 0);
  EXPECT_EQ(nextId(), "J099");
}

TEST_F(JobForm, OkRefusesAMissingNameAndSavesAfterwards) {
  GLO.LOGUSERACTIVITY = 2;
  ui::Script s;
  s.window("Adding a Job  (New)")
      .press("?OK")
      .answer(1, "Job Name is Required")
      .type("?JCH:JOBNAME", "Bridge")
      .press("?OK");
  openForm(s, InsertRecord);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  ASSERT_TRUE(jobExists("J099"));
  EXPECT_EQ(JCH.JobName.clip(), "Bridge");
  EXPECT_EQ(JCH.Active, 1);
  EXPECT_EQ(JCH.BillingType.clip(), "T");
  EXPECT_EQ(JCH.AddingStation.clip(), "");
  EXPECT_EQ(count("USERLOG", "Description='Added job (J099) Bridge'"), 1);
}

TEST_F(JobForm, TwoNewJobsAtOnceBothGetARow) {
  // A second new job's row, blank id, exists while this one is added.
  Access_JCHEADER.PrimeRecord();
  ASSERT_EQ(Access_JCHEADER.Insert(), 0);
  ui::Script s;
  s.window("Adding a Job  (New)").type("?JCH:JOBNAME", "Pier").press("?OK");
  openForm(s, InsertRecord);
  EXPECT_TRUE(jobExists("J099"));
  EXPECT_EQ(db::RECORDS(JCHEADER), 2);
}

// A new job's name entered, the default budget is made; over a dictionary
// that cannot be read it is not made from blank codes: no line, one message,
// and the job itself is still saved.
TEST_F(JobForm, ADefaultBudgetOverADictionaryThatCannotBeReadIsToldAndMakesNoLine) {
  COSTCODELEN = 4;
  db::SHARE(LIMLIST);
  db::SHARE(JCCODE);
  Access_LIMLIST.PrimeRecord();
  LL.LimitFile = "DefaultBud";
  LL.StringValue = "0100L   ";
  LL.NumericValue = 50000;
  ASSERT_EQ(Access_LIMLIST.Insert(), 0);
  Access_JCCODE.PrimeRecord();
  JCD.CostCode = "0100";
  JCD.Description = "Site labor";
  ASSERT_EQ(Access_JCCODE.Insert(), 0);
  db::CLOSE(JCCODE);
  db::CLOSE(LIMLIST);
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Adding a Job  (New)")
      .call([](ui::Window&) { db::failReads("JCCODE", {.stays = true}); })
      .type("?JCH:JOBNAME", "Pier")
      .call([](ui::Window&) {
        db::clearReadFaults();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCode")});
        EXPECT_EQ(count("JCCOST", "JobID='J099'"), 0);
      })
      .press("?OK");
  openForm(s, InsertRecord);
  EXPECT_TRUE(jobExists("J099"));
  EXPECT_EQ(count("JCCOST", "JobID='J099'"), 0);
}

// The id of a new job is checked against every job with it: jobs that
// cannot be read (a damaged page) are no proof that the id is free, so OK
// tells the failure and saves nothing, and once they read the job is saved.
TEST_F(JobForm, AnIdThatCannotBeCheckedIsToldAndNotSaved) {
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Adding a Job  (New)")
      .type("?JCH:JOBNAME", "Pier")
      .call([](ui::Window&) { db::failReads("JCHEADER", {.stays = true}); })
      .press("?OK")
      .call([](ui::Window&) {
        db::clearReadFaults();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCHeader")});
        EXPECT_EQ(count("JCHEADER", "JobName='Pier'"), 0);  // the new job's row holds the id alone
      })
      .press("?OK");
  openForm(s, InsertRecord);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  ASSERT_TRUE(jobExists("J099"));
  EXPECT_EQ(JCH.JobName.clip(), "Pier");
}

TEST_F(JobForm, AUserWithoutTheRightIsRefusedButMayView) {
  addJob({"J001", "Road"});
  setUser([] { USR.JobCostAccess = 0; });
  for (int request : {int(InsertRecord), int(ChangeRecord), int(DeleteRecord)}) {
    ASSERT_TRUE(jobExists("J001"));
    ui::Script s;
    s.answer(1, "Your user access level is insufficient to make changes to Jobs.");
    ui::HeadlessDriver d(s);
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
    EXPECT_TRUE(d.ok()) << request << d.report();
  }
  EXPECT_TRUE(jobExists("J001"));
  ui::Script s;
  s.window("Viewing a Job").expect("?JCH:JOBNAME", "Road").press("?CANCEL");
  openForm(s, ViewRecord);
}

TEST_F(JobForm, ChangeModeHidesTabsWithoutRightAndFillsTheCreationDate) {
  addJob({"J001", "Road"});
  setUser([] { USR.JobTabRights = "10111111111"; });
  ASSERT_TRUE(jobExists("J001"));
  ui::Script s;
  s.window("Changing a Job  (J001 - Road)")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.control("?TAB:2")->hidden);
        EXPECT_FALSE(w.control("?TAB:3")->hidden);
        EXPECT_TRUE(w.control("?JCH:JOBID")->disabled);
      })
      .press("?OK");
  openForm(s, ChangeRecord);
  ASSERT_TRUE(jobExists("J001"));
  EXPECT_EQ(JCH.CreationDate, rt::TODAY());
}


TEST_F(JobForm, LeavingTheGeneralTabNeedsAWholeIdAndReportsATakenOne) {
  addJob({"J500", "Taken"});
  SYS.JobNumberIncrement = 0;  // no automatic id
  db::PUT(SYSTEMS);
  ui::Script s;
  s.window("Adding a Job  (New)")
      .tab("?TAB:2")
      .answer(1, "The Job ID Number must be assigned before other")
      .type("?JCH:JOBID", "J12")
      .answer(1, "The Job ID number must be 4 digits in length.")
      .type("?JCH:JOBID", "J500")
      .answer(1, "Job J500 already exists.")
      .type("?JCH:JOBID", "J600")
      .tab("?TAB:2")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?JCH:JOBID")->disabled); })
      .press("?CANCEL");
  openForm(s, InsertRecord);
  EXPECT_EQ(count("JCHEADER", "JobID='J600'"), 0);
  EXPECT_EQ(count("JCHEADER", "1=1"), 1);
}

// Purchase options are change orders under the job id "Options": no job
// may take it, in any letter case.
TEST_F(JobForm, TheIdPurchaseOptionsAreKeptUnderIsRefused) {
  const auto idLength = JOBIDLEN;
  JOBIDLEN = 7;
  SYS.JobNumberIncrement = 0;
  db::PUT(SYSTEMS);
  ui::Script s;
  s.window("Adding a Job  (New)")
      .type("?JCH:JOBID", "options")
      .answer(1, "Job ID options is reserved for purchase options.")
      .expect("?JCH:JOBID", "")
      .type("?JCH:JOBID", "Options")
      .answer(1, "Reserved Job Number")
      .type("?JCH:JOBID", "J600000")
      .tab("?TAB:2")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?JCH:JOBID")->disabled); })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = InsertRecord;
  tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
  JOBIDLEN = idLength;
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("JCHEADER", "JobID LIKE 'options'"), 0);
}

// A company a newer program made: its job table has a column this program
// does not know, NOT NULL without a default, so a new job's row cannot be
// written. The message names the constraint, not a duplicate key.
TEST_F(JobForm, ANewJobRefusedByAConstraintNamesIt) {
  db::Connection* c = db::Connection::current();
  db::CLOSE(JCHEADER);
  std::string sql = c->newTableSql(JCHEADER.meta(), JCHEADER.name());
  const std::size_t end = sql.find(");\n");
  ASSERT_NE(end, std::string::npos);
  sql.insert(end, ", \"Region\" TEXT NOT NULL");
  ASSERT_TRUE(c->exec(std::string("DROP TABLE ") + JCHEADER.name() + ";\n" + sql)) << rt::FILEERROR();
  db::SHARE(JCHEADER);
  db::ERRORCLASS::recorded(true);
  ui::Script s;  // the form does not open
  openForm(s, InsertRecord);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  const auto shown = db::ERRORCLASS::recorded(true);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Auto Increment Error");
  EXPECT_EQ(shown[0].text,
            "Attempts to automatically number this record have failed.  Error: NOT NULL constraint failed: "
            "JCHEADER.Region (19).");
  EXPECT_EQ(count("JCHEADER", "1=1"), 0);
  EXPECT_EQ(nextId(), "J099");
}

TEST_F(JobForm, CancelOfANewJobRemovesWhatWasFiledUnderIt) {
  ui::Script s;
  s.window("Adding a Job  (New)")
      .call([](ui::Window&) {
        // Rows other forms filed under the new job while it was open.
        db::SHARE(JCCOST);
        Access_JCCOST.PrimeRecord();
        JCC.JobID = "J099";
        JCC.RecordID = "J099100L";
        JCC.EntryMask = "100L";
        EXPECT_EQ(Access_JCCOST.Insert(), 0);
        db::SHARE(NOTES);
        Access_NOTES.PrimeRecord();
        NOTE.JobID = "J099";
        EXPECT_EQ(Access_NOTES.Insert(), 0);
        db::CLOSE(NOTES);
        db::CLOSE(JCCOST);
      })
      .press("?CANCEL");
  openForm(s, InsertRecord);
  EXPECT_EQ(count("JCCOST", "1=1"), 0);
  EXPECT_EQ(count("NOTES", "1=1"), 0);
  EXPECT_EQ(count("JCHEADER", "1=1"), 0);
  EXPECT_EQ(nextId(), "J099");
}

TEST_F(JobForm, OkChecksRunInOrderAndNothingIsWrittenUntilTheyPass) {
  addJob({"J001", "Road", 1, 0, 5});
  CLEAR(SYS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.ManagerRule = 2;
  db::PUT(SYSTEMS);
  ASSERT_TRUE(jobExists("J001"));
  JCH.CreationDate = rt::TODAY();
  db::PUT(JCHEADER);
  ui::Script s;
  s.window("Changing a Job  (J001 - Road)")
      .type("?JCH:JOBNAME", "")
      .press("?OK")
      .answer(1, "Job Name is Required")
      .type("?JCH:JOBNAME", "Road two")
      .type("?JCH:CUSTOMERID", "0")
      .press("?OK")
      .answer("&No", "The customer number has been changed.")
      .press("?OK")
      .answer("&Yes", "The customer number has been changed.")
      .answer(1, "The job cannot be saved until a manager")
      .press("?CANCEL").answer(1, "Are you sure you want to cancel?");
  openForm(s, ChangeRecord);
  EXPECT_EQ(count("JCHEADER", "JobName='Road'"), 1);
}

// Craft codes without the target fringe rate the job asks for: the question
// offers to fix them (the form stays open on the Certification tab) or to
// ignore it and close (the job is saved).
TEST_F(JobForm, MissingTargetFringeRatesOfferFixOrIgnoreAndClose) {
  addJob({"J001", "Road", 1, 0, 5});
  ASSERT_TRUE(jobExists("J001"));
  JCH.TargetFringes = 1;
  JCH.CreationDate = rt::TODAY();
  db::PUT(JCHEADER);
  db::SHARE(JCWAGE);
  for (const int rate : {0, 250}) {
    Access_JCWAGE.PrimeRecord();
    JCW.JobID = "J001";
    JCW.CertifiedID = rate ? "CARP" : "LAB";
    JCW.TargetFringeRate = rt::Decimal::fromRaw(rate, 2);
    ASSERT_EQ(Access_JCWAGE.Insert(), 0) << rt::ERROR();
  }
  ASSERT_TRUE(jobExists("J001"));
  ui::Script s;
  s.window("Changing a Job  (J001 - Road)")
      .type("?JCH:JOBNAME", "Road two")
      .press("?OK")
      .answer("&Fix", "have no target fringe rate specified.")
      .call([](ui::Window&) { EXPECT_EQ(count("JCHEADER", "JobName='Road'"), 1); })
      .press("?OK")
      .answer("&Ignore and Close", "Do you wish to fix the issue or ignore it for now?");
  openForm(s, ChangeRecord);
  db::CLOSE(JCWAGE);
  EXPECT_EQ(count("JCHEADER", "JobName='Road two'"), 1);
}

// "Update Month-End Budgets" in the bonding parameters writes the lines'
// month-end budgets at once, while the job's month-end contract rides with
// the job form's other edits: Cancel leaves it as stored, OK saves it.
class JobFormMonthEnd : public tlytest::OnBackend<JobForm> {};

INSTANTIATE_TEST_SUITE_P(Backends, JobFormMonthEnd, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(JobFormMonthEnd, TheMonthEndContractIsSavedWithTheJobOrNotAtAll) {
  struct Case {
    const char* closeWith;
    const char* contract;  // the stored month-end contract afterwards
    const char* name;
  };
  const Case cases[] = {{"?CANCEL", "240000.00", "Road"}, {"?OK", "250000.00", "Road two"}};
  db::SHARE(JCCOST);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeWith);
    addJob({"J001", "Road", 1, 0, 5});
    ASSERT_TRUE(jobExists("J001"));
    JCH.CurrentContract = rt::Decimal(250000);
    JCH.PriorMonthContract = rt::Decimal(240000);
    JCH.CreationDate = rt::TODAY();
    db::PUT(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    Access_JCCOST.PrimeRecord();
    JCC.JobID = "J001";
    JCC.CostCode = "100";
    JCC.CostType = "L";
    JCC.EntryMask = "100L";
    JCC.RecordID = "J001100L";
    JCC.CurrentBudget = rt::Decimal(1500);
    ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
    ASSERT_TRUE(jobExists("J001"));
    ui::Script s;
    s.window("Changing a Job  (J001 - Road)")
        .type("?JCH:JOBNAME", "Road two")
        .press("?BONDINGPARAMETERS")
        .window("Update Bonding Report Parameters")
        .press("?UPDATEMONTHEND")
        .answer("&Proceed", "for job J001.")
        .press("?OK")
        .press(c.closeWith);
    if (std::string(c.closeWith) == "?CANCEL") s.answer(1, "Are you sure you want to cancel?");
    openForm(s, ChangeRecord);
    ASSERT_TRUE(jobExists("J001"));
    EXPECT_EQ(JCH.PriorMonthContract.value().toString(), c.contract);
    EXPECT_EQ(JCH.JobName.clip(), c.name);
    CLEAR(JCC);
    JCC.RecordID = "J001100L";
    db::GET(JCCOST, JCC_KEYRECORDID);
    EXPECT_EQ(JCC.PriorMonthBudget.value().toString(), "1500.00");  // written at once, whatever the form does
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM JCCOST"));
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM JCHEADER"));
  }
  db::CLOSE(JCCOST);
}

}  // namespace
