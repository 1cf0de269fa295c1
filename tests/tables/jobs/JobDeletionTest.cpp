// Deleting jobs from the browse: the checks, everything that goes with a job,
// nothing half done.
#include "tables/jobs/JobDeletion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "JobsFixture.h"
#include "db/Connection.h"
#include "frame/HandOver.h"
#include "siblings/Attachments.h"
#include "db/ErrorClass.h"
#include "support/FailingReads.h"
#include "tables/jobs/BrowseJCHeader.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace tlyjc::jobs;

class JobDeletion : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    JobsCompany::SetUp();
    for (auto* f : {&Access_JCCOST, &Access_JCCOH, &Access_NOTES, &Access_IMAGES, &Access_PRUNTABL, &Access_PRUNDET,
                    &Access_APLIEN, &Access_ARINV, &Access_JCBILLCODE, &Access_USERLOG, &Access_PRDETAIL})
      f->Open();
    addJob({"J100", "Bridge"});
    addJob({"J200", "Tunnel"});
    fillJob("J100");
    fillJob("J200");
  }
  void TearDown() override {
    for (auto* f : {&Access_JCCOST, &Access_JCCOH, &Access_NOTES, &Access_IMAGES, &Access_PRUNTABL, &Access_PRUNDET,
                    &Access_APLIEN, &Access_ARINV, &Access_JCBILLCODE, &Access_USERLOG, &Access_PRDETAIL})
      f->Close();
    JobsCompany::TearDown();
  }
  // A budget line with a note, a change order with a note, a job note, an
  // attachment with content, a union table with a line, a lien waiver, a
  // billing-code row and a field report hold.
  void fillJob(const char* job) {
    Access_JCCOST.PrimeRecord();
    JCC.JobID = job;
    JCC.CostCode = "100";
    JCC.CostType = "L";
    JCC.EntryMask = "100L";
    JCC.RecordID = std::string(job) + "100L";
    ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
    note("JCCost", std::string(job) + "100L", "");
    Access_JCCOH.PrimeRecord();
    JCCOH.JobID = job;
    ASSERT_EQ(Access_JCCOH.Insert(), 0) << rt::ERROR();
    note("JCCOH", std::to_string(JCCOH.COID), "");
    note("", "", job);
    Access_IMAGES.PrimeRecord();
    IMG.Type = "JCHeader";
    IMG.StringID = job;
    IMG.FilePath = dir_.write(std::string(job) + ".txt", "plan");
    ASSERT_EQ(Access_IMAGES.Insert(), 0);
    ASSERT_TRUE(siblings::storeAttachment(IMG.RecordID, IMG.FilePath.clip()));
    Access_PRUNTABL.PrimeRecord();
    PRUT.JobID = job;
    ASSERT_EQ(Access_PRUNTABL.Insert(), 0);
    Access_PRUNDET.PrimeRecord();
    PRUD.TableID = PRUT.TableID;
    ASSERT_EQ(Access_PRUNDET.Insert(), 0);
    Access_APLIEN.PrimeRecord();
    APLW.JobID = job;
    ASSERT_EQ(Access_APLIEN.Insert(), 0);
    Access_JCBILLCODE.PrimeRecord();
    JCB.JobID = job;
    ASSERT_EQ(Access_JCBILLCODE.Insert(), 0);
    tlytest::addRow(JCFIELDHOLD, [&] {
      JCFH.JobID = job;
      JCFH.Station = "office-7:4242:1";
    });
  }
  void note(const char* table, const std::string& entity, const char* job) {
    Access_NOTES.PrimeRecord();
    NOTE.FileName = table;
    NOTE.EntityID = entity;
    NOTE.JobID = job;
    ASSERT_EQ(Access_NOTES.Insert(), 0) << rt::ERROR();
  }
  // Rows of each kind that belong to `job`.
  std::vector<std::int64_t> rowsOf(const std::string& job) {
    const std::string j = "JobID='" + job + "'";
    return {count("JCHEADER", j.c_str()),  count("JCCOST", j.c_str()), count("JCCOH", j.c_str()),
            count("NOTES", ("EntityID LIKE '" + job + "%' OR " + j).c_str()),
            count("IMAGES", ("StringID='" + job + "'").c_str()), count("PRUNTABL", j.c_str()),
            count("APLIEN", j.c_str()), count("JCBILLCODE", j.c_str()), count("JCFIELDHOLD", j.c_str())};
  }
  void selectJob(const char* id) { ASSERT_TRUE(jobExists(id)); }
};

