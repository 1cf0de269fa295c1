#include "db/Connection.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include "db/Company.h"
#include "db/BlankKey.h"
#include "db/ConnectionLoss.h"
#include "db/DeferredWrite.h"
#include "db/FlagIndex.h"
#include "db/KeptStatement.h"
#include "db/KeyCover.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace db {

namespace {
std::atomic<std::uint64_t> gNextId{1};
// The raw pointer stays readable after the thread's destructors have run
// (static objects may close the company after them).
thread_local Connection* tConnPtr = nullptr;
thread_local unsigned tGen = 0;
struct ConnHolder {
  ~ConnHolder() {
    delete tConnPtr;
    tConnPtr = nullptr;
  }
};
thread_local ConnHolder tHolder;
struct ConnRef {
  Connection* get() const { return tConnPtr; }
  explicit operator bool() const { return tConnPtr != nullptr; }
  Connection* operator->() const { return tConnPtr; }
  void reset(Connection* c = nullptr) {
    if (c) (void)&tHolder;  // registers the holder's destructor for this thread
    delete tConnPtr;
    tConnPtr = c;
  }
  // Gives the connection up without closing it.
  void release() { tConnPtr = nullptr; }
};
ConnRef tConn;
// Connections the server closed under the thread: kept until the company
// closes, since a caller may still hold one of their statements (its steps
// fail, as the connection's would).
thread_local std::vector<std::unique_ptr<Connection>> tLostConnections;

// A transaction of the thread that a lost connection ended.
enum class LostTxn { None, Pending, Ended };
struct LostTransaction {
  LostTxn state = LostTxn::None;
  unsigned gen = 0;
  rt::ErrorState why;
};
thread_local LostTransaction tLostTxn;
// The thread's last lost connection had a transaction open, which the
// server undid (until a new connection is made or a transaction starts).
thread_local bool tLossUndid = false;

bool lostTxnHere() { return tLostTxn.state != LostTxn::None && tLostTxn.gen == Company::generation(); }

constexpr const char* kLostCode = "08006";
constexpr const char* kRefusedCode = "08001";
constexpr const char* kLostText = "Connection To The Server Lost";
}  // namespace

// Live pointer that stays readable after the thread's connection is gone.
thread_local Connection* tLiveConn = nullptr;

bool serverDialect() { return Company::server(); }

std::string quoteId(const std::string& name) {
  const bool lower = serverDialect();
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  r += '"';
  return r;
}

std::string nocaseExpr(const std::string& quotedColumn) {
  return serverDialect() ? "lower(" + quotedColumn + ")" : quotedColumn + " COLLATE NOCASE";
}

std::string nocaseEquals(const std::string& expr, const std::string& param) {
  return serverDialect() ? "lower(" + expr + ") = lower(" + param + ")" : expr + " = " + param + " COLLATE NOCASE";
}

// A server's texts must be valid UTF-8: its largest character.
const char* textCeiling() { return serverDialect() ? "\xF4\x8F\xBF\xBF" : "\xff\xff\xff\xff"; }

Connection::Connection(std::string path, bool server) : path_(std::move(path)), server_(server), id_(gNextId++) {}

Connection::~Connection() {
  if (tLiveConn == this) tLiveConn = nullptr;
  for (LiveWalk* w : live_) w->connectionGone();
}

void Connection::closeThread() {
  tConn.reset();
  tLiveConn = nullptr;
  tLostConnections.clear();
  forgetLostTransaction();
}

std::uint64_t Connection::liveId() {
  return tConn && tGen == Company::generation() ? tConn->id() : 0;
}

namespace {

// The thread's queued writes, on the connection they were queued on.
struct Deferred {
  std::uint64_t conn = 0;
  std::vector<DeferredWrite*> queued;
  bool flushing = false, doomed = false;
  rt::ErrorState doom;
};
thread_local Deferred tDeferred;

Deferred& deferredOf(const Connection& c) {
  if (tDeferred.conn != c.id()) {
    tDeferred = Deferred{};
    tDeferred.conn = c.id();
  }
  return tDeferred;
}

}  // namespace

void deferWrite(Connection& c, DeferredWrite* d) {
  Deferred& q = deferredOf(c);
  if (std::find(q.queued.begin(), q.queued.end(), d) == q.queued.end()) q.queued.push_back(d);
}

void undeferWrite(Connection& c, DeferredWrite* d) {
  Deferred& q = deferredOf(c);
  auto it = std::find(q.queued.begin(), q.queued.end(), d);
  if (it != q.queued.end()) q.queued.erase(it);
}

