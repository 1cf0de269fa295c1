// A company on a database server, through the client library.
#include "db/PgDriver.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <bit>
#include <cmath>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "db/Connection.h"
#include "db/ReadBatch.h"
#include "db/TableMeta.h"
#include "rt/Errors.h"
#include "rt/OnDemandLibrary.h"
#include "rt/Strings.h"
#include "rt/UserAction.h"

namespace db {

namespace {

// The server client library is loaded when a server company is first
// reached: a program working on files never pays for it and its libraries.
#define TLY_PQ_FUNCTIONS(X) \
  X(PQcancel) X(PQclear) X(PQcmdTuples) X(PQconnectdbParams) X(PQconninfoFree) X(PQconninfoParse) \
  X(PQconsumeInput) X(PQenterPipelineMode) \
  X(PQerrorMessage) X(PQexitPipelineMode) X(PQfformat) \
  X(PQfinish) X(PQfreeCancel) X(PQfreemem) X(PQftype) X(PQgetCancel) X(PQgetCopyData) X(PQgetResult) \
  X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQisBusy) X(PQnfields) X(PQnparams) X(PQntuples) \
  X(PQparameterStatus) X(PQparamtype) X(PQpipelineStatus) X(PQpipelineSync) \
  X(PQresultErrorField) X(PQresultStatus) X(PQsendDescribePrepared) X(PQsendPrepare) X(PQsendQuery) \
  X(PQsendQueryParams) X(PQsendQueryPrepared) X(PQsetNoticeProcessor) X(PQsocket) X(PQstatus) \
  X(PQtransactionStatus)

TLY_ON_DEMAND_LIBRARY(PqLibrary, pq, TLY_PQ_FUNCTIONS, open("libpq.so.5", "the PostgreSQL client library"))

}  // namespace

namespace {

std::atomic<std::uint64_t> gRoundTrips{0}, gConnections{0};
// One wait for the server's answer.
void trip() { gRoundTrips.fetch_add(1, std::memory_order_relaxed); }

// Type ids of the server's built-in types.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kVarchar = 1043, kNumeric = 1700;

// Types whose binary form this driver reads to the very values their text
// gives; a result holding any other type is asked for as text.
bool binaryReadable(Oid t) {
  switch (t) {
    case kBool: case kBytea: case kInt8: case kInt2: case kInt4: case kText: case kOid: case kFloat4: case kFloat8:
    case kVarchar: return true;
    default: return false;
  }
}

// The server's binary numbers are big-endian.
std::uint64_t bigEndian(const char* p, int n) {
  std::uint64_t v = 0;
  for (int k = 0; k < n; ++k) v = (v << 8) | static_cast<unsigned char>(p[k]);
  return v;
}
std::uint64_t bigEndian8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

std::string trimmed(const char* s) {
  std::string r = s ? s : "";
  while (!r.empty() && (r.back() == '\n' || r.back() == ' ')) r.pop_back();
  return r;
}

// Waiting for the server. The client library's own waits have no end, so
// every wait for an answer goes through these: a server that stays silent
// longer than the reply limit (one that stopped, a network that went quiet
// without a word) has its connection shut here, which the library then
// takes for a lost connection (ConnectionLoss.h) like any other.
std::atomic<int> gReplyLimitMs{kDefaultReplyLimitMs};

// The limit holds for the user's action (rt/UserAction.h), not for each
// wait: once a wait of the action went unanswered, every later wait and
// connection of the same action, on any thread, ends when that first one
// did (at once when it already has). The user is told within the limit
// however many connections the action waits on in turn.
using Clock = std::chrono::steady_clock;
struct Silence {
  std::uint64_t action = 0;  // 0: no wait of the current action went unanswered
  Clock::time_point end;
  std::string why;  // the words the first one was told with
};
std::mutex gSilenceMutex;
Silence gSilence;

// When a wait beginning now must end.
Clock::time_point waitEnd() {
  const Clock::time_point own = Clock::now() + std::chrono::milliseconds(gReplyLimitMs.load(std::memory_order_relaxed));
  std::lock_guard lock(gSilenceMutex);
  return gSilence.action == rt::userAction() ? std::min(own, gSilence.end) : own;
}
// A wait of the action went unanswered until `end`, told with `why`.
void noteSilence(Clock::time_point end, const std::string& why) {
  std::lock_guard lock(gSilenceMutex);
  if (gSilence.action != rt::userAction()) gSilence = {rt::userAction(), end, why};
  gSilence.end = std::min(gSilence.end, end);
}
// How long a connection of the current action may still take, and the
// words of the wait that went unanswered; nullopt when none did.
std::optional<std::pair<Clock::duration, std::string>> silenceLeft() {
  std::lock_guard lock(gSilenceMutex);
  if (gSilence.action != rt::userAction()) return std::nullopt;
  return std::pair{std::max<Clock::duration>(gSilence.end - Clock::now(), Clock::duration::zero()), gSilence.why};
}

// The connection's settings a location leaves out (PgDriver.h).
constexpr std::pair<const char*, const char*> kConnectionDefaults[] = {
    {"connect_timeout", "10"},   {"keepalives", "1"},         {"keepalives_idle", "30"},
    {"keepalives_interval", "10"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "60000"}};
// The connection the thread gave up on for its silence.
thread_local const PGconn* tSilent = nullptr;

std::string silenceReason() {
  return "the server did not answer for " + std::to_string((gReplyLimitMs.load() + 999) / 1000) + " seconds";
}
// The words for a lost connection.
std::string lossReason(PGconn* pg) {
  if (pg && pg == tSilent) return silenceReason();
  return trimmed(pg ? pq().PQerrorMessage(pg) : "out of memory");
}

void giveUp(PGconn* pg) {
  tSilent = pg;
  ::shutdown(pq().PQsocket(pg), SHUT_RDWR);
  pq().PQconsumeInput(pg);  // reads the end: the connection is lost now
}

// Waits until something more came from the server; false once the
// connection is lost (for the server's silence too). The wait looks at the
// action's end in short turns, so that one thread's unanswered wait ends
// another's.
bool awaitInput(PGconn* pg) {
  const Clock::time_point own = waitEnd();
  for (;;) {
    pollfd p{pq().PQsocket(pg), POLLIN, 0};
    if (p.fd < 0) return false;
    Clock::time_point end = own;
    {
      std::lock_guard lock(gSilenceMutex);
      if (gSilence.action == rt::userAction()) end = std::min(end, gSilence.end);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    const int n = left > 0 ? ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 200))) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      if (left > 200) continue;
      noteSilence(own, silenceReason());
      giveUp(pg);
      return false;
    }
    return pq().PQconsumeInput(pg) != 0;
  }
}

// The next result of what was sent (null when there is no more), waiting
// as above.
PGresult* takeResult(PGconn* pg) {
  while (pq().PQisBusy(pg) && awaitInput(pg)) {
  }
  return pq().PQgetResult(pg);
}

