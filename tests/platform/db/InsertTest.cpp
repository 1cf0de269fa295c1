// ADD binds only the fields set; the columns it leaves out take their declared
// default, which must be what the cleared field would have written. Inside a
// transaction AUTO numbers follow on from the last one given.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DbFixture.h"

using namespace db;

namespace {

std::string describe(const Value& v) {
  switch (v.type) {
    case ValType::Null: return "NULL";
    case ValType::Int: return "int " + std::to_string(v.i);
    case ValType::Real: return "real " + std::to_string(v.r);
    case ValType::Text: return "text '" + v.s + "'";
    case ValType::Blob: return "blob of " + std::to_string(v.s.size()) + " bytes";
  }
  return "?";
}

bool same(const Value& a, const Value& b) { return a.type == b.type && a.i == b.i && a.s == b.s && a.r == b.r; }

// The stored columns of the row `rowid`, in field order.
std::vector<Value> stored(const TableMeta& meta, const std::string& table, std::int64_t rowid) {
  std::string cols;
  for (const auto& f : meta.fields())
    for (int e = 0; e < f.dim; ++e) cols += (cols.empty() ? "" : ", ") + quoteId(f.column(e));
  auto st = Connection::current()->prepareOnce("SELECT " + cols + " FROM " + quoteId(table) + " WHERE rowid = ?1");
  std::vector<Value> out;
  if (!st) return out;
  st->bindInt64(1, rowid);
  if (st->step() != Stmt::Row) return out;
  int c = 0;
  for (const auto& f : meta.fields())
    for (int e = 0; e < f.dim; ++e) out.push_back(Value::fromRow(*st, c++));
  return out;
}

void expectStoredAsBound(const TableMeta& meta, const std::string& table, std::int64_t rowid, const void* rec,
                         const std::string& what) {
  const std::vector<Value> want = bound(meta, rec), got = stored(meta, table, rowid);
  ASSERT_EQ(got.size(), want.size()) << what;
  std::size_t i = 0;
  for (const auto& f : meta.fields())
    for (int e = 0; e < f.dim; ++e, ++i)
      EXPECT_TRUE(same(got[i], want[i])) << what << ": " << f.column(e) << " stored " << describe(got[i])
                                         << ", its field binds " << describe(want[i]);
}

void addKinds(const std::function<void()>& set) {
  CLEAR(TK);
  set();
  ADD(TSTKINDS);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
}

}  // namespace

// Every kind of field, cleared: each column left to its declared default holds
// exactly what binding the cleared field stores (compared by type and value),
// so a row is the same whichever way it was inserted.
TEST_P(DbTest, ClearedFieldsStoreWhatTheirBindingWould) {
  OPEN(TSTKINDS);
  addKinds([] {});
  EXPECT_EQ(TK.Id, 1);
  expectStoredAsBound(TSTKINDS.meta(), "TSTKINDS", TSTKINDS.currentRow(), &TK, "cleared row");
}

// Rows setting different fields, one after the other (each a different set of
// bound columns, some sets again): every row reads back as it was set, and
// holds in every column what binding its fields stores.
TEST_P(DbTest, EachRowKeepsTheFieldsItSetWhateverTheRowsBefore) {
  OPEN(TSTKINDS);
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  const std::vector<Case> cases = {
      {"nothing but the number", [] {}},
      {"a text with leading blanks", [] { TK.Code = "  x"; }},
      {"a memo and a blob", [] { TK.Notes = "long note"; TK.Picture = std::string("\0\1 ", 3); }},
      {"a blob of blanks", [] { TK.Picture = "   "; }},
      {"negative zero", [] { TK.Ratio = -0.0; TK.Ratios[1] = -0.0; }},
      {"one array element", [] { TK.Longs[1] = -7; TK.Names[1] = "second"; }},
      {"wide decimals, zero and not",
       [] {
         TK.Wide = rt::Decimal::fromRaw(-123456789, 4);
         TK.Wides[1] = rt::Decimal::fromRaw(5, 2);
       }},
      {"numbers of each width",
       [] {
         TK.Flag = 255;
         TK.Small = -2;
         TK.Count = 65535;
         TK.Big = 4000000000u;
         TK.Day = 80000;
         TK.Clock = 360001;
         TK.Amount = rt::Decimal::fromRaw(-1, 2);
         TK.Bits[0] = 1;
         TK.Shorts[1] = -3;
         TK.Ushorts[0] = 9;
         TK.Ulongs[1] = 7;
         TK.Days[0] = 1;
         TK.Clocks[1] = 2;
       }},
      {"a text again", [] { TK.Code = "again"; TK.Label = "label"; }},
      {"nothing again", [] {}},
  };
  for (const auto& c : cases) {
    addKinds(c.set);
    const TSTKINDS_Record written = TK;
    const std::int64_t row = TSTKINDS.currentRow();
    expectStoredAsBound(TSTKINDS.meta(), "TSTKINDS", row, &written, c.what);
    CLEAR(TK);
    TK.Id = written.Id;
    GET(TSTKINDS, TK_KEYID);
    ASSERT_EQ(rt::ERRORCODE(), 0) << c.what;
    const auto a = bound(TSTKINDS.meta(), &TK), b = bound(TSTKINDS.meta(), &written);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same(a[i], b[i])) << c.what << ": column " << i;
  }
}