void flushDeferredWrites(Connection& c) {
  Deferred& q = deferredOf(c);
  if (q.flushing || q.queued.empty()) return;
  const rt::ErrorState caller = rt::saveError();
  q.flushing = true;
  // In the order first queued; each leaves the list once written.
  while (!q.queued.empty()) {
    DeferredWrite* d = q.queued.front();
    if (!d->flushDeferred(c) && !q.doomed) {
      q.doomed = true;
      q.doom = rt::saveError();
    }
    undeferWrite(c, d);
  }
  q.flushing = false;
  rt::restoreError(caller);
}

void endDeferredWrites(Connection& c) {
  Deferred& q = deferredOf(c);
  const std::vector<DeferredWrite*> all = std::move(q.queued);
  q.queued.clear();
  q.doomed = false;
  for (DeferredWrite* d : all) d->dropDeferred();
}

const rt::ErrorState* deferredWriteDoom(const Connection& c) {
  return tDeferred.conn == c.id() && tDeferred.doomed ? &tDeferred.doom : nullptr;
}

Connection* Connection::current() {
  Connection* c = currentConnectionQueued();
  if (c && !tDeferred.queued.empty() && tDeferred.conn == c->id()) flushDeferredWrites(*c);
  return c;
}

namespace {

// The thread's connection went: its walks keep their places for the next
// one, its queued writes go with the transaction the server undid, and a
// transaction open on it stays the caller's to end.
void retireLostConnection(unsigned gen) {
  Connection* old = tConn.get();
  old->quiesce();
  endDeferredWrites(*old);
  tLossUndid = old->inTransactionFlag();
  if (old->inTransactionFlag()) {
    const rt::ErrorState kept = rt::saveError();
    setConnectionLost(old->lostReason());
    tLostTxn = {LostTxn::Pending, gen, rt::saveError()};
    rt::restoreError(kept);
  }
  tLostConnections.emplace_back(old);
  tConn.release();
  tLiveConn = nullptr;
}

}  // namespace

Connection* currentConnectionQueued() {
  const unsigned gen = Company::generation();
  if (tConn && tGen == gen) {
    if (!tConn->lost()) return tConn.get();
    retireLostConnection(gen);
  }
  if (tLostTxn.state == LostTxn::Pending && tLostTxn.gen == gen) {
    // Nothing of the transaction the server undid is written on its own.
    rt::restoreError(tLostTxn.why);
    return nullptr;
  }
  tConn.reset();
  tLiveConn = nullptr;
  if (tGen != gen) tLostConnections.clear();
  const std::string path = Company::path();
  if (path.empty()) {
    rt::setError(rt::kNoFile, "", "No company is open");
    return nullptr;
  }
  std::unique_ptr<Connection> c = openConnection(path);
  if (!c) return nullptr;
  c->setCompanyGeneration(gen);
  tLossUndid = false;
  tConn.reset(c.release());
  tGen = gen;
  tLiveConn = tConn.get();
  return tConn.get();
}

Connection* connectionLookedAt() {
  if (tConn && tGen == Company::generation()) tConn->probe();
  return Connection::current();
}

void keepConnection(std::unique_ptr<Connection> c) {
  tConn.reset();
  tLiveConn = nullptr;
  tLostConnections.clear();
  forgetLostTransaction();
  c->setCompanyGeneration(Company::generation());
  tConn.reset(c.release());
  tGen = Company::generation();
  tLiveConn = tConn.get();
}

namespace {
// The losses the thread met, and the last one.
thread_local std::uint64_t tLosses = 0;
thread_local rt::ErrorState tLastLoss;
void noteLoss() {
  ++tLosses;
  tLastLoss = rt::saveError();
}
}  // namespace

void setConnectionLost(std::string_view reason) {
  // The client library's first line says it; the rest guesses at the cause.
  reason = reason.substr(0, reason.find('\n'));
  rt::setErrorText(rt::kFileDriver, kLostText, kLostCode,
                   "the connection to the company's server was lost" +
                       (reason.empty() ? std::string() : " (" + std::string(reason) + ")"));
  noteLoss();
}

void setConnectionRefused(std::string_view reason) {
  rt::setErrorText(rt::kFileDriver, kLostText, kRefusedCode, reason);
  noteLoss();
}

std::uint64_t connectionLosses() { return tLosses; }

bool endLostTransaction(bool commit) {
  if (!lostTxnHere()) return false;
  if (commit && tLostTxn.state == LostTxn::Ended) return false;
  rt::restoreError(tLostTxn.why);
  tLostTxn.state = commit ? LostTxn::Ended : LostTxn::None;
  return true;
}

bool lostTransactionPending() { return tLostTxn.state == LostTxn::Pending && lostTxnHere(); }

void forgetLostTransaction() {
  tLostTxn = {};
  tLossUndid = false;
}

bool connectionLost() {
  if (rt::ERRORCODE() != rt::kFileDriver) return false;
  const std::string code = rt::FILEERRORCODE();
  return code == kLostCode || code == kRefusedCode;
}