// The client library's blocking calls, waiting as above: what is left of an
// earlier run is dropped first, then the statement is sent and its last
// result answered (a COPY's first; null when it could not be sent).
bool readyToSend(PGconn* pg) {
  while (PGresult* r = takeResult(pg)) {
    const auto st = pq().PQresultStatus(r);
    pq().PQclear(r);
    if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH) return false;
    if (pq().PQstatus(pg) == CONNECTION_BAD) return false;
  }
  return true;
}
PGresult* lastResult(PGconn* pg, bool sent) {
  if (!sent) return nullptr;
  PGresult* last = nullptr;
  while (PGresult* r = takeResult(pg)) {
    pq().PQclear(last);
    last = r;
    const auto st = pq().PQresultStatus(r);
    if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH || pq().PQstatus(pg) == CONNECTION_BAD)
      break;
  }
  return last;
}
PGresult* sendAndWait(PGconn* pg, const char* sql) { return lastResult(pg, readyToSend(pg) && pq().PQsendQuery(pg, sql)); }
PGresult* sendParamsAndWait(PGconn* pg, const char* sql, int n, const char* const* values, const int* lengths,
                     const int* formats, int resultFormat) {
  return lastResult(pg, readyToSend(pg) &&
                            pq().PQsendQueryParams(pg, sql, n, nullptr, values, lengths, formats, resultFormat));
}
PGresult* sendPreparedAndWait(PGconn* pg, const char* name, int n, const char* const* values, const int* lengths,
                       const int* formats, int resultFormat) {
  return lastResult(pg, readyToSend(pg) && pq().PQsendQueryPrepared(pg, name, n, values, lengths, formats, resultFormat));
}
PGresult* prepareNamed(PGconn* pg, const char* name, const char* sql) {
  return lastResult(pg, readyToSend(pg) && pq().PQsendPrepare(pg, name, sql, 0, nullptr));
}
PGresult* describePrepared(PGconn* pg, const char* name) {
  return lastResult(pg, readyToSend(pg) && pq().PQsendDescribePrepared(pg, name));
}
// A row of a COPY's output (PQgetCopyData's answer), waiting as above.
int copyRow(PGconn* pg, char** row) {
  for (;;) {
    const int n = pq().PQgetCopyData(pg, row, 1);
    if (n != 0) return n;
    if (!awaitInput(pg)) return -2;
  }
}

// Sets the thread's error from a failed result.
void pgError(const PGresult* res, PGconn* pg) {
  if (pg && pq().PQstatus(pg) == CONNECTION_BAD) {
    // The server went away: no statement can run on this connection again.
    setConnectionLost(lossReason(pg));
    return;
  }
  const char* state = res ? pq().PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  const std::string code = state ? state : "";
  const char* primary = res ? pq().PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const std::string msg = primary ? std::string(primary) : trimmed(pq().PQerrorMessage(pg));
  if (code == "23505") {
    rt::setError(rt::kDuplicateKey, code, msg);
  } else if (code == "55P03" || code == "40P01" || code == "40001" || code == "57014") {
    rt::setError(rt::kFileLocked, code, msg);
  } else if (code == "25006" || code == "42501") {
    rt::setError(rt::kAccessDenied, code, msg);
  } else {
    rt::setError(rt::kFileDriver, code, msg);
  }
}

