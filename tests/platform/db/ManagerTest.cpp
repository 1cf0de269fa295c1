/*
 * Checks the access and relation managers over the TSTJOB and TSTCOST tables, from error reports
 * and use counts to auto-numbering, cascades and rollback. The usual path is to open a table
 * through its manager, fill the shared record buffer TJ or TC, call the manager, and compare the
 * returned level, the error code, the recorded message or the rows left behind. Later table calls
 * can overwrite the buffers and the error code, so the order of checks matters. The last line runs
 * the tests on both backends.
 */
#include <sqlite3.h>

#include "DbFixture.h"
#include "support/DiskFull.h"
#include "db/FileManager.h"
#include "db/RecordBinder.h"
#include "db/RelationManager.h"
#include "rt/Expression.h"

using namespace db;

namespace {

class ManagerTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ERRORCLASS::setPrint(false);
    ERRORCLASS::recorded(true);
    relateCostsToJobs();
  }
  static void addCosts(std::initializer_list<const char*> jobs) {
    for (const char* j : jobs) {
      // LineNo is left for ADD to number, so a job named twice gets two lines. TSTCOST must
      // already be open.
      CLEAR(TC);
      TC.JobID = j;
      ADD(TSTCOST);
    }
  }
  // Cost lines of the job, read in key order.
  static int costLines(const char* job) {
    CLEAR(TC);
    TC.JobID = job;
    SET(TC_KEYJOBLINE, TC_KEYJOBLINE);
    int n = 0;
    // The walk stops at a change of job or at the end of the file. With two J1 lines and one J2
    // line, the third NEXT reads J2 and the count stays 2. TC is left changed, and an error code
    // may be left set.
    for (NEXT(TSTCOST); !rt::ERRORCODE() && TC.JobID == job; NEXT(TSTCOST)) ++n;
    return n;
  }
  static std::string lastMessage() {
    auto r = ERRORCLASS::recorded();
    // back() on an empty list would be undefined, so no recorded message gives an empty text.
    return r.empty() ? std::string() : r.back().text;
  }
};

}  // namespace

TEST_P(ManagerTest, FailuresShowTheErrorTextThenOperationAndTable) {
  Access_TSTJOB.SetName("TstJob");
  ASSERT_EQ(Access_TSTJOB.Open(), Level::Benign);
  CLEAR(TJ);
  TJ.JobID = "J1";
  EXPECT_EQ(Access_TSTJOB.Insert(), Level::Benign);
  EXPECT_EQ(Access_TSTJOB.Insert(), Level::Notify);
  EXPECT_EQ(lastMessage(), "Creates Duplicate Key Inserting TstJob");
  TJ.JobID = "nope";
  EXPECT_EQ(Access_TSTJOB.TryFetch(TJ_KEYJOBID), Level::Notify);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordNotFound);
  EXPECT_EQ(Access_TSTJOB.Fetch(TJ_KEYJOBID), Level::Notify);
  EXPECT_EQ(lastMessage(), "Record Not Found Getting TstJob");
  // the sink the window layer installs
  std::string shown;
  ERRORCLASS::setSink([&](const ErrorMessage& m) {
    shown = m.text;
    return 1;
  });
  EXPECT_EQ(Access_TSTJOB.Fetch(TJ_KEYJOBID), Level::Notify);
  // The sink holds a reference to the local string, so it must be removed before the test returns.
  ERRORCLASS::setSink({});
  EXPECT_EQ(shown, "Record Not Found Getting TstJob");
  EXPECT_EQ(Access_TSTJOB.Close(), Level::Benign);
  EXPECT_FALSE(TSTJOB.isOpen());
}

TEST_P(ManagerTest, UseCountsKeepTheFileOpenUntilTheLastClose) {
  Access_TSTJOB.Open();
  Access_TSTJOB.Open();
  Access_TSTJOB.Close();
  EXPECT_TRUE(TSTJOB.isOpen());
  Access_TSTJOB.Close();
  EXPECT_FALSE(TSTJOB.isOpen());
}

