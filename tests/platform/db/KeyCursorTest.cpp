#include "db/KeyCursor.h"

#include <sqlite3.h>

#include <map>

#include "DbFixture.h"

namespace {

void addLine(const std::string& job, const std::string& code, std::int64_t cents) {
  CLEAR(TC);
  TC.JobID = job;
  TC.CostCode = code;
  TC.CostType = "L";
  TC.Budget = rt::Decimal::fromRaw(cents, 2);
  db::ADD(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
}

// The walked jobs of TSTJOB in id order (a SET and NEXT walk).
std::vector<std::string> jobIds() {
  std::vector<std::string> ids;
  CLEAR(TJ);
  db::SET(TJ_KEYJOBID);
  for (;;) {
    db::NEXT(TSTJOB);
    if (rt::ERRORCODE()) break;
    ids.push_back(TJ.JobID.clip());
  }
  rt::clearError();
  return ids;
}

std::string lineText(const db::ColumnRow& r) {
  return std::string(r.text(0)) + ":" + std::string(r.text(1)) + "=" + r.decimal(2).toString() + " ";
}

// What one read per job gives: the reference the merged walk must match.
std::string readJob(const std::string& job) {
  std::string out;
  EXPECT_TRUE(db::eachKeyRow(TC_KEYJOBCODE, {"JobID", "CostCode", "Budget"}, {rt::Value(job)},
                             [&](const db::ColumnRow& r) { out += lineText(r); }));
  return out;
}

// Job ids whose order differs when case is folded up or down ('_' lies
// between the capitals and the small letters), a job whose lines are kept in
// both cases, jobs without lines, lines without a job before, between and
// after the jobs, and enough lines to cross several batches.
class KeyCursorTest : public DbBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    start(GetParam());
    db::OPEN(TSTJOB);
    db::OPEN(TSTCOST);
    for (const char* id : {"J_1", "JA", "Jb", "J10", "J2", "K", "Z9"}) addJob(id, std::string("Job ") + id);
    const std::vector<std::pair<std::string, int>> lines = {
        {"J0", 3},  {"J_1", 70}, {"JA", 40}, {"ja", 35}, {"Jb", 1},   {"J10", 0}, {"J100", 5},
        {"J2", 90}, {"K", 200},  {"Ka", 4},  {"Z9", 66}, {"ZZZ", 2}, {"j_1", 3}};
    db::LOGOUT(5, TSTCOST);
    int n = 0;
    for (const auto& [job, count] : lines)
      for (int i = 0; i < count; ++i) addLine(job, "C" + std::to_string(1000 + (i * 7919) % count), ++n);
    db::COMMIT();
  }
  void TearDown() override {
    db::CLOSE(TSTCOST);
    db::CLOSE(TSTJOB);
    DbBase::TearDown();
  }
};

// Every job's lines from one cursor match one read per job, whichever jobs
// the walk asks for: all, every third (rows passed over, the cursor seeking
// ahead), or a job id that has no row at all.
TEST_P(KeyCursorTest, RowsOfEachJobMatchOneReadPerJob) {
  const std::vector<std::string> all = jobIds();
  ASSERT_EQ(all, (std::vector<std::string>{"J10", "J2", "J_1", "JA", "Jb", "K", "Z9"}));
  std::vector<std::string> everyThird;
  for (std::size_t i = 0; i < all.size(); i += 3) everyThird.push_back(all[i]);
  for (const auto& walk : {all, everyThird, std::vector<std::string>{"J3", "K", "ZZZ"}}) {
    db::KeyCursor lines(TC_KEYJOBCODE, {"JobID", "CostCode", "Budget"});
    for (const std::string& job : walk) {
      std::string merged;
      ASSERT_TRUE(lines.rowsOf(rt::Value(job), [&](const db::ColumnRow& r) { merged += lineText(r); }));
      EXPECT_EQ(merged, readJob(job)) << job;
    }
    EXPECT_FALSE(lines.failed());
  }
  db::KeyCursor lines(TC_KEYJOBCODE, {"CostCode"});
  int ja = 0;
  ASSERT_TRUE(lines.rowsOf(rt::Value("ja  "), [&](const db::ColumnRow&) { ++ja; }));
  EXPECT_EQ(ja, 75) << "both cases, trailing blanks ignored";
}

