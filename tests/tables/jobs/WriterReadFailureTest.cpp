// A writer whose read fails tells it once and takes it over in the telling:
// the procedure it runs in (a window's run) tells nothing more, and the next
// writer of the same run, whose reads are whole, writes as if nothing had
// happened.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "JobsFixture.h"
#include "classlib/ErrorSink.h"
#include "db/ErrorClass.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "support/FailingReads.h"
#include "tables/budgets/Adjust.h"
#include "tables/budgets/BillingMethods.h"
#include "tables/budgets/ForceDefaults.h"
#include "tables/jobs/BillingPhases.h"
#include "tables/jobs/JobDeletion.h"
#include "ui/HeadlessDriver.h"

extern "C" int TLYJC_RUN(const char* name);

namespace writerreadfailure {

using namespace tlyjc;

// The run under test: the first writer over a table whose reads fail, then
// the job form's and the budget's writers on another job.
std::function<bool()> gFirst;
const char* gFailing = "";
bool gFirstFailed = false, gSecondWrote = false;

void WritersInOneRun() {
  // What the job browse, the job form and the cost-code form hold open while
  // their writers run.
  const db::ManagerScope files{Relate_JCHEADER, Access_USERLOG, Access_IMAGES, Relate_JCCOST, Relate_JCPHASE,
                               Relate_JCBILLCODE, Relate_JCCOH, Relate_JCCOD};
  {
    tlytest::FailingReads damaged(gFailing, {.stays = true});
    gFirstFailed = !gFirst();
  }
  gSecondWrote = jobs::ForceRetainage("J200", 5) && budgets::AdjustAllCodes("J200", rt::Decimal(50));
  GLOBALRESPONSE = RequestCompleted;
}

// A read of the run that failed and that it passed over (a list filled with
// rows missing), then two writers whose own reads are whole.
std::function<bool()> gRefused;
void PassesOverAReadThenWrites() {
  const db::ManagerScope files{Relate_JCHEADER, Relate_JCCOST, Relate_JCPHASE};
  {
    tlytest::FailingReads damaged("JCHEADER");
    CLEAR(JCH);
    db::SET(JCH_KEYJOBID);
    db::NEXT(JCHEADER);
    rt::clearError();
  }
  gFirstFailed = !gRefused();
  gSecondWrote = jobs::ForceRetainage("J200", 5) && budgets::AdjustAllCodes("J200", rt::Decimal(50));
  GLOBALRESPONSE = RequestCompleted;
}

class WriterReadFailure : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    JobsCompany::SetUp();
    for (db::File* f : std::initializer_list<db::File*>{&JCCOST, &JCPHASE, &JCCOH, &JCCOD, &JCBILLCODE}) db::SHARE(*f);
    addJob({"J100", "Bridge"});
    addJob({"J200", "Tunnel"});
    for (const char* job : {"J100", "J200"}) {
      Access_JCCOST.PrimeRecord();
      JCC.JobID = job;
      JCC.CostCode = "0100";
      JCC.CostType = "L";
      JCC.EntryMask = "0100L";
      JCC.RecordID = rt::SUB(std::string(job) + "          ", 1, 10) + "0100      L";
      JCC.ImportValue = rt::Decimal(200);
      JCC.CurrentBudget = rt::Decimal(200);
      ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
      Access_JCPHASE.PrimeRecord();
      JCP.JobID = job;
      JCP.PhaseNumber = "0100";
      JCP.SortID = job[1] == '1' ? 1 : 2;
      JCP.ContractAmount = rt::Decimal(150);  // the line's budget moved since
      ASSERT_EQ(Access_JCPHASE.Insert(), 0) << rt::ERROR();
      Access_JCBILLCODE.PrimeRecord();
      JCB.JobID = job;
      JCB.PhaseNumber = "0100";
      JCB.CostCode = "0100L";
      JCB.JCPRecordID = JCP.RecordID;
      ASSERT_EQ(Access_JCBILLCODE.Insert(), 0) << rt::ERROR();
      Access_JCCOH.PrimeRecord();
      JCCOH.JobID = job;
      JCCOH.Status = "Approved";
      JCCOH.ApprovedAmt = rt::Decimal(30);
      JCCOH.PhaseID = JCP.RecordID;
      ASSERT_EQ(Access_JCCOH.Insert(), 0) << rt::ERROR();
    }
    for (db::File* f : std::initializer_list<db::File*>{&JCCOST, &JCPHASE, &JCCOH, &JCCOD, &JCBILLCODE}) db::CLOSE(*f);
    db::CLOSE(JCHEADER);
    db::ERRORCLASS::setPrint(false);
    db::ERRORCLASS::recorded(true);
    classlib::InstallErrorSink();  // the file managers' messages are boxes, as in the program
    RegisterProcedure("WritersInOneRun", &WritersInOneRun);
    RegisterProcedure("PassesOverAReadThenWrites", &PassesOverAReadThenWrites);
  }
  void TearDown() override {
    RegisterProcedure("WritersInOneRun", nullptr);
    RegisterProcedure("PassesOverAReadThenWrites", nullptr);
    db::ERRORCLASS::setSink({});
    db::SHARE(JCHEADER);
    JobsCompany::TearDown();
  }
};