TEST_P(ManagerTest, PrimeAutoIncReservesARowAndCancelRemovesIt) {
  Access_TSTCOST.Open();
  CLEAR(TC);
  TC.JobID = "J1";
  ASSERT_EQ(Access_TSTCOST.PrimeAutoInc(), Level::Benign);
  EXPECT_EQ(TC.LineNo, 1);
  EXPECT_EQ(RECORDS(TSTCOST), 1);
  // A second form primes the next number meanwhile.
  const auto first = TC;
  CLEAR(TC);
  TC.JobID = "J1";
  ADD(TSTCOST);
  EXPECT_EQ(TC.LineNo, 2);
  TC = first;
  TC.CostCode = "100";
  ASSERT_EQ(Access_TSTCOST.Insert(), Level::Benign);  // saves over the reserved row
  EXPECT_EQ(RECORDS(TSTCOST), 2);

  CLEAR(TC);
  TC.JobID = "J1";
  Access_TSTCOST.PrimeAutoInc();
  EXPECT_EQ(TC.LineNo, 3);
  EXPECT_EQ(RECORDS(TSTCOST), 3);
  EXPECT_EQ(Access_TSTCOST.CancelAutoInc(), Level::Benign);
  EXPECT_EQ(RECORDS(TSTCOST), 2);
  Access_TSTCOST.Close();
}

TEST_P(ManagerTest, RelationsCascadeDeleteAndUpdate) {
  ASSERT_EQ(Relate_TSTJOB.Open(), Level::Benign);
  EXPECT_TRUE(TSTCOST.isOpen());
  addJob("J1", "One");
  addJob("J2", "Two");
  addCosts({"J1", "J1", "J2"});
  CLEAR(TJ);
  TJ.JobID = "J1";
  GET(TSTJOB, TJ_KEYJOBID);
  // The key changes only after GET has read the row, so the update starts from the stored J1 and
  // can move its two lines.
  TJ.JobID = "J7";
  ASSERT_EQ(Relate_TSTJOB.Update(), Level::Benign);
  EXPECT_EQ(costLines("J7"), 2);

  CLEAR(TJ);
  TJ.JobID = "J7";
  GET(TSTJOB, TJ_KEYJOBID);
  ASSERT_EQ(Relate_TSTJOB.Delete(0), Level::Benign);
  // J7 takes its two lines with it, leaving J2 and its one line.
  EXPECT_EQ(RECORDS(TSTJOB), 1);
  EXPECT_EQ(RECORDS(TSTCOST), 1);
  Relate_TSTJOB.Close();
  EXPECT_FALSE(TSTCOST.isOpen());
}

// A save that fails after the cascade undoes the cascade and keeps its own error.
TEST_P(ManagerTest, FailedUpdateRollsBackTheCascadeAndReportsItsError) {
  Access_TSTJOB.SetName("TstJob");
  ASSERT_EQ(Relate_TSTJOB.Open(), Level::Benign);
  addJob("J1", "One");
  addJob("J2", "Two");
  addCosts({"J1", "J1"});
  CLEAR(TJ);
  TJ.JobID = "J1";
  GET(TSTJOB, TJ_KEYJOBID);
  TJ.JobID = "J2";
  EXPECT_EQ(Relate_TSTJOB.Update(), Level::Notify);
  // Checked before costLines, whose own reads would replace the error code.
  EXPECT_EQ(rt::ERRORCODE(), rt::kDuplicateKey);
  EXPECT_EQ(lastMessage(), "Creates Duplicate Key Saving TstJob");
  EXPECT_EQ(costLines("J1"), 2);
  Relate_TSTJOB.Close();
}