bool ok(const PGresult* res) {
  const auto st = pq().PQresultStatus(res);
  return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

void quiet(void*, const char*) {}

// A whole number as the server writes one (an optional minus, then up to 18
// digits) without strtoll's locale and sign handling; anything else goes
// through strtoll.
std::int64_t wholeNumber(const char* v) {
  const char* p = v + (*v == '-');
  std::uint64_t n = 0;
  const char* first = p;
  while (static_cast<unsigned char>(*p - '0') < 10) n = n * 10 + static_cast<unsigned char>(*p++ - '0');
  if (*p || p == first || p - first > 18) return std::strtoll(v, nullptr, 10);
  return *v == '-' ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// A number as the server writes it: the shortest digits that read back the
// same, plainly from 1e-4 up to below 1e15 (1e6 for a 4-byte one), with an
// exponent elsewhere.
template <typename F>
std::string serverFloatText(F d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
  char b[64];
  char* end = std::to_chars(b, b + sizeof b, d, std::chars_format::scientific).ptr;
  const char* e = std::find(b, end, 'e');
  int exp = 0;
  std::from_chars(e + 1 + (e + 1 < end && e[1] == '+'), end, exp);
  if (d == 0 || (exp >= -4 && exp < (sizeof(F) == 4 ? 6 : 15)))
    end = std::to_chars(b, b + sizeof b, d, std::chars_format::fixed).ptr;
  return std::string(b, static_cast<std::size_t>(end - b));
}

// Splits `sql` at its "?n" parameters outside quotes: texts[k] comes before
// params[k] (1-based), texts has one more. Quoted names are lower-cased (a
// server company's names are lower case: "JobID" is "jobid" there). Gives
// the highest parameter number.
int paramPieces(const std::string& sql, std::vector<std::string>& texts, std::vector<int>& params) {
  texts.assign(1, std::string());
  params.clear();
  int seq = 0, most = 0;
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    std::string& out = texts.back();
    if (quote) {
      out += quote == '"' && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out += c;
      continue;
    }
    if (c != '?') {
      out += c;
      continue;
    }
    std::size_t j = i + 1;
    int n = 0;
    while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9') n = n * 10 + (sql[j++] - '0');
    if (j == i + 1) n = ++seq;
    if (n > most) most = n;
    params.push_back(n);
    texts.emplace_back();
    i = j - 1;
  }
  return most;
}

class PgConnection;

class PgStmt final : public Stmt {
 public:
  // Prepared under `name`, or (name empty) sent with its text on each run.
  PgStmt(PgConnection& c, std::string name, std::string sql, int params, bool write)
      : c_(c), name_(std::move(name)), sql_(std::move(sql)), write_(write) {
    vals_.resize(static_cast<std::size_t>(params));
    null_.assign(static_cast<std::size_t>(params), true);
    fmt_.assign(static_cast<std::size_t>(params), 0);
  }
  ~PgStmt() override { pq().PQclear(res_); }

  void bindInt64(int i, std::int64_t v) override {
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    set(i, std::string(b, r.ptr), 0);
  }
  void bindDouble(int i, double v) override {
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, v);
    set(i, std::string(b, r.ptr), 0);
  }
  void bindText(int i, const char* p, std::size_t n) override { set(i, std::string(p ? p : "", n), 0); }
  void bindBlob(int i, const void* p, std::size_t n) override {
    set(i, std::string(n ? static_cast<const char*>(p) : "", n), 1);
  }
  void bindNull(int i) override {
    if (i >= 1 && static_cast<std::size_t>(i) <= vals_.size()) null_[static_cast<std::size_t>(i - 1)] = true;
  }

  ValType typeAt(int c) override {
    if (pq().PQgetisnull(res_, row_, c)) return ValType::Null;
    switch (typeOf(c)) {
      case kBool: case kInt2: case kInt4: case kInt8: case kOid: return ValType::Int;
      case kFloat4: case kFloat8: return ValType::Real;
      case kNumeric: return std::strchr(pq().PQgetvalue(res_, row_, c), '.') ? ValType::Real : ValType::Int;
      case kBytea: return ValType::Blob;
      default: return ValType::Text;
    }
  }
  std::int64_t int64At(int c) override {
    const char* v = pq().PQgetvalue(res_, row_, c);
    const Oid t = typeOf(c);
    if (binary_) return binaryWhole(v, pq().PQgetlength(res_, row_, c), t);
    if (t == kInt8) return wholeNumber(v);
    if (t == kBool) return *v == 't';
    if (t == kFloat4 || t == kFloat8 || (t == kNumeric && std::strchr(v, '.')))
      return static_cast<std::int64_t>(std::strtod(v, nullptr));
    if (t == kBytea) return 0;
    return wholeNumber(v);
  }
  double doubleAt(int c) override {
    const char* v = pq().PQgetvalue(res_, row_, c);
    if (!binary_) return std::strtod(v, nullptr);
    const int n = pq().PQgetlength(res_, row_, c);
    switch (typeOf(c)) {
      case kFloat8: case kFloat4: return binaryReal(v, n, typeOf(c));
      case kText: case kVarchar: return std::strtod(v, nullptr);
      case kBytea: case kBool: return 0;  // as their text reads
      default: return static_cast<double>(binaryWhole(v, n, typeOf(c)));
    }
  }
  std::string_view textAt(int c) override {
    const char* v = pq().PQgetvalue(res_, row_, c);
    const int n = pq().PQgetlength(res_, row_, c);
    const Oid t = binary_ ? typeOf(c) : kText;
    if (t == kText || t == kVarchar || pq().PQgetisnull(res_, row_, c))
      return std::string_view(v, static_cast<std::size_t>(n));
    return binaryAsText(c, v, n, t);
  }
  std::string_view blobAt(int c) override {
    if (typeOf(c) != kBytea) return textAt(c);
    const char* v = pq().PQgetvalue(res_, row_, c);
    const std::size_t n = static_cast<std::size_t>(pq().PQgetlength(res_, row_, c));
    if (binary_) return std::string_view(v, n);
    std::string& out = scratch(c);
    if (n >= 2 && v[0] == '\\' && v[1] == 'x')
      for (std::size_t k = 2; k + 1 < n; k += 2) out += static_cast<char>(hexDigit(v[k]) * 16 + hexDigit(v[k + 1]));
    return out;
  }

  int stepRow() override;
  std::string_view readText() const override { return write_ ? std::string_view() : std::string_view(sql_); }
  void reset() override {
    pq().PQclear(res_);
    res_ = nullptr;
    fresh_ = false;
    row_ = -1;
    rows_ = 0;
    types_.clear();
    binary_ = false;
  }
  std::int64_t changes() override { return changes_; }

 private:
  void set(int i, std::string v, int fmt) {
    if (i < 1 || static_cast<std::size_t>(i) > vals_.size()) return;
    const auto k = static_cast<std::size_t>(i - 1);
    vals_[k] = std::move(v);
    null_[k] = false;
    fmt_[k] = fmt;
  }
  // The result's column types, taken once a result.
  Oid typeOf(int c) const {
    return static_cast<std::size_t>(c) < types_.size() ? types_[static_cast<std::size_t>(c)] : pq().PQftype(res_, c);
  }
  std::string& scratch(int c) {
    if (scratch_.size() <= static_cast<std::size_t>(c)) scratch_.resize(static_cast<std::size_t>(c) + 1);
    std::string& out = scratch_[static_cast<std::size_t>(c)];
    out.clear();
    return out;
  }
  static std::int64_t binaryWhole(const char* v, int n, Oid t) {
    switch (t) {
      case kInt8: return n == 8 ? static_cast<std::int64_t>(bigEndian8(v)) : 0;
      case kInt4: return n == 4 ? static_cast<std::int32_t>(bigEndian(v, 4)) : 0;
      case kInt2: return n == 2 ? static_cast<std::int16_t>(bigEndian(v, 2)) : 0;
      case kOid: return n == 4 ? static_cast<std::int64_t>(bigEndian(v, 4)) : 0;
      case kBool: return n == 1 && *v != 0;
      case kFloat8: case kFloat4: return static_cast<std::int64_t>(binaryReal(v, n, t));
      case kBytea: return 0;
      default: return wholeNumber(v);
    }
  }
  // A 4-byte number as its text reads into a double (its shortest digits,
  // not its exact value).
  static double binaryReal(const char* v, int n, Oid t) {
    if (t == kFloat8) return n == 8 ? std::bit_cast<double>(bigEndian8(v)) : 0;
    if (n != 4) return 0;
    return std::strtod(serverFloatText(std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(v, 4)))).c_str(),
                       nullptr);
  }
  // A binary value in the words the server's text result would have used.
  std::string_view binaryAsText(int c, const char* v, int n, Oid t) {
    std::string& out = scratch(c);
    if (t == kBytea) {
      static constexpr char kHex[] = "0123456789abcdef";
      out.reserve(2 + 2 * static_cast<std::size_t>(n));
      out += "\\x";
      for (int k = 0; k < n; ++k) {
        out += kHex[static_cast<unsigned char>(v[k]) >> 4];
        out += kHex[static_cast<unsigned char>(v[k]) & 15];
      }
    } else if (t == kBool) {
      out = n == 1 && *v ? "t" : "f";
    } else if (t == kFloat8 || t == kFloat4) {
      out = t == kFloat8 ? serverFloatText(binaryReal(v, n, t))
                         : serverFloatText(n == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(v, 4)))
                                                  : 0.0f);
    } else {
      char b[24];
      out.assign(b, std::to_chars(b, b + sizeof b, binaryWhole(v, n, t)).ptr);
    }
    return out;
  }
  // Whether the text result's first rows would be fewer bytes as binary:
  // hex doubles a BYTEA, while a small whole number is a few digits as text
  // against 8 bytes.
  bool binarySmaller() const {
    std::size_t text = 0, binary = 0;
    for (int r = 0; r < rows_ && r < 64; ++r)
      for (std::size_t c = 0; c < types_.size(); ++c) {
        const auto n = static_cast<std::size_t>(pq().PQgetlength(res_, r, static_cast<int>(c)));
        text += n;
        switch (types_[c]) {
          case kInt8: case kFloat8: binary += 8; break;
          case kInt4: case kOid: case kFloat4: binary += 4; break;
          case kInt2: binary += 2; break;
          case kBool: binary += 1; break;
          case kBytea: binary += n >= 2 ? (n - 2) / 2 : 0; break;
          default: binary += n;
        }
      }
    return binary < text;
  }
  PGresult* run();
  // The statement between a savepoint and its release, in one round trip.
  PGresult* runGuarded();

 public:
  // Read with nothing run yet: it may go with others in one round trip.
  bool sendable() const { return !res_ && !write_; }
  PgConnection& connection() const { return c_; }
  // Queues the run on a connection in pipeline mode.
  bool send();
  // The rows of a run sent with others (a failed run is kept for step() to
  // report, or to prepare again and run alone).
  void take(PGresult* res) {
    pq().PQclear(res_);
    res_ = res;
    fresh_ = true;
  }

 private:
  // The bound values as the client library takes them.
  struct Args {
    std::vector<const char*> v;
    std::vector<int> len;
    int n = 0;
  };
  Args args() const;

  PgConnection& c_;
  std::string name_;
  std::string sql_;
  bool write_;
  std::vector<std::string> vals_;
  std::vector<bool> null_;
  std::vector<int> fmt_;
  std::vector<std::string> scratch_;
  std::vector<Oid> types_;
  bool binary_ = false;  // res_ in the server's binary format
  // The next run asks for binary results; chosen_ once a result had rows.
  bool wantBinary_ = false;
  bool chosen_ = false;
  PGresult* res_ = nullptr;
  bool fresh_ = false;  // res_ not looked at by step() yet
  int row_ = -1;
  int rows_ = 0;
  std::int64_t changes_ = 0;
};

