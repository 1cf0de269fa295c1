// A server company's indexes serve the reads in the order the reads ask
// for (and, where declared, with the fields they read), and indexes made
// again on existing rows come with statistics.
#include "DbFixture.h"

using namespace db;

namespace {

class ServerDbTest : public DbBase {
 protected:
  void SetUp() override { start(Backend::Server); }
};

std::string one(const std::string& sql) {
  auto st = Connection::current()->prepareOnce(sql);
  return st && st->step() == Stmt::Row ? std::string(st->textAt(0)) : std::string();
}

std::string plan(const std::string& sql) {
  auto st = Connection::current()->prepareOnce("EXPLAIN " + sql);
  std::string out;
  while (st && st->step() == Stmt::Row) out += std::string(st->textAt(0)) + "\n";
  return out;
}

std::string storedIndex(const std::string& name) {
  return one("SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() AND indexname = lower('" + name +
             "')");
}

// Columns of `table` (or of an index's expressions) the server has statistics for.
int statisticsOf(const std::string& table) {
  return std::stoi(one("SELECT count(*) FROM pg_stats WHERE schemaname = current_schema() AND tablename = '" + table +
                       "'"));
}

void fill() {
  OPEN(TSTJOB);
  // Equal names and dates, so that only the row id orders many rows.
  for (int i = 0; i < 40; ++i) {
    CLEAR(TJ);
    TJ.JobID = "J" + std::to_string(i);
    TJ.Name = i % 2 ? "Alder" : "birch";
    TJ.Status = static_cast<std::uint8_t>(i % 3 == 0);
    TJ.Started = 80000 + i % 4;
    ADD(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  }
  CLOSE(TSTJOB);
}

}  // namespace

// Every order a walk or search reads a key in, forward and backward, comes
// from an index without the server sorting rows of equal keys by row id.
TEST_F(ServerDbTest, KeyOrderedReadsNeedNoSort) {
  fill();
  // Rows the server must read through an index, so the plan shows whether
  // the index gives the order.
  ASSERT_TRUE(Connection::current()->exec("SET enable_seqscan = off; SET enable_bitmapscan = off"));
  const std::vector<std::string> reads = {
      "FROM tstjob ORDER BY lower(name), lower(jobid), rowid",
      "FROM tstjob ORDER BY lower(name) DESC, lower(jobid) DESC, rowid DESC",
      "FROM tstjob WHERE lower(name) = 'alder' ORDER BY lower(name), lower(jobid), rowid",
      "FROM tstjob ORDER BY started DESC, jobid, rowid",
      "FROM tstjob ORDER BY started, jobid DESC, rowid DESC",
      // the flag index in the key's order
      "FROM tstjob WHERE status <> 0 ORDER BY lower(name), lower(jobid), rowid",
  };
  for (const std::string& r : reads) {
    const std::string p = plan("SELECT jobid " + r);
    EXPECT_EQ(p.find("Sort"), std::string::npos) << r << "\n" << p;
    EXPECT_NE(p.find("Index"), std::string::npos) << r << "\n" << p;
  }
  Connection::current()->exec("RESET enable_seqscan; RESET enable_bitmapscan");
}

// A company whose indexes were made before they ended with the row id gains
// the new ones when a table is opened, and the server has the statistics to
// plan with them at once; its rows read as before.
TEST_F(ServerDbTest, AnOlderCompanyGainsTheIndexesWithStatistics) {
  fill();
  const std::string now = storedIndex("TSTJOB_KEYNAME");
  ASSERT_NE(now.find("rowid"), std::string::npos) << now;
  const std::string older = "CREATE INDEX \"tstjob_keyname\" ON \"tstjob\" (lower(\"name\"), lower(\"jobid\"))";
  ASSERT_TRUE(Connection::current()->exec("DROP INDEX tstjob_keyname; " + older +
                                          "; UPDATE tly_keys SET def = '" + older +
                                          "' WHERE name = 'tstjob_keyname'"))
      << rt::FILEERROR();
  // Too few rows for the server's own background analysis to have run.
  ASSERT_EQ(statisticsOf("tstjob"), 0);
  Company::close();
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  OPEN(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(storedIndex("TSTJOB_KEYNAME"), now);
  EXPECT_GT(statisticsOf("tstjob"), 0);
  EXPECT_GT(statisticsOf("tstjob_keyname"), 0) << "the index's expressions";
  CLEAR(TJ);
  TJ.Name = "ALDER";
  SET(TJ_KEYNAME, TJ_KEYNAME);
  std::vector<std::string> ids;
  for (NEXT(TSTJOB); !rt::ERRORCODE() && TJ.Name == "Alder"; NEXT(TSTJOB)) ids.push_back(TJ.JobID.clip());
  EXPECT_EQ(ids.size(), 20u);
  EXPECT_EQ(ids.front(), "J1");
  CLOSE(TSTJOB);
}

// A key declared to hold fields answers a read of them in its order from
// its index alone, without a table page per row; what the read gives is the
// rows' own values.
TEST_F(ServerDbTest, AKeyThatHoldsFieldsAnswersTheirReadFromTheIndex) {
  OPEN(TSTCOST);
  for (int i = 0; i < 60; ++i) {
    CLEAR(TC);
    TC.JobID = "J" + std::to_string(i % 3);
    TC.CostCode = "C" + std::to_string(i % 7);
    TC.CostType = "L";
    TC.Budget = rt::Decimal::fromRaw(100 * i, 2);
    ADD(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  }
  CLOSE(TSTCOST);
  // The table's pages all visible, as the server's background vacuum leaves
  // a table between writes.
  ASSERT_TRUE(Connection::current()->exec("VACUUM tstcost")) << rt::FILEERROR();
  ASSERT_TRUE(Connection::current()->exec("SET enable_seqscan = off; SET enable_bitmapscan = off"));
  const std::string read =
      "SELECT jobid, budget FROM tstcost WHERE lower(jobid) >= 'j1' AND lower(jobid) < 'j2~' "
      "ORDER BY lower(jobid), lower(costcode), lower(costtype), rowid";
  const std::string p = plan(read);
  EXPECT_NE(p.find("Index Only Scan using tstcost_keyjobcode"), std::string::npos) << p;
  auto st = Connection::current()->prepareOnce(read);
  int rows = 0;
  std::int64_t total = 0;
  while (st && st->step() == Stmt::Row) ++rows, total += st->int64At(1);
  EXPECT_EQ(rows, 40);
  // budgets of the rows of J1 and J2 (i % 3 != 0), in cents
  EXPECT_EQ(total, 100 * (60 * 59 / 2 - 3 * (19 * 20 / 2)));
  Connection::current()->exec("RESET enable_seqscan; RESET enable_bitmapscan");
}