std::string connectionLostText(std::string_view doing, LostWork work) {
  const bool refused = tLastLoss.fileCode == kRefusedCode;
  std::string t = "The connection to the company's server was lost while " + std::string(doing) + ".";
  if (work == LostWork::Read) {
    t += "  What was read is incomplete, so nothing was made from it.";
  } else if (refused || work == LostWork::Start) {
    t += "  Nothing was saved.";
  } else if (tConn && tConn->lost() ? tConn->inTransactionFlag() : tLossUndid) {
    t += "  Nothing of the change was saved: the server undid all of it.";
  } else {
    t += "  It may not have been saved: look at it again once the server is back.";
  }
  if (refused) {
    std::string why = tLastLoss.fileText;
    if (const auto nl = why.find('\n'); nl != std::string::npos) why.resize(nl);
    t += "|The server cannot be reached yet" + (why.empty() ? std::string() : " (" + why + ")") + ".";
  }
  return t + "||The program connects to the server again at your next step; try again once the server is back.";
}

bool Connection::inTransaction() {
  if (inTxn_ && autocommit()) {
    inTxn_ = false;
    endedBySqlite_ = true;
    endDeferredWrites(*this);  // undone with the rest
  }
  return inTxn_;
}

void Connection::setErrorFrom(int rc) { rt::setError(rt::kFileDriver, std::to_string(rc), "driver error"); }

bool Connection::eachRow(const std::string& columns, const std::string& from, const std::function<void(Row&)>& visit) {
  KeptStatement kept(*this, "SELECT " + columns + " " + from);
  Stmt* st = kept.get();
  if (!st) return false;
  int rc;
  while ((rc = st->step()) == Stmt::Row) visit(*st);
  if (rc == Stmt::Done) rt::clearError();
  return rc == Stmt::Done;
}

void Connection::addLive(LiveWalk* w) { live_.push_back(w); }

void Connection::removeLive(LiveWalk* w) {
  auto it = std::find(live_.begin(), live_.end(), w);
  if (it != live_.end()) {
    *it = live_.back();
    live_.pop_back();
  }
}

void Connection::quiesce() {
  while (!live_.empty()) live_.back()->park();
  // A write, a transaction or the latest reads: a read snapshot ends first.
  detail::parkSnapshot(*this);
}

std::string zeroLiteral(const FieldMeta& f) {
  if (f.ops->affinity == 'T') return "''";
  if (f.ops->affinity != 'B' || !serverDialect()) return "0";
  // A server keeps wide decimals as their 16 ordered bytes only.
  return f.kind == FieldKind::BLOB ? "'\\x'::bytea" : "'\\x80000000000000000000000000000000'::bytea";
}

std::string indexSql(const TableMeta& meta, const std::string& table, const KeyMeta& k) {
  std::string s = "CREATE ";
  if (k.unique()) s += "UNIQUE ";
  s += "INDEX " + quoteId(table + "_" + k.name) + " ON " + quoteId(table) + " (";
  for (std::size_t i = 0; i < k.comps.size(); ++i) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(k.comps[i].field)];
    if (i) s += ", ";
    s += k.nocase() && f.isText() ? nocaseExpr(quoteId(f.column(0))) : quoteId(f.column(0));
    if (k.comps[i].desc) s += " DESC";
  }
  // Reads order equal keys by row id: the file's indexes end with it unasked,
  // a server's must say so or it sorts them on every read.
  if (!k.unique() && serverDialect()) s += ", rowid";
  s += ")" + keyHeldColumns(meta, table, k);
  if (const std::string blank = blankKeyExcluded(meta, k); !blank.empty()) s += " WHERE " + blank;
  return s;
}

namespace {
// Every index the table should have: its keys' and its flag indexes.
struct WantedIndex {
  std::string name, sql;
  const KeyMeta* key;  // null for a flag index
};
std::vector<WantedIndex> wantedIndexes(const TableMeta& meta, const std::string& table) {
  std::vector<WantedIndex> out;
  for (const auto& k : meta.keys())
    if (!k.comps.empty()) out.push_back({table + "_" + k.name, indexSql(meta, table, k), &k});
  for (auto& x : flagIndexSql(meta, table)) out.push_back({std::move(x.name), std::move(x.sql), nullptr});
  for (auto& x : heldKeyIndexes(meta, table)) out.push_back({std::move(x.name), std::move(x.sql), nullptr});
  return out;
}
}  // namespace

// Whether the table has every declared column and index as declared (read only).
bool Connection::schemaCurrent(const TableMeta& meta, const std::string& table) {
  const auto have = columnsOf(table);
  if (!have.count("TLY_VER")) return false;
  for (const auto& f : meta.fields())
    for (int i = 0; i < f.dim; ++i)
      if (!have.count(rt::UPPER(f.column(i)))) return false;
  for (const auto& x : wantedIndexes(meta, table)) {
    const auto stored = storedIndexSql(x.name);
    if (!stored || *stored != x.sql) return false;
  }
  return true;
}