// A read whose rows are handed over as the server sends them: the statement
// with its bound values written in as literals (COPY takes no parameters),
// run as COPY (...) TO STDOUT. Its rows come without a result built around
// them: each is split at its tabs and its escapes undone in place.
class PgCopyStmt final : public Stmt {
 public:
  // `texts`/`params` from paramPieces; `casts` the type each parameter takes
  // there, `types` the rows' column types.
  PgCopyStmt(PgConnection& c, std::vector<std::string> texts, std::vector<int> params, std::vector<std::string> casts,
             std::vector<Oid> types)
      : c_(c), texts_(std::move(texts)), params_(std::move(params)), casts_(std::move(casts)), types_(std::move(types)) {
    vals_.resize(casts_.size());
    cols_.resize(types_.size());
  }
  ~PgCopyStmt() override { pq().PQfreemem(buf_); }

  void bindInt64(int i, std::int64_t v) override {
    char b[24];
    set(i, std::string(b, std::to_chars(b, b + sizeof b, v).ptr), false);
  }
  void bindDouble(int i, double v) override {
    char b[32];
    set(i, std::string(b, std::to_chars(b, b + sizeof b, v).ptr), false);
  }
  void bindText(int i, const char* p, std::size_t n) override { set(i, std::string(p ? p : "", n), false); }
  void bindBlob(int i, const void* p, std::size_t n) override {
    set(i, std::string(n ? static_cast<const char*>(p) : "", n), true);
  }
  void bindNull(int i) override {
    if (i >= 1 && static_cast<std::size_t>(i) <= vals_.size()) vals_[static_cast<std::size_t>(i - 1)] = Bound{};
  }

  ValType typeAt(int c) override {
    const Col& v = col(c);
    if (v.null) return ValType::Null;
    switch (types_[static_cast<std::size_t>(c)]) {
      case kBool: case kInt2: case kInt4: case kInt8: case kOid: return ValType::Int;
      case kFloat4: case kFloat8: return ValType::Real;
      case kNumeric: return std::memchr(v.p, '.', v.n) ? ValType::Real : ValType::Int;
      case kBytea: return ValType::Blob;
      default: return ValType::Text;
    }
  }
  std::int64_t int64At(int c) override {
    const Col& v = col(c);
    const Oid t = types_[static_cast<std::size_t>(c)];
    if (t == kInt8) return wholeNumber(v.p);
    if (t == kBool) return *v.p == 't';
    if (t == kFloat4 || t == kFloat8 || (t == kNumeric && std::memchr(v.p, '.', v.n)))
      return static_cast<std::int64_t>(std::strtod(v.p, nullptr));
    if (t == kBytea) return 0;
    return wholeNumber(v.p);
  }
  double doubleAt(int c) override { return std::strtod(col(c).p, nullptr); }
  std::string_view textAt(int c) override {
    const Col& v = col(c);
    return std::string_view(v.p, v.n);
  }
  std::string_view blobAt(int c) override {
    if (types_[static_cast<std::size_t>(c)] != kBytea) return textAt(c);
    const Col& v = col(c);
    scratch_.clear();
    if (v.n >= 2 && v.p[0] == '\\' && v.p[1] == 'x')
      for (std::size_t k = 2; k + 1 < v.n; k += 2)
        scratch_ += static_cast<char>(hexDigit(v.p[k]) * 16 + hexDigit(v.p[k + 1]));
    return scratch_;
  }

  int stepRow() override;
  std::string_view readText() const override { return texts_.empty() ? std::string_view() : std::string_view(texts_[0]); }
  // Before the rows' end: outside a transaction the server is told to stop
  // (a cancelled statement would end the caller's transaction, so in one the
  // rest is read and dropped); either way the connection is free after.
  void reset() override {
    stop();
    state_ = State::Idle;
  }
  // Ends the rows before another statement runs: the next step is an error.
  void cut() {
    stop();
    state_ = State::Cut;
  }
  std::int64_t changes() override { return 0; }

 private:
  struct Bound {
    bool null = true, blob = false;
    std::string v;
  };
  struct Col {
    const char* p = "";
    std::size_t n = 0;
    bool null = true;
  };
  enum class State { Idle, Streaming, Ended, Cut };

  void set(int i, std::string v, bool blob) {
    if (i < 1 || static_cast<std::size_t>(i) > vals_.size()) return;
    vals_[static_cast<std::size_t>(i - 1)] = Bound{false, blob, std::move(v)};
  }
  const Col& col(int c) const {
    static const Col none;
    return static_cast<std::size_t>(c) < cols_.size() ? cols_[static_cast<std::size_t>(c)] : none;
  }
  bool literal(std::string& out, const Bound& b, const std::string& cast, bool conforming) const;
  bool start();
  void stop();
  bool split(int n);
  // Reads what is left of the run's replies; false (error set) when the
  // statement failed.
  bool finish();

  PgConnection& c_;
  std::vector<std::string> texts_;
  std::vector<int> params_;
  std::vector<std::string> casts_;
  std::vector<Oid> types_;
  std::vector<Bound> vals_;
  std::vector<Col> cols_;
  std::string scratch_;
  char* buf_ = nullptr;  // the current row, its values ended by NULs in place
  State state_ = State::Idle;
  bool inBlock_ = false;  // the run began inside the caller's transaction
};

class PgConnection final : public Connection {
 public:
  PgConnection(PGconn* pg, std::string location) : Connection(std::move(location), true), pg_(pg) {}
  ~PgConnection() override {
    streaming_ = nullptr;
    streamed_.clear();
    stmts_.clear();
    if (tSilent == pg_) tSilent = nullptr;
    pq().PQfinish(pg_);
  }
  PGconn* pg() const { return pg_; }
  bool lost() const override { return pq().PQstatus(pg_) == CONNECTION_BAD; }
  std::string lostReason() const override { return lossReason(pg_); }
  // Nothing comes unasked on an idle connection but the server's last word
  // before it closes it (a restart, an administrator's stop): read it, and
  // the end after it, so the connection shows as lost before a statement is
  // sent on it. One poll when nothing came.
  void probe() override {
    pollfd p{pq().PQsocket(pg_), POLLIN, 0};
    for (int k = 0; k < 4 && p.fd >= 0 && ::poll(&p, 1, 0) > 0; ++k)
      if (!pq().PQconsumeInput(pg_)) break;
  }
  // The connection with no streamed read open (one still open is ended: the
  // server takes nothing else until it is).
  PGconn* idle() {
    if (streaming_) streaming_->cut();
    return pg_;
  }
  void streamOpen(PgCopyStmt* s) { streaming_ = s; }
  void streamClosed(PgCopyStmt* s) {
    if (streaming_ == s) streaming_ = nullptr;
  }

  Stmt* prepare(const std::string& sql) override {
    int n = 0;
    const std::string text = serverParams(sql, &n);
    const std::string name = "tly" + std::to_string(++prepared_);
    trip();
    PGresult* res = prepareNamed(idle(), name.c_str(), text.c_str());
    const bool good = ok(res);
    if (!good) pgError(res, pg_);
    pq().PQclear(res);
    if (!good) return nullptr;
    stmts_.push_back(std::make_unique<PgStmt>(*this, name, text, n, isWrite(sql)));
    return stmts_.back().get();
  }
  // Sent with its text at each run (the unnamed statement), which the server
  // plans with the values bound.
  Stmt* prepareForValues(const std::string& sql) override {
    int n = 0;
    std::string text = serverParams(sql, &n);
    stmts_.push_back(std::make_unique<PgStmt>(*this, std::string(), std::move(text), n, isWrite(sql)));
    return stmts_.back().get();
  }
  Stmt* prepareStreamed(const std::string& sql) override;
  std::unique_ptr<Stmt> prepareOnce(const std::string& sql) override {
    int n = 0;
    std::string text = serverParams(sql, &n);
    return std::make_unique<PgStmt>(*this, std::string(), std::move(text), n, isWrite(sql));
  }
  bool exec(const std::string& sql) override {
    trip();
    PGresult* res = sendAndWait(idle(), sql.c_str());
    const bool good = ok(res);
    if (!good) pgError(res, pg_);
    pq().PQclear(res);
    return good;
  }
  // Runs a statement whose failure is of no interest.
  void quietly(const char* sql) {
    trip();
    pq().PQclear(sendAndWait(idle(), sql));
  }
  // A statement again after the server dropped its prepared form.
  bool reprepare(const std::string& name, const std::string& text) {
    quietly(("DEALLOCATE " + name).c_str());
    trip();
    PGresult* res = prepareNamed(pg_, name.c_str(), text.c_str());
    const bool good = ok(res);
    pq().PQclear(res);
    return good;
  }
  bool inBlock() const { return pq().PQtransactionStatus(pg_) == PQTRANS_INTRANS; }

