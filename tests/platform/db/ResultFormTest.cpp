// A server sends a kept statement's rows as text at its first run and, where
// that is fewer bytes (a BYTEA is hex as text), in its binary form after: every
// value must read the same either way, at the edges of each kind.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "DbFixture.h"
#include "db/ColumnReader.h"

using namespace db;

namespace {

// Every byte value, long enough that its hex text outweighs the row's numbers.
std::string everyByte() {
  // The zero byte is among the values, so the bytes are counted by the string's length and not
  // ended by a terminator. Four rounds of 256 give 1024 bytes, which are 2048 digits when written
  // as hex.
  std::string s;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// NaN never equals itself, so two NaNs are accepted explicitly. The plain == takes -0.0 and 0.0 as
// equal; a lost sign is looked for with signbit in the server test further down.
bool same(const Value& a, const Value& b) {
  return a.type == b.type && a.i == b.i && a.s == b.s && (a.r == b.r || (std::isnan(a.r) && std::isnan(b.r)));
}

// The setter runs on a cleared TK and assigns just the fields its case is about; the others keep
// their cleared values.
struct Case {
  const char* what;
  std::function<void()> set;
};

// Eighteen nines moved up by 13 digits plus thirteen more nines make 31 nines, so with 4 places
// there are 27 digits before the point. The first factor is made an int128 before multiplying,
// because the product does not fit in 64 bits.
const rt::Decimal kWideMax =
    rt::Decimal::fromRaw(rt::int128(999999999999999999LL) * 10000000000000LL + 9999999999999LL, 4);

// The order counts: rows are added in this order and the tests use a row's position to find its
// case here.
const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"blank", [] {}},
      {"texts full width and beyond ASCII",
       [] {
         TK.Code = "ABCDEFGH";
         TK.Label = "Zü–東京";
         TK.Notes = std::string(500, 'm');
         TK.Names[0] = "é";
         TK.Names[1] = "123456";
       }},
      {"largest numbers",
       [] {
         TK.Flag = 255;
         TK.Small = 32767;
         TK.Count = 65535;
         TK.Big = 4294967295u;
         TK.Day = 2958465;
         TK.Clock = 8640000;
         // Fifteen nines with 2 places: 9999999999999.99.
         TK.Amount = rt::Decimal::fromRaw(9999999999999LL * 100 + 99, 2);
         TK.Wide = kWideMax;
         // Nineteen nines exceed a signed 64-bit number, hence the ULL. With six more there are 25
         // nines, 23 of them before the point.
         TK.Wides[0] = rt::Decimal::fromRaw(rt::int128(9999999999999999999ULL) * 1000000 + 999999, 2);
         TK.Longs[0] = std::numeric_limits<std::int32_t>::max();
         TK.Ulongs[1] = 4294967295u;
         TK.Ratio = 1e300;
         TK.Ratios[0] = std::numeric_limits<double>::max();
       }},
      {"most negative numbers",
       [] {
         TK.Small = -32768;
         TK.Amount = -rt::Decimal::fromRaw(9999999999999LL * 100 + 99, 2);
         TK.Wide = -kWideMax;
         TK.Wides[1] = rt::Decimal::fromRaw(-1, 2);
         TK.Longs[1] = std::numeric_limits<std::int32_t>::min();
         TK.Shorts[0] = -32768;
         TK.Ratio = -0.0;
         TK.Ratios[1] = -1e-300;
       }},
      {"fractions and small numbers",
       [] {
         TK.Amount = rt::Decimal::fromRaw(1, 2);
         TK.Wide = rt::Decimal::fromRaw(-1, 4);
         TK.Ratio = 0.1;
         TK.Ratios[0] = 100000.0;
         TK.Ratios[1] = 123456789012345.0;
         TK.Day = 1;
       }},
  };
  return c;
}

