#include <sqlite3.h>

#include <algorithm>

#include "DbFixture.h"
#include "db/ColumnReader.h"
#include "db/StoredOrderRead.h"
#include "rt/Strings.h"

using namespace db;

namespace {

// An index as the database holds it; "" when it has none.
std::string storedIndex(bool server, const std::string& name) {
  auto st = Connection::current()->prepareOnce(
      server ? "SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() AND indexname = lower('" + name + "')"
             : "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = '" + name + "'");
  return st && st->step() == Stmt::Row ? std::string(st->textAt(0)) : std::string();
}

std::string storedFlagIndex(bool server) { return storedIndex(server, "TSTJOB_Status_set"); }

std::vector<std::string> flagged(std::int64_t status) {
  std::vector<std::string> ids;
  const auto rows = readColumnsAsStored(TSTJOB_Decl, {"JobID", "Status"}, {{"Status", rt::Value(status)}});
  if (!rows) return {"failed"};
  for (const auto& r : *rows) ids.push_back(r[0].toText() + "=" + std::to_string(r[1].toInt()));
  std::sort(ids.begin(), ids.end());
  return ids;
}

void addNamed(const char* id, const char* name, int status) {
  CLEAR(TJ);
  TJ.JobID = id;
  TJ.Name = name;
  TJ.Status = static_cast<std::uint8_t>(status);
  ADD(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
}

void addStatus(const char* id, int status) { addNamed(id, "", status); }

}  // namespace

// Rows read as stored are exactly those with the value asked for, whether
// the flag index holds them (a set flag) or not (zero); a flag the index
// holds with another value is left out.
TEST_P(DbTest, RowsAsStoredAreThoseWithTheFlag) {
  OPEN(TSTJOB);
  addStatus("J1", 1);
  addStatus("J2", 0);
  addStatus("J3", 2);
  addStatus("J4", 1);
  addStatus("J5", 0);
  EXPECT_EQ(flagged(1), (std::vector<std::string>{"J1=1", "J4=1"}));
  EXPECT_EQ(flagged(2), (std::vector<std::string>{"J3=2"}));
  EXPECT_EQ(flagged(0), (std::vector<std::string>{"J2=0", "J5=0"}));
  EXPECT_EQ(flagged(7), std::vector<std::string>{});
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_FALSE(readColumnsAsStored(TSTJOB_Decl, {"NoSuchField"}, {{"Status", rt::Value(1)}}));
  EXPECT_NE(rt::ERRORCODE(), 0);
  CLOSE(TSTJOB);
}

// A new company has the index; a company made before it was declared gains
// it when the table is next opened, and the search finds its rows again.
TEST_P(DbTest, AnOlderCompanyGainsTheFlagIndex) {
  OPEN(TSTJOB);
  addStatus("J1", 1);
  EXPECT_NE(storedFlagIndex(server()).find("<> 0"), std::string::npos) << storedFlagIndex(server());
  CLOSE(TSTJOB);
  ASSERT_TRUE(Connection::current()->exec(server() ? "DROP INDEX tstjob_status_set" : "DROP INDEX TSTJOB_Status_set"))
      << rt::FILEERROR();
  ASSERT_EQ(storedFlagIndex(server()), "");
  Company::close();
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  OPEN(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_NE(storedFlagIndex(server()).find("<> 0"), std::string::npos);
  EXPECT_EQ(flagged(1), (std::vector<std::string>{"J1=1"}));
  CLOSE(TSTJOB);
}

// The file's planner takes the flag index for the search the reader sends
// (it matches a partial index's condition term by term).
TEST_F(FileDbTest, TheSearchForAFlagUsesItsIndex) {
  OPEN(TSTJOB);
  for (int i = 0; i < 50; ++i) addStatus(("J" + std::to_string(i)).c_str(), i % 10 == 0);
  ASSERT_EQ(flagged(1).size(), 5u);
  sqlite3* h = Connection::current()->handle();
  std::string sql;
  for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st)) {
    const std::string text = sqlite3_sql(st);
    if (text.find("\"Status\" = ?1") != std::string::npos) sql = text;
  }
  ASSERT_FALSE(sql.empty()) << "the reader keeps its statement";
  auto plan = Connection::current()->prepareOnce("EXPLAIN QUERY PLAN " + sql);
  ASSERT_TRUE(plan);
  std::string details;
  while (plan->step() == Stmt::Row) details += std::string(plan->textAt(3)) + "; ";
  EXPECT_NE(details.find("USING INDEX TSTJOB_Status_set"), std::string::npos) << sql << " -> " << details;
  CLOSE(TSTJOB);
}