  std::int64_t lastInsertRowid() override { return 0; }
  const char* insertReturning() const override { return " RETURNING rowid"; }
  int walkBatch() const override { return 16; }
  bool tableExists(const std::string& table) override {
    return !one("SELECT 1 WHERE to_regclass(quote_ident(lower($1))) IS NOT NULL", table).empty();
  }
  bool begin(int seconds) override {
    const std::string wait = seconds > 0 ? std::to_string(seconds) + "s" : "1ms";
    // One transaction of the company at a time, as in the company file: the
    // others wait for it up to `seconds`. The locks are keyed by the company's
    // schema, so companies sharing one database never wait for each other.
    if (exec("BEGIN; SET LOCAL lock_timeout = '" + wait + "'; SELECT pg_advisory_xact_lock(7405, hashtext(current_schema()))")) return true;
    if (lost()) return false;  // the loss is the error, not another station's hold
    const rt::ErrorState e = rt::saveError();
    quietly("ROLLBACK");
    rt::setError(48, e.fileCode, e.fileText);
    return false;
  }

 protected:
  // A lost connection's transaction stays open here until its caller ends
  // it (ConnectionLoss.h), so nothing after the loss is written on its own.
  bool autocommit() override { return pq().PQtransactionStatus(idle()) == PQTRANS_IDLE; }
  std::unordered_set<std::string> columnsOf(const std::string& table) override {
    std::unordered_set<std::string> have;
    const char* vals[1] = {table.c_str()};
    trip();
    PGresult* res = sendParamsAndWait(idle(),
                                 "SELECT upper(attname) FROM pg_attribute WHERE attrelid = "
                                 "to_regclass(quote_ident(lower($1))) AND attnum > 0 AND NOT attisdropped",
                                 1, vals, nullptr, nullptr, 0);
    if (pq().PQresultStatus(res) == PGRES_TUPLES_OK)
      for (int r = 0; r < pq().PQntuples(res); ++r) have.insert(pq().PQgetvalue(res, r, 0));
    pq().PQclear(res);
    return have;
  }
  std::optional<std::string> storedIndexSql(const std::string& iname) override {
    const char* vals[1] = {iname.c_str()};
    trip();
    PGresult* res = sendParamsAndWait(idle(),
                                 "SELECT (SELECT def FROM tly_keys WHERE name = lower($1)), "
                                 "to_regclass(quote_ident(lower($1))) IS NOT NULL",
                                 1, vals, nullptr, nullptr, 0);
    std::optional<std::string> sql;
    if (pq().PQresultStatus(res) == PGRES_TUPLES_OK && pq().PQntuples(res) == 1 && *pq().PQgetvalue(res, 0, 1) == 't')
      sql = pq().PQgetisnull(res, 0, 0) ? std::string() : std::string(pq().PQgetvalue(res, 0, 0));
    pq().PQclear(res);
    return sql;
  }
  bool noteIndex(const std::string& iname, const std::string& sql) override {
    const char* vals[2] = {iname.c_str(), sql.c_str()};
    trip();
    PGresult* res = sendParamsAndWait(idle(),
                                 "INSERT INTO tly_keys (name, def) VALUES (lower($1), $2) "
                                 "ON CONFLICT (name) DO UPDATE SET def = EXCLUDED.def",
                                 2, vals, nullptr, nullptr, 0);
    const bool good = ok(res);
    if (!good) pgError(res, pg_);
    pq().PQclear(res);
    return good;
  }
  bool lockSchema() override { return exec("BEGIN; SELECT pg_advisory_xact_lock(7403, hashtext(current_schema()))"); }
  std::string createTableSql(const TableMeta& meta, const std::string& table) override {
    std::string s = "CREATE TABLE " + quoteId(table) + " (rowid BIGSERIAL PRIMARY KEY, tly_ver BIGINT NOT NULL DEFAULT 0";
    for (const auto& f : meta.fields())
      for (int i = 0; i < f.dim; ++i) s += ", " + quoteId(f.column(i)) + " " + type(f);
    return s + ")";
  }
  std::string addColumnSql(const std::string& table, const std::string& column, const FieldMeta* f) override {
    return "ALTER TABLE " + quoteId(table) + " ADD COLUMN " + quoteId(column) + " " +
           (f ? type(*f) : std::string("BIGINT NOT NULL DEFAULT 0"));
  }

 private:
  static bool isWrite(const std::string& sql) {
    std::size_t p = sql.find_first_not_of(" \t\n");
    if (p == std::string::npos) return false;
    const std::string head = rt::UPPER(sql.substr(p, 6));
    return head == "INSERT" || head == "UPDATE" || head == "DELETE";
  }
  // Texts compare byte by byte, as in the company file, whatever the
  // server's language settings.
  static std::string type(const FieldMeta& f) {
    switch (f.ops->affinity) {
      case 'T': return "TEXT COLLATE \"C\" NOT NULL DEFAULT ''";
      case 'I': return "BIGINT NOT NULL DEFAULT 0";
      case 'R': return "DOUBLE PRECISION NOT NULL DEFAULT 0";
      default: return "BYTEA NOT NULL DEFAULT " + zeroLiteral(f);
    }
  }
  // The first column of the first row ("" when none).
  std::string one(const char* sql, const std::string& arg) {
    const char* vals[1] = {arg.c_str()};
    trip();
    PGresult* res = sendParamsAndWait(idle(), sql, 1, vals, nullptr, nullptr, 0);
    std::string r = pq().PQresultStatus(res) == PGRES_TUPLES_OK && pq().PQntuples(res) > 0 ? pq().PQgetvalue(res, 0, 0) : "";
    pq().PQclear(res);
    return r;
  }

  PGconn* pg_;
  std::uint64_t prepared_ = 0;
  std::vector<std::unique_ptr<PgStmt>> stmts_;
  std::vector<std::unique_ptr<PgCopyStmt>> streamed_;
  PgCopyStmt* streaming_ = nullptr;
};

