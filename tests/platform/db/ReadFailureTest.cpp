// A read that fails is an error, never the end of the rows: every read of
// the table layer answers so, the thread notes it with its table and reason,
// and the test fault fails a table's reads as a damaged page does.
#include <fstream>
#include <functional>
#include <optional>

#include "DbFixture.h"
#include "db/ColumnReader.h"
#include "db/FileManager.h"
#include "db/KeyCursor.h"
#include "db/ReadFailure.h"
#include "db/StoredOrderRead.h"
#include "db/ViewManager.h"

using namespace db;

namespace {

class ReadFailureTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ERRORCLASS::setPrint(false);
    ERRORCLASS::recorded(true);
    OPEN(TSTJOB);
    OPEN(TSTCOST);
    for (const char* j : {"J1", "J2", "J3", "J4", "J5"}) addJob(j, std::string("Job ") + j);
    for (const char* j : {"J1", "J1", "J2", "J4"}) {
      CLEAR(TC);
      TC.JobID = j;
      TC.CostCode = "0100";
      TC.CostType = "L";
      ADD(TSTCOST);
      ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    }
  }
  void TearDown() override {
    clearReadFaults();
    CLOSE(TSTCOST);
    CLOSE(TSTJOB);
    DbTest::TearDown();
  }
  // The walk's rows until it stops, and the error it stopped on.
  static std::pair<std::vector<std::string>, int> walkJobs() {
    std::vector<std::string> ids;
    CLEAR(TJ);
    SET(TJ_KEYJOBID);
    for (;;) {
      NEXT(TSTJOB);
      if (rt::ERRORCODE()) break;
      ids.push_back(TJ.JobID.clip());
    }
    return {ids, rt::ERRORCODE()};
  }
  // The level of the first row of a view of the lines (with their job
  // joined), the error it left kept.
  static int firstViewRow(bool joined) {
    VIEWMANAGER v;
    v.Init(TSTCOST);
    if (joined) v.AddJoin(TSTJOB, TJ_KEYJOBID, {"TC:JobID"});
    v.SetOrder(TC_KEYJOBCODE);
    if (v.Open() != Level::Benign) return Level::Benign;
    const int level = v.Next();
    const rt::ErrorState e = rt::saveError();
    v.Close();
    rt::restoreError(e);
    return level;
  }
};

