// A streamed read hands over the same rows, value for value, as the same
// statement kept the plain way; on a server its values are written into the
// statement's text, so nothing bound may change what the statement says, and
// the connection must be usable after a stream ended early or failed.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DbFixture.h"

using namespace db;

namespace {

// One value read every way a row gives it.
struct Seen {
  ValType type;
  std::int64_t i;
  std::uint64_t bits;  // the double's bits (NaN, -0 kept apart)
  std::string text, blob;
  bool operator==(const Seen&) const = default;
};

struct Read {
  std::vector<std::vector<Seen>> rows;
  int end = Stmt::Done;  // how the rows ended
};

Read readAll(Stmt& st, int columns) {
  Read out;
  int rc;
  while ((rc = st.step()) == Stmt::Row) {
    auto& row = out.rows.emplace_back();
    for (int k = 0; k < columns; ++k) {
      const double d = st.doubleAt(k);
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      // (a real beyond 64 bits has no whole value to compare)
      const ValType type = st.typeAt(k);
      row.push_back({type, type == ValType::Real ? 0 : st.int64At(k), bits, std::string(st.textAt(k)),
                     std::string(st.blobAt(k))});
    }
  }
  out.end = rc;
  st.reset();
  return out;
}

void expectSameRead(const Read& got, const Read& want, const std::string& what) {
  EXPECT_EQ(got.end, want.end) << what;
  ASSERT_EQ(got.rows.size(), want.rows.size()) << what;
  for (std::size_t r = 0; r < want.rows.size(); ++r)
    for (std::size_t k = 0; k < want.rows[r].size(); ++k) {
      const Seen& a = got.rows[r][k];
      const Seen& b = want.rows[r][k];
      const std::string where = what + ", row " + std::to_string(r) + ", column " + std::to_string(k) + " ('" +
                                b.text.substr(0, 40) + "')";
      EXPECT_EQ(a.type, b.type) << where;
      EXPECT_EQ(a.i, b.i) << where;
      EXPECT_EQ(a.bits, b.bits) << where;
      EXPECT_EQ(a.text, b.text) << where;
      EXPECT_EQ(a.blob, b.blob) << where;
    }
}

std::string everyByte() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Both backends: rows of a table read by a bound range.
class StreamedReadTest : public DbTest {};

TEST_P(StreamedReadTest, GivesThePlainReadsRows) {
  Connection* c = Connection::current();
  ASSERT_TRUE(c) << rt::FILEERROR();
  ASSERT_TRUE(c->exec("CREATE TABLE st (k BIGINT, t TEXT, r DOUBLE PRECISION)")) << rt::FILEERROR();
  const struct {
    std::int64_t k;
    const char* t;
    double r;
  } rows[] = {{std::numeric_limits<std::int64_t>::min(), "first", -0.0},
              {-1, "tab\there, newline\nthere", 1e300},
              {0, "back\\slash 'quote' \"dq\"", 0.1},
              {7, "", -1e-300},
              {std::numeric_limits<std::int64_t>::max(), "Zürich–東京", 123456789012345.0}};
  Stmt* add = c->prepare("INSERT INTO st (k, t, r) VALUES (?1, ?2, ?3)");
  ASSERT_TRUE(add) << rt::FILEERROR();
  for (const auto& r : rows) {
    add->reset();
    add->bindInt64(1, r.k);
    add->bindText(2, r.t);
    add->bindDouble(3, r.r);
    ASSERT_EQ(add->step(), Stmt::Done) << rt::FILEERROR();
  }
  const std::string sql = "SELECT k, t, r FROM st WHERE k >= ?1 AND t <> ?2 ORDER BY k";
  Stmt* plain = c->prepare(sql);
  Stmt* streamed = c->prepareStreamed(sql);
  ASSERT_TRUE(plain && streamed) << rt::FILEERROR();
  for (const std::int64_t from : {std::numeric_limits<std::int64_t>::min(), std::int64_t{0}}) {
    for (Stmt* st : {plain, streamed}) {
      st->reset();
      st->bindInt64(1, from);
      st->bindText(2, "first");
    }
    const Read want = readAll(*plain, 3);
    EXPECT_EQ(want.rows.size(), from == 0 ? 3u : 4u);
    // Twice: a kept streamed read runs again with new values.
    expectSameRead(readAll(*streamed, 3), want, "from " + std::to_string(from));
  }
}

TLY_BOTH_BACKENDS(StreamedReadTest);

// Server only: a raw connection on a schema of the tests' server.
class ServerStreamedRead : public ::testing::Test {
 protected:
  void SetUp() override {
    if (schema_.location().empty()) GTEST_SKIP() << schema_.why();
    c_ = openConnection(schema_.location());
    ASSERT_TRUE(c_) << rt::FILEERROR();
  }
  // The first column of a plain one-row read, or "error".
  std::string one(const std::string& sql) {
    std::unique_ptr<Stmt> st = c_->prepareOnce(sql);
    if (!st || st->step() != Stmt::Row) return "error";
    return std::string(st->textAt(0));
  }
  tlytest::ServerSchema schema_;
  std::unique_ptr<Connection> c_;
};

TEST_F(ServerStreamedRead, EachTypeAtItsEdgesReadsAsThePlainRead) {
  // Texts the server must escape in a COPY row, and every byte it may not.
  const std::string controls = "(SELECT string_agg(chr(g), '' ORDER BY g) FROM generate_series(1, 127) g)";
  const std::string bytes =
      "(SELECT decode(string_agg(lpad(to_hex(g), 2, '0'), '' ORDER BY g), 'hex') FROM generate_series(0, 255) g)";
  const char* rows[] = {
      "1, 9223372036854775807, 2147483647, 32767, 4294967295, '1e300', '3.4e38', E'tab\\there\\nnew\\rline\\b\\f\\v', "
      "true, BYTES, 1234567890123.12, 'v'",
      "2, -9223372036854775808, -2147483648, -32768, 0, '-0', '-1e-30', E'back\\\\slash \\'quote\\' \"dq\" \\\\N', "
      "false, '\\x'::bytea, -1, ''",
      "3, 0, 0, 0, 0, '0', '0', '', false, '\\x5c4e'::bytea, 0, '\\N'",
      "4, 1, 1, 1, 1, 'NaN', 'NaN', CONTROLS, true, '\\x00'::bytea, 0.5, 'Zürich–東京'",
      "5, -1, -1, -1, 1, 'Infinity', '-Infinity', repeat('x', 3000) || 'é', false, '\\x09'::bytea, 1e-20, 'a'",
      "6, 123456789012345678, 7, 7, 7, '-Infinity', '0.1', '\\', true, '\\x0a0d'::bytea, 99, ' '",
      "7, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
  };
  std::string values;
  for (std::string r : rows) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"BYTES", bytes}, {"CONTROLS", controls}})
      if (const auto at = r.find(from); at != std::string::npos) r.replace(at, from.size(), to);
    values += (values.empty() ? "(" : ", (") + r + ")";
  }
  const std::string sql =
      "SELECT i8::bigint, i4::integer, i2::smallint, o::bigint::oid, f8::double precision, f4::real, t::text, "
      "b::boolean, y::bytea, n::numeric, v::varchar, ?2 FROM (VALUES " + values +
      ") AS v(k, i8, i4, i2, o, f8, f4, t, b, y, n, v) WHERE k >= ?1 ORDER BY k";
  Stmt* plain = c_->prepare(sql);
  Stmt* streamed = c_->prepareStreamed(sql);
  ASSERT_TRUE(plain && streamed) << rt::FILEERROR();
  for (Stmt* st : {plain, streamed}) {
    st->bindInt64(1, 1);
    st->bindText(2, "echo\t\\N\n");
  }
  const Read want = readAll(*plain, 12);
  ASSERT_EQ(want.rows.size(), std::size(rows)) << rt::FILEERROR();
  const Read got = readAll(*streamed, 12);
  expectSameRead(got, want, "streamed");
  // What the plain read gives is what was written (so both are right).
  EXPECT_EQ(want.rows[0][8].blob, everyByte());
  EXPECT_EQ(want.rows[1][6].text, "back\\slash 'quote' \"dq\" \\N");
  EXPECT_EQ(want.rows[2][10].text, "\\N");
  EXPECT_EQ(want.rows[6][0].type, ValType::Null);
  EXPECT_EQ(want.rows[0][11].text, "echo\t\\N\n");
}