Stmt* PgConnection::prepareStreamed(const std::string& sql) {
  std::vector<std::string> texts;
  std::vector<int> params;
  paramPieces(sql, texts, params);
  std::string text = texts[0];
  for (std::size_t k = 0; k < params.size(); ++k) text += "$" + std::to_string(params[k]) + texts[k + 1];
  // Prepared once to learn the types its values and rows take, so that each
  // literal is read as the kept statement would read the bound value.
  PGconn* pg = idle();
  const std::string name = "tly" + std::to_string(++prepared_);
  trip();
  PGresult* res = prepareNamed(pg, name.c_str(), text.c_str());
  bool good = ok(res);
  if (!good) pgError(res, pg);
  pq().PQclear(res);
  if (!good) return nullptr;
  trip();
  res = describePrepared(pg, name.c_str());
  good = ok(res);
  if (!good) pgError(res, pg);
  std::vector<Oid> paramTypes, types;
  if (good) {
    for (int i = 0; i < pq().PQnparams(res); ++i) paramTypes.push_back(pq().PQparamtype(res, i));
    for (int i = 0; i < pq().PQnfields(res); ++i) types.push_back(pq().PQftype(res, i));
  }
  pq().PQclear(res);
  quietly(("DEALLOCATE " + name).c_str());
  if (!good) return nullptr;
  std::vector<std::string> casts;
  for (Oid t : paramTypes) {
    casts.push_back(one("SELECT format_type($1::oid, NULL)", std::to_string(t)));
    if (casts.back().empty()) {
      rt::setError(rt::kFileDriver, "", "A parameter of unknown type");
      return nullptr;
    }
  }
  streamed_.push_back(
      std::make_unique<PgCopyStmt>(*this, std::move(texts), std::move(params), std::move(casts), std::move(types)));
  return streamed_.back().get();
}

// A value as an SQL literal of the type its parameter takes; false for a
// text holding a NUL, which no literal can carry.
bool PgCopyStmt::literal(std::string& out, const Bound& b, const std::string& cast, bool conforming) const {
  if (b.null) {
    out += "NULL::" + cast;
    return true;
  }
  const bool bytes = b.blob && cast == "bytea";
  if (!bytes && b.v.find('\0') != std::string::npos) return false;
  // Without standard-conforming strings a backslash escapes in a plain
  // literal too: the escaped form reads the same either way.
  out += conforming ? "'" : "E'";
  if (bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += conforming ? "\\x" : "\\\\x";
    for (char ch : b.v) {
      out += kHex[static_cast<unsigned char>(ch) >> 4];
      out += kHex[static_cast<unsigned char>(ch) & 15];
    }
  } else {
    for (char ch : b.v) {
      if (ch == '\'')
        out += "''";
      else if (ch == '\\' && !conforming)
        out += "\\\\";
      else
        out += ch;
    }
  }
  out += "'::";
  out += cast;
  return true;
}

// Clears the replies left after a streamed run (a COPY result again means
// the stream is still open: not waited on). False, with the error set when
// `report`, when the run failed.
bool endReplies(PGconn* pg, bool report) {
  bool good = true;
  while (PGresult* r = takeResult(pg)) {
    const auto st = pq().PQresultStatus(r);
    const bool copy = st == PGRES_COPY_OUT || st == PGRES_COPY_IN || st == PGRES_COPY_BOTH;
    if (good && !ok(r)) {
      if (report) pgError(r, pg);
      good = false;
    }
    pq().PQclear(r);
    if (copy) break;
  }
  return good;
}

bool PgCopyStmt::start() {
  PGconn* pg = c_.idle();
  if (pq().PQpipelineStatus(pg) != PQ_PIPELINE_OFF) {
    rt::setError(rt::kFileDriver, "", "A streamed read cannot run inside a pipeline");
    return false;
  }
  const char* scs = pq().PQparameterStatus(pg, "standard_conforming_strings");
  const bool conforming = scs && std::strcmp(scs, "on") == 0;
  std::string sql = "COPY (" + texts_[0];
  for (std::size_t k = 0; k < params_.size(); ++k) {
    const auto i = static_cast<std::size_t>(params_[k] - 1);
    if (i >= vals_.size() || !literal(sql, vals_[i], casts_[i], conforming)) {
      rt::setError(rt::kFileDriver, "", "A text holding a NUL byte cannot be sent");
      return false;
    }
    sql += texts_[k + 1];
  }
  sql += ") TO STDOUT";
  inBlock_ = c_.inBlock();
  trip();
  if (!pq().PQsendQuery(pg, sql.c_str())) {
    pgError(nullptr, pg);
    return false;
  }
  PGresult* r = takeResult(pg);
  const bool copying = pq().PQresultStatus(r) == PGRES_COPY_OUT;
  if (!copying) pgError(r, pg);
  pq().PQclear(r);
  if (!copying) {
    endReplies(pg, false);
    return false;
  }
  state_ = State::Streaming;
  c_.streamOpen(this);
  return true;
}

bool PgCopyStmt::split(int n) {
  if (cols_.empty()) return true;
  char* p = buf_;
  char* const end = buf_ + n - (n > 0 && buf_[n - 1] == '\n');
  std::size_t c = 0;
  for (;;) {
    char* const f = p;
    char* r = p;
    while (r < end && *r != '\t' && *r != '\\') ++r;
    char* w = r;
    bool null = false;
    if (r < end && *r == '\\') {
      if (r == f && r + 1 < end && r[1] == 'N' && (r + 2 == end || r[2] == '\t')) {
        null = true;
        r += 2;
      }
      while (!null && r < end && *r != '\t') {
        if (*r != '\\') {
          *w++ = *r++;
          continue;
        }
        if (++r == end) {
          *w++ = '\\';
          break;
        }
        const char e = *r++;
        const auto octal = [](char x) { return x >= '0' && x <= '7'; };
        const auto hex = [](char x) {
          return (x >= '0' && x <= '9') || (x >= 'a' && x <= 'f') || (x >= 'A' && x <= 'F');
        };
        switch (e) {
          case 'b': *w++ = '\b'; break;
          case 'f': *w++ = '\f'; break;
          case 'n': *w++ = '\n'; break;
          case 'r': *w++ = '\r'; break;
          case 't': *w++ = '\t'; break;
          case 'v': *w++ = '\v'; break;
          case 'x':
            if (r < end && hex(*r)) {
              int v = hexDigit(*r++);
              if (r < end && hex(*r)) v = v * 16 + hexDigit(*r++);
              *w++ = static_cast<char>(v);
            } else {
              *w++ = e;
            }
            break;
          default:
            if (octal(e)) {
              int v = e - '0';
              for (int k = 0; k < 2 && r < end && octal(*r); ++k) v = v * 8 + (*r++ - '0');
              *w++ = static_cast<char>(v);
            } else {
              *w++ = e;
            }
        }
      }
    }
    if (c == cols_.size()) return false;
    if (null) {
      cols_[c++] = Col{};
    } else {
      *w = '\0';
      cols_[c++] = Col{f, static_cast<std::size_t>(w - f), false};
    }
    if (r >= end) break;
    p = r + 1;
  }
  return c == cols_.size();
}

int PgCopyStmt::stepRow() {
  if (state_ == State::Idle && !start()) return Error;
  if (state_ == State::Ended) return Done;
  if (state_ == State::Cut) {
    rt::setError(rt::kFileDriver, "", "A streamed read ended by another statement before its last row");
    return Error;
  }
  pq().PQfreemem(buf_);
  buf_ = nullptr;
  PGconn* pg = c_.pg();
  const int n = copyRow(pg, &buf_);
  if (n > 0) {
    if (split(n)) return Row;
    reset();
    rt::setError(rt::kFileDriver, "", "A streamed row whose values do not match its columns");
    return Error;
  }
  if (n == -2) pgError(nullptr, pg);
  const bool good = endReplies(pg, n == -1);
  state_ = State::Ended;
  c_.streamClosed(this);
  return good && n == -1 ? Done : Error;
}