TEST_P(DbTest, AutoNumbersInATransactionFollowOnAndSeeOtherWriters) {
  OPEN(TSTCOST);
  const auto addLine = [](const char* job) {
    CLEAR(TC);
    TC.JobID = job;
    ADD(TSTCOST);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    return TC.LineNo;
  };
  addLine("J1");
  LOGOUT(5, TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(addLine("J1"), 2);
  EXPECT_EQ(addLine("J1"), 3);
  EXPECT_EQ(addLine("J2"), 1);  // each job its own numbers
  EXPECT_EQ(addLine("J1"), 4);
  // A row numbered behind the file's back (another writer): the next
  // number is taken past it.
  ASSERT_TRUE(Connection::current()->exec("INSERT INTO tstcost (jobid, lineno) VALUES ('J1', 5)")) << rt::FILEERROR();
  EXPECT_EQ(addLine("J1"), 6);
  // A row added with its own number.
  CLEAR(TC);
  TC.JobID = "J1";
  TC.LineNo = 7;
  ADD(TSTCOST);
  EXPECT_EQ(addLine("J1"), 8);
  ROLLBACK();
  // Numbers given in a transaction undone are given again.
  LOGOUT(5, TSTCOST);
  EXPECT_EQ(addLine("J1"), 2);
  COMMIT();
  EXPECT_EQ(addLine("J1"), 3);
}

// A duplicate of another unique key is reported at once, the row not written.
TEST_P(DbTest, AutoNumberedRowDuplicatingAnotherKeyIsRefused) {
  OPEN(TSTKINDS);
  addKinds([] { TK.Code = "A"; });
  LOGOUT(5, TSTKINDS);
  CLEAR(TK);
  TK.Code = "A";
  ADD(TSTKINDS);
  EXPECT_EQ(rt::ERRORCODE(), rt::kDuplicateKey);
  addKinds([] { TK.Code = "B"; });
  COMMIT();
  EXPECT_EQ(RECORDS(TSTKINDS), 2);
}

// On a server another station can take numbers while this one's transaction
// runs: the insert that meets its number takes the next free one.
TEST_P(DbTest, AnotherStationsNumberIsSkipped) {
  if (!server()) GTEST_SKIP() << "a company file's transaction keeps other stations out";
  OPEN(TSTCOST);
  LOGOUT(5, TSTCOST);
  CLEAR(TC);
  TC.JobID = "J1";
  ADD(TSTCOST);
  ASSERT_EQ(TC.LineNo, 1);
  std::thread station2([] {
    OPEN(TSTCOST);
    for (int i = 0; i < 2; ++i) {
      CLEAR(TC);
      TC.JobID = "J1";
      TC.LineNo = 2 + i;
      ADD(TSTCOST);
      EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    }
    CLOSE(TSTCOST);
    Connection::closeThread();
  });
  station2.join();
  CLEAR(TC);
  TC.JobID = "J1";
  ADD(TSTCOST);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  EXPECT_EQ(TC.LineNo, 4);
  COMMIT();
  EXPECT_EQ(RECORDS(TSTCOST), 4);
}