namespace {
// The flagged jobs of one name, as a search in the key's order writes it.
std::string flaggedOfNameSql() {
  return "SELECT \"JobID\" FROM \"TSTJOB\" WHERE " + nocaseEquals("\"Name\"", "?1") +
         " AND \"Status\" <> 0 ORDER BY " + nocaseExpr("\"Name\"") + ", " + nocaseExpr("\"JobID\"");
}

std::vector<std::string> flaggedOfName(const char* name) {
  auto st = Connection::current()->prepareOnce(flaggedOfNameSql());
  std::vector<std::string> ids;
  if (!st) return ids;
  st->bindText(1, name);
  while (st->step() == Stmt::Row) ids.emplace_back(st->textAt(0));
  return ids;
}

}  // namespace

// A flag index in a key's order holds the flagged rows by the key's fields
// and case rule; an older company gains it, and the rows of one name come
// back whatever the name's case.
TEST_P(DbTest, AFlagIndexInAKeysOrderHoldsTheFlaggedRowsByTheKey) {
  OPEN(TSTJOB);
  addNamed("J1", "Alder", 1);
  addNamed("J2", "alder", 0);
  addNamed("J3", "ALDER", 3);
  addNamed("J4", "Birch", 1);
  const std::string stored = storedIndex(server(), "TSTJOB_Status_set_KEYNAME");
  EXPECT_NE(stored.find("<> 0"), std::string::npos) << stored;
  EXPECT_NE(stored.find(server() ? "lower" : "COLLATE NOCASE"), std::string::npos) << stored;
  EXPECT_EQ(flaggedOfName("aLdEr"), (std::vector<std::string>{"J1", "J3"}));
  CLOSE(TSTJOB);
  ASSERT_TRUE(Connection::current()->exec(server() ? "DROP INDEX tstjob_status_set_keyname"
                                                   : "DROP INDEX TSTJOB_Status_set_KEYNAME"))
      << rt::FILEERROR();
  Company::close();
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  OPEN(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(storedIndex(server(), "TSTJOB_Status_set_KEYNAME"), stored);
  EXPECT_EQ(flaggedOfName("birch"), (std::vector<std::string>{"J4"}));
  CLOSE(TSTJOB);
}

TEST_F(FileDbTest, TheSearchForOneNamesFlaggedRowsUsesTheIndexInTheKeysOrder) {
  OPEN(TSTJOB);
  for (int i = 0; i < 50; ++i) addNamed(("J" + std::to_string(i)).c_str(), i % 2 ? "Alder" : "Birch", i % 10 == 1);
  ASSERT_EQ(flaggedOfName("alder").size(), 5u);
  auto plan = Connection::current()->prepareOnce("EXPLAIN QUERY PLAN " + flaggedOfNameSql());
  ASSERT_TRUE(plan);
  std::string details;
  while (plan->step() == Stmt::Row) details += std::string(plan->textAt(3)) + "; ";
  EXPECT_NE(details.find("USING INDEX TSTJOB_Status_set_KEYNAME"), std::string::npos) << details;
  CLOSE(TSTJOB);
}

namespace {
void addLine(const char* job, int line) {
  CLEAR(TC);
  TC.JobID = job;
  TC.LineNo = line;
  TC.CostCode = "0100";
  ADD(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
}

std::vector<std::string> jobsWithLinesNumbered(std::int64_t low, std::int64_t high) {
  std::vector<std::string> jobs;
  EXPECT_TRUE(eachKeyWithRows(TJ_KEYJOBID, TC_KEYJOBCODE, {{"LineNo", low, high}},
                              [&](std::string_view j) { jobs.emplace_back(j); }))
      << rt::ERROR();
  std::sort(jobs.begin(), jobs.end());
  return jobs;
}
}  // namespace

// A range index holds the key's first field as the key compares it, then the
// range's field (not the key's other fields); the jobs with rows inside a
// range are found through it whatever the case of their rows' job, the
// range's ends included; an older company gains it when next opened.
TEST_P(DbTest, ARangeIndexHoldsTheKeysFirstFieldThenTheRange) {
  OPEN(TSTJOB);
  for (const char* j : {"J1", "J2", "J3", "J4"}) addStatus(j, 0);
  CLOSE(TSTJOB);
  OPEN(TSTCOST);
  addLine("j1", 5);
  addLine("J2", 4);
  addLine("J2", 11);
  addLine("J3", 10);
  addLine("J9", 7);
  const std::string stored = storedIndex(server(), "TSTCOST_KEYJOBCODE_LineNo");
  const std::string folded = rt::LOWER(stored);  // a server spells its names so
  EXPECT_NE(stored.find(server() ? "lower" : "COLLATE NOCASE"), std::string::npos) << stored;
  EXPECT_NE(folded.find("lineno"), std::string::npos) << stored;
  EXPECT_EQ(folded.find("costcode"), std::string::npos) << stored;
  CLOSE(TSTCOST);
  const struct {
    std::int64_t low, high;
    std::vector<std::string> jobs;
  } cases[] = {{5, 10, {"J1", "J3"}}, {6, 9, {}}, {11, 11, {"J2"}}, {0, 99, {"J1", "J2", "J3"}}};
  for (const auto& c : cases) EXPECT_EQ(jobsWithLinesNumbered(c.low, c.high), c.jobs) << c.low << "-" << c.high;
  ASSERT_TRUE(Connection::current()->exec(server() ? "DROP INDEX tstcost_keyjobcode_lineno"
                                                   : "DROP INDEX TSTCOST_KEYJOBCODE_LineNo"))
      << rt::FILEERROR();
  Company::close();
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  OPEN(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(storedIndex(server(), "TSTCOST_KEYJOBCODE_LineNo"), stored);
  CLOSE(TSTCOST);
  EXPECT_EQ(jobsWithLinesNumbered(5, 10), (std::vector<std::string>{"J1", "J3"}));
}

// The file's planner answers the search from the range index alone.
TEST_F(FileDbTest, TheJobsWithRowsInARangeAreFoundInTheRangeIndex) {
  OPEN(TSTJOB);
  for (int i = 0; i < 20; ++i) addStatus(("J" + std::to_string(i)).c_str(), 0);
  CLOSE(TSTJOB);
  OPEN(TSTCOST);
  for (int i = 0; i < 200; ++i) addLine(("J" + std::to_string(i % 20)).c_str(), i);
  CLOSE(TSTCOST);
  ASSERT_EQ(jobsWithLinesNumbered(0, 9).size(), 10u);
  std::string sql;
  sqlite3* h = Connection::current()->handle();
  for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st)) {
    const std::string text = sqlite3_sql(st);
    if (text.find("EXISTS") != std::string::npos) sql = text;
  }
  ASSERT_FALSE(sql.empty()) << "the reader keeps its statement";
  auto plan = Connection::current()->prepareOnce("EXPLAIN QUERY PLAN " + sql);
  ASSERT_TRUE(plan);
  std::string details;
  while (plan->step() == Stmt::Row) details += std::string(plan->textAt(3)) + "; ";
  EXPECT_NE(details.find("USING COVERING INDEX TSTCOST_KEYJOBCODE_LineNo"), std::string::npos) << sql << " -> " << details;
}