TEST_F(ServerStreamedRead, BoundValuesStayValues) {
  const std::string sql = "SELECT ?1::text, length(?1::text), '?1', ?2::bigint, ?3::float8, ?4::bytea";
  Stmt* plain = c_->prepare(sql);
  Stmt* streamed = c_->prepareStreamed(sql);
  ASSERT_TRUE(plain && streamed) << rt::FILEERROR();
  const char* texts[] = {"x' OR 'a'='a",
                         "'); DROP SCHEMA public CASCADE; --",
                         "\\'; SELECT 1; --",
                         "ends in a backslash\\",
                         "$1 ?1 $$ E'\\x41' \\101",
                         "''''",
                         "tab\there\nnew\rline",
                         "Zürich–東京",
                         ""};
  const std::int64_t ints[] = {std::numeric_limits<std::int64_t>::min(), -1, 0,
                               std::numeric_limits<std::int64_t>::max()};
  const double reals[] = {0.0, -0.0, 0.1, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), std::nan("")};
  const std::string blob = everyByte();
  for (const char* scs : {"on", "off"}) {
    ASSERT_TRUE(c_->exec(std::string("SET standard_conforming_strings = ") + scs)) << rt::FILEERROR();
    for (std::size_t k = 0; k < std::max({std::size(texts), std::size(ints), std::size(reals)}); ++k) {
      for (Stmt* st : {plain, streamed}) {
        st->bindText(1, texts[k % std::size(texts)]);
        st->bindInt64(2, ints[k % std::size(ints)]);
        st->bindDouble(3, reals[k % std::size(reals)]);
        if (k % 2)
          st->bindNull(4);
        else
          st->bindBlob(4, blob.data(), blob.size());
      }
      const Read want = readAll(*plain, 6);
      const std::string what = std::string("standard strings ") + scs + ", case " + std::to_string(k);
      ASSERT_EQ(want.rows.size(), 1u) << what << ": " << rt::FILEERROR();
      EXPECT_EQ(want.rows[0][0].text, texts[k % std::size(texts)]) << what;
      EXPECT_EQ(want.rows[0][2].text, "?1") << what;
      expectSameRead(readAll(*streamed, 6), want, what);
    }
  }
  EXPECT_EQ(one("SELECT count(*) FROM pg_namespace WHERE nspname = 'public'"), "1");
  // No literal carries a NUL: refused before anything is sent.
  streamed->bindText(1, std::string("a\0b", 3));
  EXPECT_EQ(streamed->step(), Stmt::Error);
  EXPECT_NE(rt::FILEERROR(), "");
  streamed->reset();
  EXPECT_EQ(one("SELECT 42"), "42");
}

