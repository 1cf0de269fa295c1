/*
 * Exercises the declared tables against a company file made afresh for each test: adding and
 * finding records, copying a record between buffers, and deleting a job together with its lines.
 * The record buffers are global, so they are cleared before a new record is filled in. Outcomes
 * are read from rt::ERRORCODE() straight after the operation, before another one can replace them.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"

namespace {

class AllTables : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("company.tly");
    ASSERT_TRUE(db::Company::create(path_)) << db::Company::message() << " " << rt::FILEERROR();
  }
  void TearDown() override {
    // Runs before dir_ is destroyed, so the company is closed by the time its folder goes.
    db::Company::close();
  }
  tlytest::TempDir dir_;
  std::string path_;
};

}  // namespace

// Every declared table is created with its keys, takes a blank record, and
// finds it again by each of its keys.
TEST_F(AllTables, EveryTableTakesARecordAndFindsItByEachKey) {
  int tables = 0;
  std::set<std::string> seen;
  for (const db::FileDecl* d : db::allFiles()) {
    // A declaration without a table name has nothing to open in the company.
    if (!d->table) continue;
    db::File& f = d->file();
    SCOPED_TRACE(d->name);
    db::OPEN(f);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
    // Several declarations may share one table. The first gets the full check and counts; later
    // ones are only opened and closed.
    if (seen.insert(d->table).second) {
      ++tables;
      for (const auto& k : f.meta().keys()) EXPECT_FALSE(k.comps.empty()) << k.name << " has no known components";
      db::CLEAR(f);
      db::ADD(f);
      ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
      for (std::size_t k = 0; k < f.meta().keys().size(); ++k) {
        if (f.meta().keys()[k].opt()) continue;
        // The buffer still holds the values just added, so each key looks up that very record.
        f.get(static_cast<int>(k));
        EXPECT_EQ(rt::ERRORCODE(), 0) << f.meta().keys()[k].name;
      }
    }
    db::CLOSE(f);
  }
  // Without this floor an empty or shortened list would pass with hardly anything checked.
  EXPECT_GT(tables, 100);
}

TEST_F(AllTables, SameNamedTableIsBufferAndFile) {
  db::OPEN(JCCOD);
  db::CLEAR(JCCOD);
  JCCOD.JobID = "J1";
  db::ADD(JCCOD);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_GT(JCCOD.CODID, 0);  // numbered on insert
  // The copy carries CODID across the CLEAR; once copied back, it is what the GET by key needs.
  JCCOD1 = JCCOD;
  EXPECT_EQ(JCCOD1.JobID, "J1");
  db::CLEAR(JCCOD);
  EXPECT_TRUE(JCCOD.JobID.blank());
  JCCOD = JCCOD1;
  db::GET(JCCOD, JCCOD_KEYCODID);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  db::CLOSE(JCCOD);
}

TEST_F(AllTables, DeletingAJobTakesItsBudgetLinesAlong) {
  // JCCOST gets no OPEN of its own here, so the adds below rely on this call having opened it too.
  ASSERT_EQ(Relate_JCHEADER.Open(), db::Level::Benign);
  for (const char* job : {"J1", "J2"}) {
    db::CLEAR(JCH);
    JCH.JobID = job;
    db::ADD(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    for (const char* code : {"100", "200"}) {
      db::CLEAR(JCC);
      JCC.JobID = job;
      JCC.CostCode = code;
      // Job and code together keep the four lines apart, as in J1100 and J2100.
      JCC.RecordID = std::string(job) + code;
      db::ADD(JCCOST);
      ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
    }
  }
  db::CLEAR(JCH);
  JCH.JobID = "J1";
  // Loads the J1 header first, as the delete works on the current record. Of two jobs with two
  // lines each, one job and two lines remain.
  db::GET(JCHEADER, JCH_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(Relate_JCHEADER.Delete(0), db::Level::Benign);
  EXPECT_EQ(db::RECORDS(JCHEADER), 1);
  EXPECT_EQ(db::RECORDS(JCCOST), 2);
  Relate_JCHEADER.Close();
}
