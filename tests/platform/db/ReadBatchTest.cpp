#include "db/ReadBatch.h"

#include <cstdint>
#include <iterator>
#include <limits>

#include "DbFixture.h"

namespace {

using db::Stmt;

// Three jobs; statements over them prepared on the thread's connection.
class ReadBatchTest : public DbBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    start(GetParam());
    db::OPEN(TSTJOB);
    addJob("J1", "First", 1);
    addJob("J2", "Second", 2);
    addJob("J3", "Third", 2);
  }
  static Stmt* kept(const std::string& sql) {
    Stmt* st = db::Connection::current()->prepare(sql);
    EXPECT_NE(st, nullptr) << rt::FILEERROR();
    return st;
  }
  static std::string table() { return db::quoteId("TSTJOB"); }
  // The rows left in `st`, one "a|b|…" text each.
  static std::vector<std::string> rows(Stmt& st, int columns) {
    std::vector<std::string> out;
    while (st.step() == Stmt::Row) {
      std::string r;
      for (int c = 0; c < columns; ++c) r += (c ? "|" : "") + std::string(st.textAt(c));
      out.push_back(r);
    }
    return out;
  }
};

TEST_P(ReadBatchTest, ReadsSentTogetherGiveEachItsOwnRowsInAnyOrder) {
  Stmt* from = kept("SELECT \"JobID\", \"Name\" FROM " + table() + " WHERE \"JobID\" >= ?1 ORDER BY \"JobID\"");
  Stmt* named = kept("SELECT \"Name\" FROM " + table() + " WHERE \"JobID\" = ?1");
  auto counted = db::Connection::current()->prepareOnce("SELECT COUNT(*), SUM(\"Started\") FROM " + table() +
                                                        " WHERE \"Started\" = ?1");
  // A walk already under way keeps its place.
  Stmt* walking = kept("SELECT \"JobID\" FROM " + table() + " ORDER BY \"JobID\"");
  ASSERT_TRUE(from && named && counted && walking);
  ASSERT_EQ(walking->step(), Stmt::Row);
  EXPECT_EQ(walking->textAt(0), "J1");

  from->bindText(1, "J2");
  named->bindText(1, "none");
  counted->bindInt64(1, 2);
  db::sendTogether({from, nullptr, named, counted.get(), walking});

  EXPECT_EQ(rows(*counted, 2), (std::vector<std::string>{"2|4"}));
  EXPECT_EQ(rows(*named, 1), std::vector<std::string>{});
  EXPECT_EQ(rows(*walking, 1), (std::vector<std::string>{"J2", "J3"}));
  EXPECT_EQ(rows(*from, 2), (std::vector<std::string>{"J2|Second", "J3|Third"}));

  // Bound anew after a reset, a statement sent with others runs with the new
  // values (what waited is dropped).
  from->reset();
  named->reset();
  named->bindText(1, "J1");
  db::sendTogether({from, named});
  from->reset();
  from->bindText(1, "J3");
  EXPECT_EQ(rows(*from, 2), (std::vector<std::string>{"J3|Third"}));
  EXPECT_EQ(rows(*named, 1), (std::vector<std::string>{"First"}));
  from->reset();
  named->reset();
  walking->reset();
}

// A read that fails reports its own error at its step; the reads sent with
// it still give their rows.
TEST_P(ReadBatchTest, AFailedReadReportsItsErrorAndTheOthersStillRead) {
  auto* c = db::Connection::current();
  ASSERT_TRUE(c->exec("CREATE TABLE scratch (x BIGINT)")) << rt::FILEERROR();
  Stmt* gone = kept("SELECT x FROM scratch");
  Stmt* before = kept("SELECT \"Name\" FROM " + table() + " WHERE \"JobID\" = ?1");
  Stmt* after = kept("SELECT COUNT(*) FROM " + table());
  ASSERT_TRUE(gone && before && after);
  ASSERT_TRUE(c->exec("DROP TABLE scratch")) << rt::FILEERROR();
  before->bindText(1, "J2");
  db::sendTogether({before, gone, after});

  EXPECT_EQ(rows(*before, 1), (std::vector<std::string>{"Second"}));
  rt::clearError();
  EXPECT_EQ(gone->step(), Stmt::Error);
  EXPECT_EQ(rt::ERRORCODE(), rt::kFileDriver);
  EXPECT_NE(rt::FILEERROR().find("scratch"), std::string::npos) << rt::FILEERROR();
  gone->reset();
  EXPECT_EQ(rows(*after, 1), (std::vector<std::string>{"3"}));
  before->reset();
  after->reset();
}

// Another station gives the table a column: a prepared read whose rows
// change shape is prepared again and read alone.
TEST_P(ReadBatchTest, AReadOfATableChangedElsewhereIsPreparedAgain) {
  Stmt* every = kept("SELECT * FROM " + table() + " ORDER BY \"JobID\"");
  Stmt* one = kept("SELECT \"Name\" FROM " + table() + " WHERE \"JobID\" = ?1");
  ASSERT_TRUE(every && one);
  ASSERT_EQ(every->step(), Stmt::Row);
  every->reset();
  {
    auto other = db::openConnection(path_);
    ASSERT_TRUE(other && other->exec("ALTER TABLE " + table() + " ADD COLUMN extra BIGINT NOT NULL DEFAULT 7"))
        << rt::FILEERROR();
  }
  one->bindText(1, "J3");
  db::sendTogether({every, one});
  int n = 0;
  while (every->step() == Stmt::Row) ++n;
  EXPECT_EQ(n, 3) << rt::FILEERROR();
  EXPECT_EQ(rows(*one, 1), (std::vector<std::string>{"Third"}));
  every->reset();
  one->reset();
}