void PgCopyStmt::stop() {
  if (state_ == State::Streaming) {
    PGconn* pg = c_.pg();
    // A server found silent in this action would not answer the cancel
    // either: the rows left are waited for within what is left.
    if (!inBlock_ && !silenceLeft())
      if (PGcancel* k = pq().PQgetCancel(pg)) {
        char err[256];
        pq().PQcancel(k, err, sizeof err);
        pq().PQfreeCancel(k);
      }
    char* b = nullptr;
    while (copyRow(pg, &b) > 0) {
      pq().PQfreemem(b);
      b = nullptr;
    }
    endReplies(pg, false);
    c_.streamClosed(this);
  }
  pq().PQfreemem(buf_);
  buf_ = nullptr;
}

PgStmt::Args PgStmt::args() const {
  Args a;
  const std::size_t n = vals_.size();
  a.v.resize(n);
  a.len.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    a.v[i] = null_[i] ? nullptr : vals_[i].c_str();
    a.len[i] = static_cast<int>(vals_[i].size());
  }
  a.n = static_cast<int>(n);
  return a;
}

PGresult* PgStmt::run() {
  const Args a = args();
  const int format = wantBinary_ ? 1 : 0;
  trip();
  return name_.empty()
             ? sendParamsAndWait(c_.pg(), sql_.c_str(), a.n, a.v.data(), a.len.data(), fmt_.data(), format)
             : sendPreparedAndWait(c_.pg(), name_.c_str(), a.n, a.v.data(), a.len.data(), fmt_.data(), format);
}

bool PgStmt::send() {
  const Args a = args();
  PGconn* pg = c_.pg();
  const int format = wantBinary_ ? 1 : 0;
  return name_.empty()
             ? pq().PQsendQueryParams(pg, sql_.c_str(), a.n, nullptr, a.v.data(), a.len.data(), fmt_.data(), format)
             : pq().PQsendQueryPrepared(pg, name_.c_str(), a.n, a.v.data(), a.len.data(), fmt_.data(), format);
}

// Results in pipeline mode: each statement's, each followed by a null, then
// the sync. Gives each statement's result (null when none came).
std::vector<PGresult*> pipelineResults(PGconn* pg, std::size_t statements) {
  std::vector<PGresult*> out(statements, nullptr);
  for (std::size_t k = 0; k < statements; ++k) {
    PGresult* r = takeResult(pg);
    if (!r) break;
    out[k] = r;
    while (PGresult* extra = takeResult(pg)) pq().PQclear(extra);
  }
  while (PGresult* r = takeResult(pg)) {
    const bool sync = pq().PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    pq().PQclear(r);
    if (sync) break;
  }
  return out;
}