TEST_F(JobDeletion, DeleteRemovesTheJobWithEverythingAndLogsIt) {
  GLO.LOGUSERACTIVITY = 2;
  const auto other = rowsOf("J200");
  selectJob("J100");
  const std::int32_t image = [] {
    CLEAR(IMG);
    IMG.Type = "JCHeader";
    IMG.StringID = "J100";
    db::GET(IMAGES, IMG_KEYTYPESTRINGID);
    return IMG.RecordID;
  }();
  selectJob("J100");
  ASSERT_TRUE(DeleteJobAndRows());
  EXPECT_EQ(rowsOf("J100"), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(count("NOTES", "FileName='JCCOH'"), 1);  // J200's change-order note stays
  EXPECT_FALSE(siblings::hasAttachmentContent(image));
  EXPECT_EQ(rowsOf("J200"), other);
  EXPECT_EQ(count("USERLOG", "Description='Deleted job (J100) Bridge' AND Area='JC Job Setup'"), 1);
}

TEST_F(JobDeletion, AFailureOnTheWayLeavesTheJobWhole) {
  GLO.LOGUSERACTIVITY = 2;
  const auto before = rowsOf("J100");
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TRIGGER fail_lien BEFORE DELETE ON APLIEN BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
  std::vector<std::string> shown;
  tlyjc::SetMessageHandler([&](const tlyjc::MessageRequest& m) {
    shown.push_back(m.text);
    return tlyjc::kButtonOk;
  });
  selectJob("J100");
  EXPECT_FALSE(DeleteJobAndRows());
  EXPECT_EQ(rowsOf("J100"), before);
  EXPECT_EQ(count("USERLOG", "1=1"), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(" Deleting APLien"), std::string::npos) << shown[0];
}

TEST_F(JobDeletion, LogTextNamesTheJobAsWellAsItCan) {
  struct Case {
    const char* id;
    const char* name;
    const char* text;
  };
  const Case cases[] = {{"J1", "Bridge", "Deleted job (J1) Bridge"},
                        {"", "Bridge", "Deleted Job Bridge"},
                        {"", "", "Deleted a job with no Job ID number or name"}};
  for (const auto& c : cases) {
    CLEAR(JCH);
    JCH.JobID = c.id;
    JCH.JobName = c.name;
    EXPECT_EQ(rt::CLIP(DeletedJobLogText()), c.text);
  }
}

TEST_F(JobDeletion, OpenBillingsPassOverKindPAndCountRetention) {
  struct Inv {
    const char* no;
    const char* type;
    long due, received, retained, released, cleared;
  };
  for (const Inv& i : {Inv{"1", "", 1000, 1000, 100, 50, 50},   // settled
                       Inv{"2", "P", 1000, 0, 0, 0, 0},         // kind P
                       Inv{"3", "", 1000, 400, 0, 0, 0},        // open amount
                       Inv{"4", "", 500, 500, 80, 30, 0}}) {    // open retention
    Access_ARINV.PrimeRecord();
    ARI.InvoiceID = static_cast<std::uint32_t>(std::atoi(i.no));
    ARI.JobID = "J100";
    ARI.InvoiceNo = i.no;
    ARI.Type = i.type;
    ARI.InvoiceAmount = rt::Decimal(i.due);
    ARI.AmountReceived = rt::Decimal(i.received);
    ARI.Retention = rt::Decimal(i.retained);
    ARI.RetentionReleased = rt::Decimal(i.released);
    ARI.RetentionCleared = rt::Decimal(i.cleared);
    ASSERT_EQ(Access_ARINV.Insert(), 0) << rt::ERROR();
  }
  selectJob("J100");
  ASSERT_EQ(CollectOpenBillings(), 2);
  auto lock = tlyjc::OpenBillingsQueue.lock();
  tlyjc::OpenBillingsQueue.get(1);
  EXPECT_EQ(tlyjc::OpenBillingsQueue.QInvNo.clip(), "3");
  EXPECT_EQ(tlyjc::OpenBillingsQueue.QOpenAmt.value(), rt::Decimal(600));
  EXPECT_EQ(tlyjc::OpenBillingsQueue.QOpenRet.value(), rt::Decimal(0));
  tlyjc::OpenBillingsQueue.get(2);
  EXPECT_EQ(tlyjc::OpenBillingsQueue.QOpenAmt.value(), rt::Decimal(0));
  EXPECT_EQ(tlyjc::OpenBillingsQueue.QOpenRet.value(), rt::Decimal(50));
}

TEST_F(JobDeletion, ActivityInAnyOfTheSixTablesBlocks) {
  EXPECT_EQ(JobActivityTable("J100"), "");
  Access_PRDETAIL.PrimeRecord();
  PRDET.JobID = "J100";
  ASSERT_EQ(Access_PRDETAIL.Insert(), 0);
  EXPECT_EQ(JobActivityTable("J100"), "PRDETAIL");
  EXPECT_EQ(JobActivityTable("J200"), "");
  // A job with activity is refused by the browse's Delete and stays.
  ui::Script s;
  s.window("Job Setup")
      .choose("?BROWSE:1", 1)
      .press("?DELETE")
      .answer(1, "Job J100 cannot be deleted at this time.  Before")
      .choose("?BROWSE:1", 2)
      .press("?DELETE")
      .answer("&Yes", "Are you sure you want to delete the highlighted job?")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(jobExists("J100"));
  EXPECT_FALSE(jobExists("J200"));
}

TEST_F(JobDeletion, DeleteTaggedDeletesWhatItMayAndKeepsBlockedJobsTagged) {
  GLO.LOGUSERACTIVITY = 2;
  addJob({"J300", "Pier", 0, 1});
  Access_ARINV.PrimeRecord();
  ARI.InvoiceID = 300;
  ARI.JobID = "J300";
  ARI.InvoiceAmount = rt::Decimal(10);
  ASSERT_EQ(Access_ARINV.Insert(), 0);
  ui::Script s;
  s.window("Job Setup")
      .choose("?BROWSE:1", 1)
      .press("?DASTAG")
      .press("?DASTAG")
      .press("?DASTAG")
      .press("?DELETETAGGED")
      .answer("&Yes", "Are you sure you want to delete the 3 tagged jobs")
      .answer(1, "A/R billings still exist for Job J300.")
      .answer(1, "Jobs successfully deleted.")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_FALSE(jobExists("J100"));
  EXPECT_FALSE(jobExists("J200"));
  EXPECT_TRUE(jobExists("J300"));
  // Only the deleted jobs are logged; each goes with everything filed under
  // it, as Delete takes it (before, its own notes, attachments and lien
  // waivers stayed for a new job of the same id to inherit).
  EXPECT_EQ(count("USERLOG", "1=1"), 2);
  for (const char* job : {"J100", "J200"}) {
    SCOPED_TRACE(job);
    EXPECT_EQ(rowsOf(job), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  EXPECT_EQ(count("IMAGES", "1=1"), 0);
}

TEST_F(JobDeletion, DeleteTaggedWithEveryJobBlockedSaysSo) {
  Access_PRDETAIL.PrimeRecord();
  PRDET.JobID = "J100";
  ASSERT_EQ(Access_PRDETAIL.Insert(), 0);
  ui::Script s;
  s.window("Job Setup")
      .choose("?BROWSE:1", 1)
      .press("?DASTAG")
      .press("?DELETETAGGED")
      .answer("&Yes", "Are you sure you want to delete the tagged job")
      .answer(1, "Job J100 cannot be deleted at this time. Before")
      .answer(1, "No jobs were successfully deleted.")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(jobExists("J100"));
}

// The checks before a deletion read whole tables: one that cannot be read (a
// damaged page) is no table without the job's rows. The browse's Delete
// tells the failure, asks nothing and deletes nothing (before, the failed
// read passed for no activity and the job went).
TEST_F(JobDeletion, AnActivityTableThatCannotBeReadIsToldAndTheJobStays) {
  struct Case {
    const char* table;
    std::uint64_t readFirst;  // rows read before the damage
    const char* named;        // as messages name it
  } cases[] = {{"GLTRANS", 0, "GLTrans"}, {"PRDETAIL", 0, "PRDetail"}, {"APDETAIL", 0, "APDetail"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const auto before = rowsOf("J100");
    db::ERRORCLASS::recorded(true);
    {
      tlytest::FailingReads damaged(c.table, {.after = c.readFirst, .stays = true});
      ui::Script s;
      s.window("Job Setup").choose("?BROWSE:1", 1).press("?DELETE").press("?CLOSE");
      ui::HeadlessDriver d(s);
      tlytest::fromMenu(BROWSEJCHEADER);
      EXPECT_TRUE(d.ok()) << d.report();
    }
    EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading(c.named)});
    EXPECT_EQ(rowsOf("J100"), before);
  }
  // Called alone it answers the failure, never "none".
  tlytest::FailingReads damaged("APINV", {.stays = true});
  EXPECT_EQ(JobActivityTable("J200"), std::nullopt);
  EXPECT_EQ(db::ERRORCLASS::recorded(true).size(), 1u);
}

// A closed job goes only without open billings: invoices that cannot all be
// read list none, and Delete Tagged passes over the job after telling why.
TEST_F(JobDeletion, OpenBillingsThatCannotBeReadListNoneAndKeepTheJob) {
  addJob({"J300", "Pier", 0, 1});
  for (std::uint32_t no : {1u, 2u}) {
    Access_ARINV.PrimeRecord();
    ARI.InvoiceID = no;
    ARI.JobID = "J300";
    ARI.InvoiceAmount = rt::Decimal(100);
    ARI.AmountReceived = rt::Decimal(100);  // settled: no open billing
    ASSERT_EQ(Access_ARINV.Insert(), 0) << rt::ERROR();
  }
  selectJob("J300");
  db::ERRORCLASS::recorded(true);
  {
    tlytest::FailingReads damaged("ARINV", {.after = 1, .stays = true});  // the first invoice is read
    EXPECT_EQ(CollectOpenBillings(), -1);
    {
      auto lock = tlyjc::OpenBillingsQueue.lock();
      EXPECT_EQ(tlyjc::OpenBillingsQueue.records(), 0u);
    }
    ui::Script s;
    s.window("Job Setup")
        .choose("?BROWSE:1", 3)
        .press("?DASTAG")
        .press("?DELETETAGGED")
        .answer("&Yes", "Are you sure you want to delete the tagged job")
        .answer(1, "No jobs were successfully deleted.")
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCHEADER);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  const auto told = db::ERRORCLASS::recorded(true);
  ASSERT_EQ(told.size(), 2u);
  for (const auto& m : told) EXPECT_EQ(m.text, tlytest::toldReading("ARInv"));
  EXPECT_TRUE(jobExists("J300"));
}

// The deletion walks the job's rows to delete them: a walk that stops on a
// failed read would leave rows of the job behind, so the deletion is undone
// whole and the failure told.
TEST_F(JobDeletion, ARowThatCannotBeReadUndoesTheDeletion) {
  for (const char* table : {"JCCOST", "NOTES", "PRUNTABL"}) {
    SCOPED_TRACE(table);
    const auto before = rowsOf("J100");
    selectJob("J100");
    db::ERRORCLASS::recorded(true);
    {
      tlytest::FailingReads damaged(table, {.stays = true});
      EXPECT_FALSE(DeleteJobAndRows());
    }
    const auto told = db::ERRORCLASS::recorded(true);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text.rfind(tlytest::kDamagedPage + " (11) Reading ", 0), 0u) << told[0].text;
    EXPECT_EQ(rowsOf("J100"), before);
  }
}

}  // namespace