class ResultFormTest : public DbTest {
 protected:
  // Adds each case (a picture of every byte in each row), keeping what it wrote.
  std::vector<TSTKINDS_Record> addCases() {
    OPEN(TSTKINDS);
    std::vector<TSTKINDS_Record> written;
    for (const Case& c : cases()) {
      // Without this, values set by the case before would stay in the buffer and be added again.
      CLEAR(TK);
      c.set();
      TK.Picture = everyByte();
      ADD(TSTKINDS);
      // An EXPECT, as googletest's ASSERT macros return without a value and cannot be used in a
      // function that returns one.
      EXPECT_EQ(rt::ERRORCODE(), 0) << c.what << ": " << rt::FILEERROR();
      // Copied after the ADD, so the copy also holds what the ADD left in the buffer; the GETs
      // below look rows up by its Id.
      written.push_back(TK);
    }
    return written;
  }
  // Both buffers are turned into flat lists of values by the same field description, so equal
  // positions mean the same field element.
  void expectSame(const void* got, const TSTKINDS_Record& want, const std::string& what) {
    const auto a = bound(TSTKINDS.meta(), got), b = bound(TSTKINDS.meta(), &want);
    ASSERT_EQ(a.size(), b.size());
    // Runs on across fields while e starts again in each: fields of dimension 1, 2 and 1 take
    // positions 0, 1 to 2, and 3.
    int i = 0;
    for (const auto& f : TSTKINDS.meta().fields())
      for (int e = 0; e < f.dim; ++e, ++i)
        EXPECT_TRUE(same(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)])) << what << ": " << f.column(e);
  }
};

TEST_P(ResultFormTest, RecordsReadTheSameAtEveryRun) {
  const std::vector<TSTKINDS_Record> written = addCases();
  for (int run = 1; run <= 3; ++run) {
    for (std::size_t k = 0; k < written.size(); ++k) {
      // Clearing first means that a value found equal came from the GET, not from the row read
      // before.
      CLEAR(TK);
      TK.Id = written[k].Id;
      GET(TSTKINDS, TK_KEYID);
      ASSERT_EQ(rt::ERRORCODE(), 0) << cases()[k].what;
      expectSame(&TK, written[k], std::string(cases()[k].what) + ", GET run " + std::to_string(run));
    }
    CLEAR(TK);
    SET(TK_KEYID);
    std::size_t k = 0;
    for (NEXT(TSTKINDS); rt::ERRORCODE() == 0; NEXT(TSTKINDS), ++k) {
      ASSERT_LT(k, written.size());
      expectSame(&TK, written[k], std::string(cases()[k].what) + ", walk run " + std::to_string(run));
    }
    // The walk ends at any error code, not just at the end of the rows, so the count shows one
    // that stopped early.
    EXPECT_EQ(k, written.size());
  }
}

TEST_P(ResultFormTest, ColumnReadsGiveTheSameValuesAtEveryRun) {
  const std::vector<TSTKINDS_Record> written = addCases();
  for (int run = 1; run <= 3; ++run) {
    std::size_t k = 0;
    // Picture is asked for but not compared; its bytes are there to make the text form the larger
    // one.
    ASSERT_TRUE(eachKeyRow(TK_KEYID, {"Label", "Big", "Day", "Amount", "Wide", "Picture"}, {},
                           [&](const ColumnRow& r) {
                             ASSERT_LT(k, written.size());
                             const TSTKINDS_Record& w = written[k++];
                             // k has already moved on to the next row, so this row's case is at k
                             // - 1.
                             const std::string what = std::string(cases()[k - 1].what) + ", run " + std::to_string(run);
                             EXPECT_EQ(r.text(0), rt::clipView(w.Label.view())) << what;
                             EXPECT_EQ(r.integer(1), w.Big) << what;
                             EXPECT_EQ(r.integer(2), w.Day) << what;
                             EXPECT_EQ(r.decimal(3), w.Amount.value()) << what;
                             EXPECT_EQ(r.decimal(4), w.Wide.value()) << what;
                           }))
        << rt::FILEERROR();
    EXPECT_EQ(k, written.size());
    // Read without Picture, so no long bytes column weighs on the size of either form.
    const auto read = readColumns(TK_KEYID, {"Code", "Small", "Count"}, {});
    ASSERT_TRUE(read) << rt::FILEERROR();
    const db::ColumnRows& rows = *read;
    ASSERT_EQ(rows.size(), written.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][0].toText(), rt::clipView(written[i].Code.view())) << cases()[i].what;
      EXPECT_EQ(rows[i][1].toInt(), written[i].Small) << cases()[i].what;
      EXPECT_EQ(rows[i][2].toInt(), written[i].Count) << cases()[i].what;
    }
  }
}

TLY_BOTH_BACKENDS(ResultFormTest);