PGresult* PgStmt::runGuarded() {
  PGconn* pg = c_.pg();
  if (!pq().PQenterPipelineMode(pg)) return nullptr;
  std::size_t sent = 0;
  if (pq().PQsendQueryParams(pg, "SAVEPOINT tly_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0) && ++sent && send() &&
      ++sent && pq().PQsendQueryParams(pg, "RELEASE SAVEPOINT tly_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0))
    ++sent;
  trip();
  const bool synced = pq().PQpipelineSync(pg);
  std::vector<PGresult*> res = synced ? pipelineResults(pg, sent) : std::vector<PGresult*>();
  res.resize(3, nullptr);
  pq().PQexitPipelineMode(pg);
  const bool failed = sent < 3 || !synced || !ok(res[0]) || !ok(res[2]);
  pq().PQclear(res[0]);
  pq().PQclear(res[2]);
  PGresult* mine = res[1];
  if (mine && !ok(mine)) {
    c_.quietly("ROLLBACK TO SAVEPOINT tly_stmt; RELEASE SAVEPOINT tly_stmt");
  } else if (failed && mine) {
    pq().PQclear(mine);
    mine = nullptr;
  }
  return mine;
}

int PgStmt::stepRow() {
  bool guard = false;
  if (!res_) {
    c_.idle();
    // In a transaction a failed write must not end it (as in the company
    // file, where only the statement is undone).
    guard = write_ && c_.inBlock();
    res_ = guard ? runGuarded() : run();
    fresh_ = true;
  }
  if (fresh_) {
    fresh_ = false;
    if (!guard && !ok(res_) && !name_.empty()) {
      const char* state = pq().PQresultErrorField(res_, PG_DIAG_SQLSTATE);
      // A table changed under a prepared statement (columns added by another
      // station): prepare it again, once.
      if (state && (std::strcmp(state, "0A000") == 0 || std::strcmp(state, "26000") == 0) && !c_.inBlock() &&
          c_.reprepare(name_, sql_)) {
        pq().PQclear(res_);
        res_ = run();
      }
    }
    if (!ok(res_)) {
      pgError(res_, c_.pg());
      pq().PQclear(res_);
      res_ = nullptr;
      return Error;
    }
    const char* t = pq().PQcmdTuples(res_);
    changes_ = t && *t ? std::strtoll(t, nullptr, 10) : 0;
    rows_ = pq().PQntuples(res_);
    row_ = -1;
    types_.resize(static_cast<std::size_t>(pq().PQnfields(res_)));
    bool readable = true;
    for (std::size_t k = 0; k < types_.size(); ++k) {
      types_[k] = pq().PQftype(res_, static_cast<int>(k));
      readable = readable && binaryReadable(types_[k]);
    }
    binary_ = !types_.empty() && pq().PQfformat(res_, 0) == 1;
    if (binary_ && !readable) {
      // The table changed under the statement: the rows again as text.
      pq().PQclear(res_);
      res_ = nullptr;
      wantBinary_ = false;
      chosen_ = false;
      if (write_) {
        rt::setError(rt::kFileDriver, "", "A result in a form not read");
        return Error;
      }
      return stepRow();
    }
    // A statement's result types stay from run to run and its rows are
    // alike, so its first rows choose the form of the runs after.
    if (!chosen_ && !binary_ && rows_ > 0) {
      chosen_ = true;
      wantBinary_ = readable && binarySmaller();
    }
  }
  if (row_ + 1 < rows_) {
    ++row_;
    return Row;
  }
  return Done;
}

}  // namespace

bool isServerLocation(const std::string& location) {
  if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0) return true;
  // The keyword form ("host=office port=5432 dbname=acme"): it opens with
  // one of the client library's keywords and '='. A file name never does
  // unless it is one of them, and such a name is written with a folder.
  static const char* const kKeywords[] = {
      "service", "host", "hostaddr", "port", "dbname", "user", "password", "passfile", "connect_timeout",
      "client_encoding", "options", "application_name", "sslmode", "sslcert", "sslkey", "sslrootcert",
      "target_session_attrs", "keepalives", "gssencmode", "require_auth", "channel_binding"};
  std::size_t i = location.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  const std::size_t eq = location.find('=', i);
  if (eq == std::string::npos) return false;
  std::size_t end = eq;
  while (end > i && (location[end - 1] == ' ' || location[end - 1] == '\t')) --end;
  const std::string word = rt::LOWER(location.substr(i, end - i));
  for (const char* k : kKeywords)
    if (word == k) return true;
  return false;
}

namespace {

// The options a location gives, as the client library itself reads it
// (every spelling it takes: blanks or tabs around '=', quoted values, a
// URI's user information and percent-encoded query); nullopt when it cannot
// read it, or cannot be loaded.
using LocationOptions = std::vector<std::pair<std::string, std::string>>;
std::optional<LocationOptions> parsedLocation(const std::string& location) {
  if (!pq().failure.empty()) return std::nullopt;
  char* err = nullptr;
  PQconninfoOption* opts = pq().PQconninfoParse(location.c_str(), &err);
  // Its words may quote the location: never passed on.
  pq().PQfreemem(err);
  if (!opts) return std::nullopt;
  LocationOptions out;
  for (const PQconninfoOption* o = opts; o->keyword; ++o)
    if (o->val) out.emplace_back(o->keyword, o->val);
  pq().PQconninfoFree(opts);
  return out;
}

// The options that hold a secret.
bool secretOption(const std::string& keyword) { return keyword == "password" || keyword == "sslpassword"; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Without the client library: whether the text, percent-decoded and in
// lower case, names a password or carries a URI's user:password.
bool looksLikePassword(const std::string& location) {
  std::string plain;
  for (std::size_t i = 0; i < location.size(); ++i) {
    const char c = location[i];
    if (c == '%' && i + 2 < location.size() && hexValue(location[i + 1]) >= 0 && hexValue(location[i + 2]) >= 0) {
      plain += static_cast<char>(hexValue(location[i + 1]) * 16 + hexValue(location[i + 2]));
      i += 2;
    } else {
      plain += c;
    }
  }
  if (rt::LOWER(plain).find("password") != std::string::npos) return true;
  const auto scheme = plain.find("://");
  if (scheme == std::string::npos) return false;
  const auto start = scheme + 3;
  const auto end = plain.find_first_of("/?", start);
  const std::string authority = plain.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const auto at = authority.rfind('@');
  return at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos;
}

}  // namespace

bool locationReadable(const std::string& location) {
  return !pq().failure.empty() || parsedLocation(location).has_value();
}

bool locationHasPassword(const std::string& location) {
  // A file's name is only looked at: a program on files never loads the
  // client library.
  if (!isServerLocation(location)) return looksLikePassword(location);
  const auto opts = parsedLocation(location);
  if (!opts) return looksLikePassword(location);
  for (const auto& [keyword, value] : *opts)
    if (secretOption(keyword) && !value.empty()) return true;
  return false;
}

std::string locationWithoutPassword(const std::string& location) {
  const auto opts = parsedLocation(location);
  if (!opts) return {};
  std::string out;
  for (const auto& [keyword, value] : *opts) {
    if (secretOption(keyword)) continue;
    out += (out.empty() ? "" : " ") + keyword + "='";
    for (char c : value) {
      if (c == '\\' || c == '\'') out += '\\';
      out += c;
    }
    out += '\'';
  }
  return out;
}

std::string serverParams(const std::string& sql, int* count) {
  std::vector<std::string> texts;
  std::vector<int> params;
  const int most = paramPieces(sql, texts, params);
  std::string out = texts[0];
  for (std::size_t k = 0; k < params.size(); ++k) out += "$" + std::to_string(params[k]) + texts[k + 1];
  if (count) *count = most;
  return out;
}

void sendTogether(std::span<Stmt* const> reads) {
  // The reads sent ahead of their steps are the snapshot's too.
  if (detail::tSnapshotWanted) detail::beginWantedSnapshot();
  std::vector<PgStmt*> batch;
  for (Stmt* s : reads) {
    auto* p = dynamic_cast<PgStmt*>(s);
    if (p && p->sendable() && (batch.empty() || &p->connection() == &batch.front()->connection())) batch.push_back(p);
  }
  // One alone gains nothing: it runs at its step as before.
  if (batch.size() < 2) return;
  PGconn* pg = batch.front()->connection().idle();
  if (pq().PQpipelineStatus(pg) != PQ_PIPELINE_OFF || !pq().PQenterPipelineMode(pg)) return;
  std::size_t sent = 0;
  while (sent < batch.size() && batch[sent]->send()) ++sent;
  trip();
  std::vector<PGresult*> res = pq().PQpipelineSync(pg) ? pipelineResults(pg, sent) : std::vector<PGresult*>(sent, nullptr);
  pq().PQexitPipelineMode(pg);
  for (std::size_t k = 0; k < sent; ++k) {
    // After a failure the server skips the rest of the batch: those run
    // alone at their step.
    if (res[k] && pq().PQresultStatus(res[k]) != PGRES_PIPELINE_ABORTED)
      batch[k]->take(res[k]);
    else
      pq().PQclear(res[k]);
  }
}

int replyLimitMs() { return gReplyLimitMs.load(); }

ServerTrips serverTrips() {
  return {gRoundTrips.load(std::memory_order_relaxed), gConnections.load(std::memory_order_relaxed)};
}

std::unique_ptr<Connection> openPgConnection(const std::string& location) {
  if (const std::string& why = pq().failure; !why.empty()) {
    rt::setError(rt::kFileDriver, "", why);
    return nullptr;
  }
  // An action one of whose waits went unanswered connects only within what
  // is left of its limit (the client library counts whole seconds, at
  // least 2), or not at all.
  std::string shorter;
  if (const auto left = silenceLeft()) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(left->first).count();
    if (seconds < 2) {
      setConnectionRefused(left->second);
      return nullptr;
    }
    const auto opts = parsedLocation(location);
    long long own = 0;
    if (opts)
      for (const auto& [keyword, value] : *opts)
        if (keyword == "connect_timeout") own = std::atoll(value.c_str());
    if (own <= 0 || own > seconds) shorter = std::to_string(seconds);
  }
  gConnections.fetch_add(1, std::memory_order_relaxed);
  // The defaults first: the location's own settings, after them, win.
  std::vector<const char*> keys, values;
  for (const auto& [key, value] : kConnectionDefaults) {
    if (std::strcmp(key, "connect_timeout") == 0 && std::getenv("PGCONNECT_TIMEOUT")) continue;
    keys.push_back(key);
    values.push_back(value);
  }
  keys.push_back("dbname");
  values.push_back(location.c_str());
  if (!shorter.empty()) {
    keys.push_back("connect_timeout");
    values.push_back(shorter.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* pg = pq().PQconnectdbParams(keys.data(), values.data(), 1);
  if (!pg || pq().PQstatus(pg) != CONNECTION_OK) {
    const std::string why = trimmed(pg ? pq().PQerrorMessage(pg) : "out of memory");
    // A server that took the connection and never answered is silent for
    // the rest of the action too.
    if (why.find("timeout expired") != std::string::npos) noteSilence(Clock::now(), why);
    setConnectionRefused(why);
    pq().PQfinish(pg);
    return nullptr;
  }
  pq().PQsetNoticeProcessor(pg, &quiet, nullptr);
  trip();
  PGresult* res = sendAndWait(pg,
                       "SET lock_timeout = '5s'; SET client_encoding = 'UTF8'; "
                       "SELECT setting FROM pg_settings WHERE name = 'statement_timeout'");
  // The server answers within its own statement limit: it is waited for
  // that long and as long again (at most half a minute more).
  if (pq().PQresultStatus(res) == PGRES_TUPLES_OK && pq().PQntuples(res) == 1) {
    const long long statement = std::atoll(pq().PQgetvalue(res, 0, 0));
    if (statement > 0)
      gReplyLimitMs = static_cast<int>(std::min<long long>(statement + std::min<long long>(statement, 30000), 1 << 30));
    else
      gReplyLimitMs = kDefaultReplyLimitMs;
  }
  pq().PQclear(res);
  return std::make_unique<PgConnection>(pg, location);
}

}  // namespace db
