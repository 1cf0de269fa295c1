#include "db/ReadBatch.h"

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

TLY_BOTH_BACKENDS(ReadBatchTest);

}  // namespace