// The job's row in its buffer, as the window that runs the writer has it.
void jobInBuffer(const char* job) {
  CLEAR(JCH);
  JCH.JobID = job;
  db::GET(JCHEADER, JCH_KEYJOBID);
  EXPECT_EQ(rt::ERRORCODE(), 0);
}

TEST_F(WriterReadFailure, OneBoxForTheFailedReadAndTheNextWriterOfTheRunWrites) {
  struct Case {
    const char* writer;
    const char* failing;
    const char* told;  // in the one box: the read, not the write it stopped
    std::function<bool()> run;
  };
  int stale = 0;
  const Case cases[] = {
      {"Force Defaults", "JCCOST", "Reading JCCost",
       [] {
         CLEAR(JCD);
         JCD.CostCode = "0100";
         JCD.LaborControl = "5000";
         budgets::ForceOptions o;
         o.accounts = true;
         return budgets::ForceDefaultsRun(o);
       }},
      {"billing methods to phases", "JCPHASE", "Reading JCPhase",
       [] {
         jobInBuffer("J100");
         return budgets::ApplyBillingMethodsToPhases();
       }},
      {"auto-create phases", "JCBILLCODE", "Reading JCBillCode",
       [&] { return jobs::AutoCreatePhases("J100", stale) >= 0; }},
      {"stale phase amounts", "JCCOST", "Reading JCCost", [] { return jobs::UpdateStalePhaseAmounts("J100"); }},
      {"Adjust All Codes", "JCCOST", "Reading JCCost",
       [] { return budgets::AdjustAllCodes("J100", rt::Decimal(10)); }},
      {"track change orders in phases", "JCCOH", "Reading JCCOH",
       [] { return jobs::TrackChangeOrdersInPhases("J100", true); }},
      {"job deletion", "JCPHASE", "Reading JCPhase",
       [] {
         jobInBuffer("J100");
         return jobs::DeleteJobAndRows();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    // Each case starts from the same rows.
    ASSERT_TRUE(db::Connection::current()->exec("UPDATE JCPHASE SET AIARetainage=0; UPDATE JCCOST SET CurrentBudget=20000"));
    gFirst = c.run;
    gFailing = c.failing;
    gFirstFailed = gSecondWrote = false;
    ui::HeadlessDriver d;
    EXPECT_EQ(TLYJC_RUN("WritersInOneRun"), 0) << "the run was not ended by a read it told";
    EXPECT_TRUE(gFirstFailed);
    EXPECT_TRUE(gSecondWrote);
    EXPECT_EQ(d.messages().size(), 1u);
    if (!d.messages().empty())
      EXPECT_NE(d.messages()[0].text.find(c.told), std::string::npos) << d.messages()[0].text;
    EXPECT_EQ(count("JCHEADER", "JobID='J100'"), 1);
    EXPECT_EQ(count("JCPHASE", "JobID='J200' AND AIARetainage=5"), 1);
    EXPECT_EQ(count("JCCOST", "JobID='J200' AND CurrentBudget=10000"), 1);  // half of 200, in hundredths
    EXPECT_EQ(count("JCCOST", "JobID='J100' AND CurrentBudget=20000"), 1);
    EXPECT_EQ(count("JCPHASE", "JobID='J100' AND ContractAmount=15000 AND ChangeOrderAmount=0"), 1);
  }
}

// The failed read refuses the first writer's COMMIT: that writer tells the
// read, in place of a COMMIT's failure, and the run's next writer writes.
TEST_F(WriterReadFailure, AWriterAReadOfItsRunRefusesTellsThatReadOnce) {
  struct Case {
    const char* writer;
    const char* title;
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"a job-form batch", "Record Retrieval Error", [] { return jobs::RenumberPhases("J100"); }},
      {"a budget run", "Process Not Completed", [] { return budgets::AdjustAllCodes("J100", rt::Decimal(10)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    ASSERT_TRUE(db::Connection::current()->exec("UPDATE JCPHASE SET AIARetainage=0; UPDATE JCCOST SET CurrentBudget=20000"));
    gRefused = c.run;
    gFirstFailed = gSecondWrote = false;
    ui::HeadlessDriver d;
    EXPECT_EQ(TLYJC_RUN("PassesOverAReadThenWrites"), 0);
    EXPECT_TRUE(gFirstFailed);
    EXPECT_TRUE(gSecondWrote);
    EXPECT_EQ(d.messages().size(), 1u);
    if (!d.messages().empty()) {
      EXPECT_EQ(d.messages()[0].title, c.title);
      EXPECT_NE(d.messages()[0].text.find(tlytest::kDamagedPage + " (11) Reading JCHeader"), std::string::npos)
          << d.messages()[0].text;
    }
    EXPECT_EQ(count("JCPHASE", "JobID='J100' AND PhaseNumber='1'"), 0);
    EXPECT_EQ(count("JCCOST", "JobID='J100' AND CurrentBudget=20000"), 1);
    EXPECT_EQ(count("JCPHASE", "JobID='J200' AND AIARetainage=5"), 1);
  }
}

}  // namespace writerreadfailure