TEST_P(ManagerTest, BoundNamesReadTheCallingThreadsBuffers) {
  RecordBinder b;
  std::string err;
  auto e = rt::Expression::compile("CLIP(TJ:Name) & '/' & TJ:Monthly[2]", b, err);
  ASSERT_TRUE(e) << err;
  CLEAR(TJ);
  TJ.Name = "Pier";
  // The expression counts elements from 1 and C++ from 0, so TJ:Monthly[2] reads this one. It was
  // compiled before the buffer was filled, so the value is read at evaluation.
  TJ.Monthly[1] = rt::Decimal(12);
  EXPECT_EQ(e->evaluate().toText(), "Pier/12");
  rt::Value v;
  ASSERT_TRUE(fieldValue("tj:name", v));
  EXPECT_EQ(v.toText(), "Pier");
  EXPECT_TRUE(setFieldValue("TJ:Contract", rt::Value("12.345")));
  // Two decimals are kept as a whole number of hundredths: 12.345 rounds to 12.35, raw 1235, where
  // cutting it off would give 1234.
  EXPECT_EQ(TJ.Contract.raw(), 1235);
  EXPECT_FALSE(fieldValue("ZZ:Name", v));
}

// A save through the relation manager that the company refuses (read-only,
// or a full disk at COMMIT) is reported, never taken for success or for the
// restrict rule's own message.
TEST_P(ManagerTest, RefusedOrUncommittedSavesAreReported) {
  Access_TSTJOB.SetName("TstJob");
  OPEN(TSTJOB);
  addJob("J1", "One");
  CLOSE(TSTJOB);
  // Opened read-only before the relation manager opens it, so the manager's save and delete are
  // refused.
  OPEN(TSTJOB, ReadOnly | DenyNone);
  ASSERT_EQ(Relate_TSTJOB.Open(), Level::Benign);
  CLEAR(TJ);
  TJ.JobID = "J1";
  GET(TSTJOB, TJ_KEYJOBID);
  TJ.Name = "changed";
  EXPECT_EQ(Relate_TSTJOB.Update(), Level::Notify);
  EXPECT_EQ(rt::ERRORCODE(), rt::kAccessDenied);
  EXPECT_EQ(lastMessage(), "Access Denied Saving TstJob");
  EXPECT_EQ(Relate_TSTJOB.Delete(0), Level::Notify);
  EXPECT_EQ(lastMessage(), "Access Denied Deleting TstJob");
  Relate_TSTJOB.Close();
  CLOSE(TSTJOB);
  if (server()) return;  // a full disk under the company file: the file's own case

  ASSERT_EQ(Relate_TSTJOB.Open(), Level::Benign);
  addCosts({"J1", "J1"});
  CLEAR(TJ);
  TJ.JobID = "J1";
  GET(TSTJOB, TJ_KEYJOBID);
  TJ.JobID = "J9";
  ERRORCLASS::recorded(true);
  int level;
  {
    // The limit is the write-ahead log's present size, leaving no room for the commit to append.
    // The block ends the limit before the rows are checked.
    tlytest::DiskFull full(std::filesystem::file_size(path_ + "-wal"));
    level = Relate_TSTJOB.Update();
  }
  EXPECT_EQ(level, Level::Notify);
  EXPECT_NE(lastMessage().find("Saving TstJob"), std::string::npos) << lastMessage();
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(costLines("J1"), 2);
  EXPECT_EQ(costLines("J9"), 0);
  Relate_TSTJOB.Close();
}

// A link field that another program left NULL does not stop a save.
TEST_P(ManagerTest, ANullLinkFieldIsTakenAsBlank) {
  ASSERT_EQ(Relate_TSTJOB.Open(), Level::Benign);
  addJob("J1", "One");
  // A table another program made, without our NOT NULL columns.
  ASSERT_TRUE(Connection::current()->exec(
      server() ? "ALTER TABLE tstjob ALTER COLUMN jobid DROP NOT NULL; UPDATE tstjob SET jobid = NULL"
               : "CREATE TABLE T2 AS SELECT * FROM TSTJOB; DROP TABLE TSTJOB; "
                 "ALTER TABLE T2 RENAME TO TSTJOB; UPDATE TSTJOB SET JobID = NULL"))
      << rt::FILEERROR();
  CLEAR(TJ);
  // Walks in file order, since a row whose JobID is NULL cannot be fetched by its key.
  SET(TSTJOB);
  NEXT(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  TJ.JobID = "J2";
  EXPECT_EQ(Relate_TSTJOB.Update(), Level::Benign);
  Relate_TSTJOB.Close();
}

TLY_BOTH_BACKENDS(ManagerTest);