// Rows enough that the server is still sending when the reader stops.
constexpr int kMany = 200000;

TEST_F(ServerStreamedRead, ResetBeforeTheEndLeavesTheConnectionUsable) {
  ASSERT_TRUE(c_->exec("CREATE TABLE kept (x INTEGER)")) << rt::FILEERROR();
  Stmt* many = c_->prepareStreamed("SELECT g, repeat('r', 50) FROM generate_series(1, ?1) g");
  ASSERT_TRUE(many) << rt::FILEERROR();
  const auto firstRows = [&](int n) {
    many->reset();
    many->bindInt64(1, kMany);
    for (int k = 1; k <= n; ++k) {
      ASSERT_EQ(many->step(), Stmt::Row) << rt::FILEERROR();
      EXPECT_EQ(many->int64At(0), k);
    }
  };
  const auto count = [&] {
    many->reset();
    std::int64_t n = 0, last = 0;
    while (many->step() == Stmt::Row) ++n, last = many->int64At(0);
    EXPECT_EQ(last, kMany);
    return n;
  };
  for (const bool inTransaction : {false, true}) {
    const std::string what = inTransaction ? "in a transaction" : "alone";
    if (inTransaction) {
      ASSERT_TRUE(c_->exec("BEGIN; INSERT INTO kept VALUES (1)")) << rt::FILEERROR();
    }
    firstRows(3);
    many->reset();
    EXPECT_EQ(one("SELECT 42"), "42") << what;
    EXPECT_EQ(count(), kMany) << what;
    // Another statement while rows are still coming ends the stream first;
    // the rows it cut off are an error, not an early end.
    firstRows(3);
    EXPECT_EQ(one("SELECT 43"), "43") << what;
    EXPECT_EQ(many->step(), Stmt::Error) << what;
    EXPECT_EQ(count(), kMany) << what;
    if (inTransaction) {
      EXPECT_EQ(one("SELECT count(*) FROM kept"), "1");
      ASSERT_TRUE(c_->exec("COMMIT")) << rt::FILEERROR();
    }
  }
  auto other = openConnection(schema_.location());
  ASSERT_TRUE(other);
  std::unique_ptr<Stmt> st = other->prepareOnce("SELECT count(*) FROM kept");
  ASSERT_EQ(st->step(), Stmt::Row);
  EXPECT_EQ(st->int64At(0), 1);
}

TEST_F(ServerStreamedRead, AnErrorMidStreamEndsTheRowsWithAnError) {
  // Rows 1 to 499 are sent before row 500 divides by zero.
  Stmt* st = c_->prepareStreamed("SELECT 1000 / (?1 - g) FROM generate_series(1, 1000) g");
  ASSERT_TRUE(st) << rt::FILEERROR();
  for (int run = 1; run <= 2; ++run) {
    st->reset();
    st->bindInt64(1, 500);
    int rows = 0, rc;
    while ((rc = st->step()) == Stmt::Row) ++rows;
    EXPECT_EQ(rc, Stmt::Error) << "run " << run;
    EXPECT_EQ(rows, 499) << "run " << run;
    EXPECT_NE(rt::FILEERROR().find("division by zero"), std::string::npos) << rt::FILEERROR();
    EXPECT_EQ(one("SELECT 42"), "42") << "run " << run;
  }
  // A statement the server refuses at once is an error at the first step.
  Stmt* bad = c_->prepareStreamed("SELECT ?1::integer");
  ASSERT_TRUE(bad) << rt::FILEERROR();
  bad->bindText(1, "not a number");
  EXPECT_EQ(bad->step(), Stmt::Error);
  bad->reset();
  EXPECT_EQ(one("SELECT 42"), "42");
}

}  // namespace