// Each of the server's types read every way a row is read: the text the
// server gives at the first run is what the binary form reads as after.
TEST(ServerResultForm, EachTypeReadsAsItsTextAtEveryRun) {
  // Declared before the connection, so it is destroyed after it.
  tlytest::ServerSchema schema;
  if (schema.location().empty()) GTEST_SKIP() << schema.why();
  auto c = openConnection(schema.location());
  ASSERT_TRUE(c) << rt::FILEERROR();
  struct Row {
    std::string sql;  // one value of each column
  } rows[] = {
      {"0, 0, 0, 0, 0, 0, '', false, ''"},
      {"9223372036854775807, 2147483647, 32767, 4294967295, 1e300, 3.4e38, 'Zürich–東京', true, 'abc'"},
      {"-9223372036854775808, -2147483648, -32768, 0, -0.0, -1e-30, repeat('x', 3000), false, 'ff'"},
      {"-1, 1, -1, 1, 100000, 100000, ' a ', true, ''"},
      {"123456789012345678, 7, 7, 7, 123456789012345, 0.0001, 'b', true, ''"},
      {"42, 42, 42, 42, 'NaN', '-Infinity', 'c', false, ''"},
      {"1, 1, 1, 1, 1.2345678901234567e20, 0.1, 'd', false, ''"},
      {"1, 1, 1, 1, 0.1, 1234567, 'e', false, ''"},
  };
  // Builds "(row), (row)", with a comma before each row but the first.
  std::string values;
  for (const Row& r : rows) values += (values.empty() ? "" : ", ") + ("(" + r.sql + ")");
  // The bytes column makes binary the smaller form.
  Stmt* st = c->prepare(
      "SELECT i8::bigint, i4::integer, i2::smallint, o::bigint::oid, f8::double precision, f4::real, t::text, b::boolean, "
      "decode(repeat(h, 200), 'hex') || decode(repeat('00ff', 100), 'hex') "
      "FROM (VALUES " + values + ") AS v(i8, i4, i2, o, f8, f4, t, b, h) WHERE i8 >= ?1 ORDER BY i8, t");
  ASSERT_TRUE(st) << rt::FILEERROR();
  // Must match the number of columns selected above.
  constexpr int kColumns = 9;
  struct Seen {
    ValType type;
    std::int64_t i;
    double r;
    std::string text, blob;
  };
  std::vector<std::vector<Seen>> first;
  for (int run = 1; run <= 3; ++run) {
    // The same statement is reset and run again, since preparing it anew would make each run a
    // first one. The lowest 64-bit number is bound so that i8 >= ?1 keeps every row.
    st->reset();
    st->bindInt64(1, std::numeric_limits<std::int64_t>::min());
    std::vector<std::vector<Seen>> seen;
    while (st->step() == Stmt::Row) {
      auto& row = seen.emplace_back();
      // (a real beyond 64 bits has no whole value to compare)
      for (int k = 0; k < kColumns; ++k)
        row.push_back({st->typeAt(k), k == 4 || k == 5 ? 0 : st->int64At(k), st->doubleAt(k), std::string(st->textAt(k)),
                       std::string(st->blobAt(k))});
    }
    // A failing step ends the loop as the last row does, so the count tells them apart. It also
    // keeps the indexing by row below within both lists.
    ASSERT_EQ(seen.size(), std::size(rows)) << rt::FILEERROR();
    if (run == 1) {
      first = seen;
      continue;
    }
    for (std::size_t r = 0; r < seen.size(); ++r)
      for (int k = 0; k < kColumns; ++k) {
        // Rows pair up by position because the query orders by i8 and then t: the two rows with i8
        // = 1 are told apart by 'd' and 'e'.
        const Seen& a = first[r][static_cast<std::size_t>(k)];
        const Seen& b = seen[r][static_cast<std::size_t>(k)];
        const std::string where = "run " + std::to_string(run) + ", row " + std::to_string(r) + ", column " +
                                  std::to_string(k) + " (text '" + a.text.substr(0, 40) + "')";
        EXPECT_EQ(b.type, a.type) << where;
        EXPECT_EQ(b.i, a.i) << where;
        EXPECT_TRUE(b.r == a.r || (std::isnan(a.r) && std::isnan(b.r))) << where << ": " << b.r << " against " << a.r;
        // -0.0 equals 0.0, so a lost sign shows only in the sign bit. NaN is left out, as its sign
        // bit says nothing about the value.
        if (!std::isnan(a.r)) {
          EXPECT_EQ(std::signbit(b.r), std::signbit(a.r)) << where;
        }
        EXPECT_EQ(b.text, a.text) << where;
        EXPECT_EQ(b.blob, a.blob) << where;
      }
  }
  // The first run read as the server wrote it, whatever came after.
  EXPECT_EQ(first[0][0].i, std::numeric_limits<std::int64_t>::min());
  // The lowest i8 comes first, and its h is 'ff': 200 times that is 400 hex digits or 200 bytes,
  // and '00ff' 100 times adds another 200.
  EXPECT_EQ(first[0][8].blob.size(), 400u);
}

}  // namespace