// load() while rowsOf() visits a row copies that row into the buffer.
TEST_P(KeyCursorTest, LoadInsideRowsOfCopiesTheVisitedRow) {
  db::KeyCursor lines(TC_KEYJOBCODE, {"JobID", "CostCode", "Budget"});
  for (const char* job : {"J2", "K"}) {
    std::string fromRows, fromBuffer;
    ASSERT_TRUE(lines.rowsOf(rt::Value(job), [&](const db::ColumnRow& r) {
      fromRows += lineText(r);
      CLEAR(TC);
      lines.load(TSTCOST);
      fromBuffer += TC.JobID.clip() + ":" + TC.CostCode.clip() + "=" + rt::Decimal(TC.Budget).toString() + " ";
    }));
    EXPECT_EQ(fromBuffer, fromRows) << job;
  }
}

// Stepping a walk: from a first value, only the named fields loaded into
// the buffer, the others left as they were; a descending key walks as the
// table walk does.
TEST_P(KeyCursorTest, NextLoadsTheNamedFieldsInKeyOrder) {
  CLEAR(TJ);
  TJ.JobID = "JA";
  db::GET(TSTJOB, TJ_KEYJOBID);
  TJ.Contract = rt::Decimal(1234);
  TJ.Status = 7;
  db::PUT(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  db::KeyCursor jobs(TJ_KEYJOBID, {"JobID", "Name", "Contract"}, rt::Value("j_"));
  std::string seen;
  CLEAR(TJ);
  TJ.Status = 3;
  while (jobs.next()) {
    jobs.load(TSTJOB);
    seen += TJ.JobID.clip() + "/" + TJ.Name.clip() + "/" + TJ.Contract.value().toString() + "/" +
            std::to_string(TJ.Status) + " ";
  }
  EXPECT_EQ(seen, "J_1/Job J_1/0.00/3 JA/Job JA/1234.00/3 Jb/Job Jb/0.00/3 K/Job K/0.00/3 Z9/Job Z9/0.00/3 ");
  EXPECT_FALSE(jobs.next()) << "stays at its end";

  for (std::size_t i = 0; i < 5; ++i) {
    CLEAR(TJ);
    TJ.JobID = "S" + std::to_string(i);
    TJ.Started = static_cast<rt::Date>(100 + i % 3);
    db::ADD(TSTJOB);
  }
  std::string walked, stepped;
  CLEAR(TJ);
  db::SET(TJ_KEYSTARTED);
  for (;;) {
    db::NEXT(TSTJOB);
    if (rt::ERRORCODE()) break;
    walked += TJ.JobID.clip() + " ";
  }
  db::KeyCursor started(TJ_KEYSTARTED, {"JobID"});
  while (started.next()) stepped += std::string(started.row().text(0)) + " ";
  EXPECT_EQ(stepped, walked);

  // A key that leaves out rows whose components are all blank.
  addLine("K", "", 1);
  std::string codes, cursorCodes;
  CLEAR(TC);
  db::SET(TC_KEYCODE);
  for (;;) {
    db::NEXT(TSTCOST);
    if (rt::ERRORCODE()) break;
    codes += TC.CostCode.clip() + " ";
  }
  db::KeyCursor byCode(TC_KEYCODE, {"CostCode"});
  while (byCode.next()) cursorCodes += std::string(byCode.row().text(0)) + " ";
  EXPECT_EQ(cursorCodes, codes);
  EXPECT_NE(cursorCodes.substr(0, 1), " ") << "the blank code is left out";
}

// Nothing stays open between batches: a row written and changed while the
// cursor walks is saved, and the walk goes on where it was.
TEST_P(KeyCursorTest, WritesBetweenBatches) {
  db::KeyCursor lines(TC_KEYJOBCODE, {"JobID"});
  int k = 0, other = 0;
  ASSERT_TRUE(lines.rowsOf(rt::Value("J2"), [&](const db::ColumnRow&) { ++other; }));
  addLine("J_1", "X1", 1);
  CLEAR(TC);
  TC.JobID = "K";
  db::SET(TC_KEYJOBCODE, TC_KEYJOBCODE);
  db::NEXT(TSTCOST);
  TC.Budget = rt::Decimal(5);
  db::PUT(TSTCOST);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  ASSERT_TRUE(lines.rowsOf(rt::Value("K"), [&](const db::ColumnRow&) { ++k; }));
  EXPECT_EQ(other, 90);
  EXPECT_EQ(k, 200);
  int written = 0;
  EXPECT_TRUE(db::eachKeyRow(TC_KEYJOBCODE, {"CostCode"}, {rt::Value("J_1"), rt::Value("X1")},
                             [&](const db::ColumnRow&) { ++written; }));
  EXPECT_EQ(written, 1);
}

// Rows left out by a text field's values are those a walk skipping them in
// memory would skip, and only those, across batches and under rowsOf: a blank
// type, the exact values named (a value in the other case stays), the rows
// between kept in the key's order.
TEST_P(KeyCursorTest, LeftOutValuesAreSkippedByTheDatabase) {
  // K's 200 lines (more than the first two batches of 64 and 256 rows hold
  // beside the other jobs') given the types S, blank, E, s and L in turn.
  CLEAR(TC);
  TC.JobID = "K";
  db::SET(TC_KEYJOBLINE, TC_KEYJOBLINE);
  const char* types[] = {"S", "", "E", "s", "L"};
  int n = 0;
  db::LOGOUT(5, TSTCOST);
  for (;;) {
    db::NEXT(TSTCOST);
    if (rt::ERRORCODE() || TC.JobID.clip() != "K") break;
    TC.CostType = types[n++ % 5];
    db::PUT(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  db::COMMIT();
  ASSERT_EQ(n, 200);
  auto kept = [](std::string_view type) { return type != "S" && type != "" && type != "E"; };
  std::string walked;
  int keptK = 0;
  CLEAR(TC);
  db::SET(TC_KEYJOBCODE);
  for (;;) {
    db::NEXT(TSTCOST);
    if (rt::ERRORCODE()) break;
    if (!kept(TC.CostType.clip())) continue;
    walked += TC.JobID.clip() + ":" + TC.CostCode.clip() + ":" + TC.CostType.clip() + " ";
    keptK += TC.JobID.clip() == "K";
  }
  rt::clearError();
  EXPECT_EQ(keptK, 80) << "s and L, two of every five of K's 200 lines";

  db::KeyCursor stepped(TC_KEYJOBCODE, {"JobID", "CostCode", "CostType"});
  stepped.leaveOut("CostType", {"S", "", "E"});
  std::string seen;
  while (stepped.next()) {
    const db::ColumnRow r = stepped.row();
    seen += std::string(r.text(0)) + ":" + std::string(r.text(1)) + ":" + std::string(r.text(2)) + " ";
  }
  EXPECT_FALSE(stepped.failed());
  EXPECT_EQ(seen, walked);

  db::KeyCursor byJob(TC_KEYJOBCODE, {"CostType"});
  byJob.leaveOut("CostType", {"S", "", "E"});
  int k = 0, j2 = 0, other = 0;
  ASSERT_TRUE(byJob.rowsOf(rt::Value("J2"), [&](const db::ColumnRow&) { ++j2; }));
  ASSERT_TRUE(byJob.rowsOf(rt::Value("K"), [&](const db::ColumnRow& r) {
    ++k;
    other += !kept(r.text(0));
  }));
  EXPECT_EQ(j2, 90) << "a job of L lines keeps them all";
  EXPECT_EQ(k, 80);
  EXPECT_EQ(other, 0);

  db::KeyCursor notText(TC_KEYJOBCODE, {"CostCode"});
  notText.leaveOut("Budget", {"0"});
  EXPECT_TRUE(notText.failed());
  EXPECT_FALSE(notText.next());
}

TEST_P(KeyCursorTest, UnknownFieldReadsNothing) {
  db::KeyCursor bad(TC_KEYJOBCODE, {"CostCode", "NoSuchField"});
  EXPECT_TRUE(bad.failed());
  EXPECT_NE(rt::ERRORCODE(), 0);
  EXPECT_FALSE(bad.next());
  int rows = 0;
  EXPECT_FALSE(bad.rowsOf(rt::Value("K"), [&](const db::ColumnRow&) { ++rows; }));
  EXPECT_EQ(rows, 0);
}

std::string storedIndex(bool server, const std::string& name) {
  auto st = db::Connection::current()->prepareOnce(
      server ? "SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() AND indexname = lower('" + name + "')"
             : "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = '" + name + "'");
  return st && st->step() == db::Stmt::Row ? std::string(st->textAt(0)) : std::string();
}

// A unique key declared to hold the fields a walk reads gives the walk from
// its index: on a file a second index of the key's columns and those fields
// (the table's rows not read), on a server the key's own index; the rows come
// in the key's order with their values as changed since, and a company made
// before the declaration gains the index when the table is next used.
TEST_P(KeyCursorTest, AUniqueKeyThatHoldsTheFieldsReadGivesTheWalk) {
  const std::string name = server() ? "TSTJOB_KEYJOBID" : "TSTJOB_KEYJOBID_held";
  const std::string stored = storedIndex(server(), name);
  EXPECT_NE(stored.find(server() ? "INCLUDE (jobid, name, contract)" : "(\"JobID\" COLLATE NOCASE, \"Name\", \"Contract\")"),
            std::string::npos)
      << stored;
  CLEAR(TJ);
  TJ.JobID = "jb";
  db::GET(TSTJOB, TJ_KEYJOBID);
  TJ.Name = "Renamed";
  TJ.Contract = rt::Decimal::fromRaw(-5, 2);
  db::PUT(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  const std::string want = "J10/Job J10/0.00 J2/Job J2/0.00 J_1/Job J_1/0.00 JA/Job JA/0.00 Jb/Renamed/-0.05 K/Job K/0.00 Z9/Job Z9/0.00 ";
  auto walk = [] {
    db::KeyCursor jobs(TJ_KEYJOBID, {"JobID", "Name", "Contract"});
    std::string seen;
    while (jobs.next()) {
      const db::ColumnRow r = jobs.row();
      seen += std::string(r.text(0)) + "/" + std::string(r.text(1)) + "/" + r.decimal(2).toString() + " ";
    }
    return seen;
  };
  EXPECT_EQ(walk(), want);
  if (!server()) {
    std::string sql;
    sqlite3* h = db::Connection::current()->handle();
    for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
      if (const std::string text = sqlite3_sql(st); text.find("\"Name\", \"Contract\" FROM \"TSTJOB\"") != std::string::npos)
        sql = text;
    ASSERT_FALSE(sql.empty()) << "the cursor keeps its statement";
    auto plan = db::Connection::current()->prepareOnce("EXPLAIN QUERY PLAN " + sql);
    ASSERT_TRUE(plan);
    std::string details;
    while (plan->step() == db::Stmt::Row) details += std::string(plan->textAt(3)) + "; ";
    EXPECT_NE(details.find("USING COVERING INDEX TSTJOB_KEYJOBID_held"), std::string::npos) << sql << " -> " << details;
    EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << "the index gives the order: " << details;
  }
  if (server()) return;  // a server's index of a changed declaration is made again as every key's is
  db::CLOSE(TSTCOST);
  db::CLOSE(TSTJOB);
  ASSERT_TRUE(db::Connection::current()->exec("DROP INDEX TSTJOB_KEYJOBID_held")) << rt::FILEERROR();
  db::Company::close();
  ASSERT_TRUE(db::Company::open(path_)) << db::Company::message();
  db::OPEN(TSTJOB);
  db::OPEN(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(storedIndex(false, name), stored);
  EXPECT_EQ(walk(), want);
}

TLY_BOTH_BACKENDS(KeyCursorTest);

}  // namespace