// What every read gives when its table fails: the answer says it failed
// (false, nothing, Level::Fatal, error 90 and not 33 or 35), the thread's
// error is the damaged page's, and the thread notes the table and reason.
TEST_P(ReadFailureTest, EveryReadOfAFailingTableAnswersFailureNeverNoRows) {
  struct Case {
    const char* what;
    const char* table;
    std::function<bool()> failedAsItShould;  // true when the read said it failed
  };
  const auto none = [](const ColumnRow&) {};
  const Case cases[] = {
      {"NEXT", "TSTJOB", [] { return walkJobs().second == rt::kFileDriver; }},
      {"GET", "TSTJOB",
       [] {
         CLEAR(TJ);
         TJ.JobID = "J2";
         GET(TSTJOB, TJ_KEYJOBID);
         return rt::ERRORCODE() == rt::kFileDriver;
       }},
      {"eachKeyRow", "TSTCOST", [&] { return !eachKeyRow(TC_KEYJOBCODE, {"CostCode"}, {rt::Value("J1")}, none); }},
      {"eachKeyRow with a joined table failing", "TSTJOB",
       [&] {
         return !eachKeyRow(TC_KEYJOBCODE, {"CostCode"}, {rt::Value("J1")}, {TJ_KEYJOBID, "JobID", {"Name"}}, none);
       }},
      {"readColumns", "TSTCOST", [] { return !readColumns(TC_KEYJOBCODE, {"JobID"}, {}).has_value(); }},
      {"readColumnsAsStored", "TSTJOB",
       [] { return !readColumnsAsStored(TSTJOB_Decl, {"JobID"}, {{"Started", rt::Value(0)}}).has_value(); }},
      {"eachStoredRow", "TSTCOST", [&] { return !eachStoredRow(TSTCOST_Decl, {"JobID"}, none); }},
      {"eachKeyWithRows", "TSTJOB",
       [] { return !eachKeyWithRows(TJ_KEYJOBID, TC_KEYJOBCODE, {}, [](std::string_view) {}); }},
      {"findKeyRow", "TSTCOST",
       [] {
         bool found = true;
         return !findKeyRow(TC_KEYJOBCODE, {"CostCode"}, {rt::Value("J1")}, {}, {}, found) && !found;
       }},
      {"KeyCursor::next", "TSTJOB",
       [] {
         KeyCursor jobs(TJ_KEYJOBID, {"JobID"});
         return !jobs.next() && jobs.failed();
       }},
      {"KeyCursor::rowsOf", "TSTCOST",
       [&] {
         KeyCursor lines(TC_KEYJOBCODE, {"CostCode"});
         return !lines.rowsOf(rt::Value("J1"), none) && lines.failed();
       }},
      {"FILEMANAGER::TryNext", "TSTJOB",
       [] {
         CLEAR(TJ);
         SET(TJ_KEYJOBID);
         return Access_TSTJOB.TryNext() == Level::Fatal;
       }},
      {"FILEMANAGER::TryFetch", "TSTJOB",
       [] {
         CLEAR(TJ);
         TJ.JobID = "J2";
         return Access_TSTJOB.TryFetch(TJ_KEYJOBID) == Level::Fatal;
       }},
      {"VIEWMANAGER::Next", "TSTCOST", [] { return firstViewRow(false) == Level::Fatal; }},
      // A joined row that cannot be read is no blank join: the view stops.
      {"VIEWMANAGER::Next with a joined table failing", "TSTJOB", [] { return firstViewRow(true) == Level::Fatal; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadMark mark = readMark();
    failReads(c.table);
    EXPECT_TRUE(c.failedAsItShould());
    EXPECT_EQ(rt::ERRORCODE(), rt::kFileDriver);
    EXPECT_EQ(rt::FILEERROR(), "database disk image is malformed");
    const std::optional<ReadFailure> noted = readFailureSince(mark);
    ASSERT_TRUE(noted);
    EXPECT_EQ(noted->table, c.table);
    EXPECT_EQ(noted->error.code, rt::kFileDriver);
    EXPECT_EQ(noted->error.fileText, "database disk image is malformed");
    clearReadFaults();
    rt::clearError();
  }
}

// A fault after some rows stops a walk on an error where it stood, not at an
// end; one that stays fails every read after, one that does not only the next.
TEST_P(ReadFailureTest, AReadFailingMidWalkStopsItOnTheErrorAndStaysWhenDamaged) {
  failReads("TSTJOB", {.after = 3});
  const auto [rows, error] = walkJobs();
  EXPECT_EQ(rows, std::vector<std::string>({"J1", "J2", "J3"}));
  EXPECT_EQ(error, rt::kFileDriver);
  EXPECT_EQ(walkJobs().first.size(), 5u) << "a fault that does not stay fails one read";

  failReads("TSTJOB", {.stays = true});
  EXPECT_EQ(walkJobs().second, rt::kFileDriver);
  EXPECT_EQ(walkJobs().second, rt::kFileDriver);
  // Other tables read on.
  EXPECT_TRUE(eachKeyRow(TC_KEYJOBCODE, {"CostCode"}, {}, [](const ColumnRow&) {}));
  clearReadFaults();
  EXPECT_EQ(walkJobs(), (std::pair<std::vector<std::string>, int>({"J1", "J2", "J3", "J4", "J5"}, rt::kRecordNotAvailable)));
}

// What the thread notes: nothing for reads that end or find nothing, nor for
// a read that a visit's exception ended; the first failure after a mark.
TEST_P(ReadFailureTest, TheThreadNotesFailedReadsOnly) {
  const ReadMark mark = readMark();
  EXPECT_EQ(walkJobs().second, rt::kRecordNotAvailable);
  CLEAR(TJ);
  TJ.JobID = "NONE";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordNotFound);
  EXPECT_THROW((void)eachStoredRow(TSTCOST_Decl, {"JobID"}, [](const ColumnRow&) { throw std::runtime_error("stop"); }),
               std::runtime_error);
  EXPECT_FALSE(readFailureSince(mark));

  failReads("TSTCOST");
  failReads("TSTJOB");
  EXPECT_FALSE(eachKeyRow(TC_KEYJOBCODE, {"CostCode"}, {}, [](const ColumnRow&) {}));
  EXPECT_EQ(walkJobs().second, rt::kFileDriver);
  ASSERT_TRUE(readFailureSince(mark));
  EXPECT_EQ(readFailureSince(mark)->table, "TSTCOST");
  EXPECT_EQ(readFailureSince(mark + 1)->table, "TSTJOB");
  EXPECT_FALSE(readFailureSince(readMark()));
}

TLY_BOTH_BACKENDS(ReadFailureTest);

// A page damaged under a running walk: SQLite's own answer reaches the walk
// as an error, never as its end, and the thread notes the table.
TEST_F(FileDbTest, ADamagedPageMidWalkIsAnErrorNotTheEnd) {
  OPEN(TSTJOB);
  for (int i = 0; i < 3000; ++i) addJob("D" + std::to_string(10000 + i), std::string(60, 'n'));
  CLOSE(TSTJOB);
  Company::close();
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  // A connection of its own, whose cache holds no page the opening checked.
  Connection::closeThread();
  OPEN(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  {
    // The last pages of the file: the rows a walk in file order reads last.
    std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
    const auto size = std::filesystem::file_size(path_);
    for (std::uintmax_t at = size - 12 * 4096; at + 4096 <= size; at += 4096) {
      f.seekp(static_cast<std::streamoff>(at));
      f.write(std::string(4096, '\x5a').data(), 4096);
    }
  }
  const ReadMark mark = readMark();
  SET(TSTJOB);
  int rows = 0;
  for (;;) {
    NEXT(TSTJOB);
    if (rt::ERRORCODE()) break;
    ++rows;
  }
  EXPECT_EQ(rt::ERRORCODE(), rt::kFileDriver) << rows << " rows, then " << rt::ERROR();
  EXPECT_NE(rt::FILEERROR().find("malformed"), std::string::npos) << rt::FILEERROR();
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, 3000);
  ASSERT_TRUE(readFailureSince(mark));
  EXPECT_EQ(readFailureSince(mark)->table, "TSTJOB");
  CLOSE(TSTJOB);
}

}  // namespace