std::string Connection::newTableSql(const TableMeta& meta, const std::string& table) {
  std::string s = createTableSql(meta, table) + ";\n";
  for (const auto& x : wantedIndexes(meta, table)) {
    s += x.sql + ";\n";
    if (server_) {
      std::string lit = "'";
      for (char ch : x.sql) lit += ch == '\'' ? std::string("''") : std::string(1, ch);
      lit += "'";
      s += "INSERT INTO tly_keys (name, def) VALUES (lower('" + x.name + "'), " + lit + ");\n";
    }
  }
  return s;
}

// Statistics are a help to the server's plans, never a condition: a refusal
// (another station analysing it, a role that does not own it) is passed over.
void Connection::analyseQuietly(const std::string& table, bool inTxn) {
  const rt::ErrorState e = rt::saveError();
  if (!inTxn) {
    exec("ANALYZE " + quoteId(table));
  } else if (exec("SAVEPOINT tly_analyse")) {
    if (!exec("ANALYZE " + quoteId(table))) exec("ROLLBACK TO SAVEPOINT tly_analyse");
    exec("RELEASE SAVEPOINT tly_analyse");
  }
  rt::restoreError(e);
}

bool Connection::ensureTable(const TableMeta& meta, const std::string& table, bool create) {
  const std::string upper = rt::UPPER(table);
  if (ensured_.count(upper)) return true;
  const bool exists = tableExists(table);
  if (!exists && !create) {
    rt::setError(rt::kNoFile);
    return false;
  }
  if (exists && schemaCurrent(meta, table)) {
    ensured_.insert(upper);
    return true;
  }
  // Schema work under the schema lock so two stations do not race on it; in
  // the caller's transaction, a savepoint keeps a failure from undoing it.
  const bool ownTxn = !inTxn_;
  if (ownTxn) detail::parkSnapshot(*this);
  if (ownTxn ? !lockSchema() : !exec("SAVEPOINT tly_schema")) return false;
  if (!ownTxn && server_ && !exec("SELECT pg_advisory_xact_lock(7403, hashtext(current_schema()))")) return false;
  bool ok = true;
  // Indexes made on rows already there: the server plans with no statistics
  // for them (nor for the columns they hold) until the table is analysed.
  bool analyse = false;
  if (!tableExists(table)) {
    ok = exec(createTableSql(meta, table));
  } else {
    analyse = server_;
    // Columns the declaration gained since the company was made.
    const auto have = columnsOf(table);
    if (!have.count("TLY_VER")) ok = exec(addColumnSql(table, "tly_ver", nullptr));
    for (const auto& f : meta.fields())
      for (int i = 0; ok && i < f.dim; ++i)
        if (!have.count(rt::UPPER(f.column(i)))) ok = exec(addColumnSql(table, f.column(i), &f));
  }
  bool remade = false;
  for (const auto& x : wantedIndexes(meta, table)) {
    if (!ok) break;
    const auto stored = storedIndexSql(x.name);
    if (stored && *stored == x.sql) continue;
    if (stored) ok = exec("DROP INDEX IF EXISTS " + quoteId(x.name));
    if (ok) ok = exec(x.sql);
    if (ok) ok = noteIndex(x.name, x.sql);
    if (ok) remade = true;
    if (!ok && x.key && rt::ERRORCODE() == rt::kDuplicateKey) {
      // Existing rows break a key declared unique: the keys need rebuilding.
      rt::setError(rt::kInvalidRecord, "", "duplicate rows for key " + x.key->name);
    }
  }
  // Inside the caller's transaction a failure must not end it.
  if (ok && analyse && remade && !ownTxn) analyseQuietly(table, true);
  if (ownTxn) {
    if (ok) {
      ok = exec("COMMIT");
      // After the commit: the schema lock is not held while it samples.
      if (ok && analyse && remade) analyseQuietly(table, false);
    } else {
      const rt::ErrorState e = rt::saveError();
      exec("ROLLBACK");
      rt::restoreError(e);
    }
  } else {
    const rt::ErrorState e = rt::saveError();
    if (!ok) exec("ROLLBACK TO SAVEPOINT tly_schema");
    exec("RELEASE SAVEPOINT tly_schema");
    rt::restoreError(e);
  }
  if (ok) ensured_.insert(upper);
  return ok;
}

}  // namespace db

#include "db/PgDriver.h"
#include "db/SqliteDriver.h"

namespace db {
std::unique_ptr<Connection> openConnection(const std::string& location) {
  return isServerLocation(location) ? openPgConnection(location) : openSqliteConnection(location);
}
}  // namespace db