// On a server the rows are read when sent; the file reads at each step.
TEST_P(ReadBatchTest, AServerReadsWhenSent) {
  Stmt* ids = kept("SELECT \"JobID\" FROM " + table() + " ORDER BY \"JobID\"");
  Stmt* count = kept("SELECT COUNT(*) FROM " + table());
  ASSERT_TRUE(ids && count);
  db::sendTogether({ids, count});
  {
    auto other = db::openConnection(path_);
    ASSERT_TRUE(other && other->exec("DELETE FROM " + table())) << rt::FILEERROR();
  }
  if (server()) {
    EXPECT_EQ(rows(*ids, 1), (std::vector<std::string>{"J1", "J2", "J3"}));
    EXPECT_EQ(rows(*count, 1), (std::vector<std::string>{"3"}));
  } else {
    EXPECT_EQ(rows(*ids, 1), std::vector<std::string>{});
    EXPECT_EQ(rows(*count, 1), (std::vector<std::string>{"0"}));
  }
  ids->reset();
  count->reset();
}

// A range read the server plans with its values at each run gives the rows
// of the values bound at that run, alone or sent with others, well past the
// fifth run (after which a server plans a prepared statement once without
// its values); the server keeps no prepared form of it.
TEST_P(ReadBatchTest, ARangeReadPlannedForItsValuesGivesEachRunsRows) {
  db::Connection* c = db::Connection::current();
  auto preparedOnServer = [&] {
    auto st = c->prepareOnce("SELECT COUNT(*) FROM pg_prepared_statements");
    return st && st->step() == Stmt::Row ? st->int64At(0) : -1;
  };
  const std::int64_t before = server() ? preparedOnServer() : 0;
  Stmt* range = c->prepareForValues("SELECT \"JobID\", \"Name\" FROM " + table() +
                                    " WHERE \"JobID\" >= ?1 AND \"JobID\" <= ?2 ORDER BY \"JobID\"");
  Stmt* named = kept("SELECT \"Name\" FROM " + table() + " WHERE \"JobID\" = ?1");
  ASSERT_TRUE(range && named) << rt::FILEERROR();
  if (server()) {
    EXPECT_EQ(preparedOnServer(), before + 1) << "the other read only";
  }
  const std::vector<std::string> all = {"J1|First", "J2|Second", "J3|Third"};
  struct Case {
    const char *lo, *hi;
    std::vector<std::string> rows;
    const char* name;  // of the job `lo` names
  };
  const Case cases[] = {
      {"J1", "J3", all, "First"},
      {"J2", "J2", {"J2|Second"}, "Second"},
      {"J4", "J9", {}, ""},
      {"A", "Z", all, ""},
      {"J0", "J1", {"J1|First"}, ""},
      {"J3", "J3", {"J3|Third"}, "Third"},
      {"J2", "J3", {"J2|Second", "J3|Third"}, "Second"},
  };
  for (const bool together : {false, true})
    for (const Case& k : cases) {
      range->reset();
      range->bindText(1, k.lo);
      range->bindText(2, k.hi);
      named->reset();
      named->bindText(1, k.lo);
      if (together) db::sendTogether({range, named});
      EXPECT_EQ(rows(*range, 2), k.rows) << k.lo << ".." << k.hi << (together ? ", sent together" : "");
      const std::vector<std::string> name = rows(*named, 1);
      EXPECT_EQ(name.empty() ? "" : name.front(), k.name) << k.lo;
    }
  range->reset();
  named->reset();
  if (server()) {
    EXPECT_EQ(preparedOnServer(), before + 1);
  }
}

// Whole numbers come back as stored, to the ends of their range (a server
// sends them as text, which the driver reads back).
TEST_P(ReadBatchTest, WholeNumbersComeBackAsStored) {
  const std::int64_t values[] = {0,
                                 7,
                                 -1,
                                 123456789012345678,
                                 -123456789012345678,
                                 999999999999999999,
                                 1000000000000000000,
                                 -1000000000000000000,
                                 std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min()};
  std::string sql = "SELECT ";
  for (std::size_t k = 0; k < std::size(values); ++k)
    sql += (k ? ", " : "") + std::string("CAST(?") + std::to_string(k + 1) + " AS BIGINT)";
  auto st = db::Connection::current()->prepareOnce(sql);
  ASSERT_TRUE(st) << rt::FILEERROR();
  for (std::size_t k = 0; k < std::size(values); ++k) st->bindInt64(static_cast<int>(k + 1), values[k]);
  ASSERT_EQ(st->step(), Stmt::Row) << rt::FILEERROR();
  for (std::size_t k = 0; k < std::size(values); ++k) EXPECT_EQ(st->int64At(static_cast<int>(k)), values[k]) << k;
}

TLY_BOTH_BACKENDS(ReadBatchTest);

}  // namespace
