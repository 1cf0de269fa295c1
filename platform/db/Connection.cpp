#include "db/Connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include "db/Company.h"
#include "db/File.h"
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
};
ConnRef tConn;
}  // namespace

// Live pointer that stays readable after the thread's connection is gone.
thread_local Connection* tLiveConn = nullptr;

std::string quoteId(const std::string& name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  r += '"';
  return r;
}

Connection::Connection(sqlite3* db, std::string path) : db_(db), path_(std::move(path)), id_(gNextId++) {}

Connection::~Connection() {
  if (tLiveConn == this) tLiveConn = nullptr;
  for (File* f : live_) f->live_ = false, f->cursor_ = nullptr;
  for (sqlite3_stmt* s : stmts_) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

void Connection::closeThread() {
  tConn.reset();
  tLiveConn = nullptr;
}

std::uint64_t Connection::liveId() {
  return tConn && tGen == Company::generation() ? tConn->id() : 0;
}

Connection* Connection::current() {
  const unsigned gen = Company::generation();
  if (tConn && tGen == gen) return tConn.get();
  tConn.reset();
  tLiveConn = nullptr;
  const std::string path = Company::path();
  if (path.empty()) {
    rt::setError(rt::kNoFile, "", "No company is open");
    return nullptr;
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    rt::setError(rt::kFileDriver, std::to_string(rc), db ? sqlite3_errmsg(db) : "cannot open");
    if (db) sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;", nullptr, nullptr, nullptr);
  tConn.reset(new Connection(db, path));
  tGen = gen;
  tLiveConn = tConn.get();
  return tConn.get();
}

sqlite3_stmt* Connection::prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  if (rc != SQLITE_OK) {
    setErrorFrom(rc);
    return nullptr;
  }
  stmts_.push_back(st);
  return st;
}

bool Connection::exec(const std::string& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (err) sqlite3_free(err);
  if (rc != SQLITE_OK) {
    setErrorFrom(rc);
    return false;
  }
  return true;
}

bool Connection::inTransaction() {
  if (inTxn_ && sqlite3_get_autocommit(db_)) {
    inTxn_ = false;
    endedBySqlite_ = true;
  }
  return inTxn_;
}

void Connection::setErrorFrom(int rc) {
  const int prim = rc & 0xff;
  const std::string code = std::to_string(rc);
  const char* msg = sqlite3_errmsg(db_);
  if (prim == SQLITE_CONSTRAINT) {
    rt::setError(rt::kDuplicateKey, code, msg);
  } else if (prim == SQLITE_BUSY || prim == SQLITE_LOCKED) {
    rt::setError(rt::kFileLocked, code, msg);
  } else if (prim == SQLITE_READONLY || prim == SQLITE_PERM) {
    rt::setError(rt::kAccessDenied, code, msg);
  } else {
    rt::setError(rt::kFileDriver, code, msg);
  }
}

void Connection::addLive(File* f) { live_.push_back(f); }

void Connection::removeLive(File* f) {
  auto it = std::find(live_.begin(), live_.end(), f);
  if (it != live_.end()) {
    *it = live_.back();
    live_.pop_back();
  }
}

void Connection::quiesce() {
  while (!live_.empty()) live_.back()->park();
}

bool Connection::tableExists(const std::string& table) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  const bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return found;
}

namespace {

const char* sqlType(const FieldMeta& f) {
  switch (f.ops->affinity) {
    case 'T': return "TEXT NOT NULL DEFAULT ''";
    case 'I': return "INTEGER NOT NULL DEFAULT 0";
    case 'R': return "REAL NOT NULL DEFAULT 0";
    default: return f.kind == FieldKind::BLOB ? "BLOB NOT NULL DEFAULT x''" : "BLOB NOT NULL DEFAULT 0";
  }
}

std::string indexSql(const TableMeta& meta, const std::string& table, const KeyMeta& k) {
  std::string s = "CREATE ";
  if (k.unique()) s += "UNIQUE ";
  s += "INDEX " + quoteId(table + "_" + k.name) + " ON " + quoteId(table) + " (";
  for (std::size_t i = 0; i < k.comps.size(); ++i) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(k.comps[i].field)];
    if (i) s += ", ";
    s += quoteId(f.column(0));
    if (k.nocase() && f.isText()) s += " COLLATE NOCASE";
    if (k.comps[i].desc) s += " DESC";
  }
  s += ")";
  if (k.opt() && !k.comps.empty()) {
    s += " WHERE NOT (";
    for (std::size_t i = 0; i < k.comps.size(); ++i) {
      const FieldMeta& f = meta.fields()[static_cast<std::size_t>(k.comps[i].field)];
      if (i) s += " AND ";
      s += quoteId(f.column(0)) + (f.ops->affinity == 'T' ? " = ''" : " = 0");
    }
    s += ")";
  }
  return s;
}

// Column names of the table, upper-cased.
std::unordered_set<std::string> columnsOf(sqlite3* db, const std::string& table) {
  std::unordered_set<std::string> have;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("PRAGMA table_info(" + quoteId(table) + ")").c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) have.insert(rt::UPPER(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
  sqlite3_finalize(st);
  return have;
}

// The stored CREATE INDEX text; nullopt when there is no such index.
std::optional<std::string> storedIndexSql(sqlite3* db, const std::string& iname) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type='index' AND name=?1", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, iname.c_str(), -1, SQLITE_TRANSIENT);
  std::optional<std::string> sql;
  if (sqlite3_step(st) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(st, 0);
    sql = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_finalize(st);
  return sql;
}

}  // namespace

// Whether the table has every declared column and key as declared (read only).
bool Connection::schemaCurrent(const TableMeta& meta, const std::string& table) {
  const auto have = columnsOf(db_, table);
  if (!have.count("TLY_VER")) return false;
  for (const auto& f : meta.fields())
    for (int i = 0; i < f.dim; ++i)
      if (!have.count(rt::UPPER(f.column(i)))) return false;
  for (const auto& k : meta.keys()) {
    if (k.comps.empty()) continue;
    const auto stored = storedIndexSql(db_, table + "_" + k.name);
    if (!stored || *stored != indexSql(meta, table, k)) return false;
  }
  return true;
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
  // Schema work under the write lock so two threads do not race on it.
  const bool ownTxn = !inTxn_;
  if (ownTxn && !exec("BEGIN IMMEDIATE")) return false;
  bool ok = true;
  if (!tableExists(table)) {
    std::string s = "CREATE TABLE " + quoteId(table) + " (tly_ver INTEGER NOT NULL DEFAULT 0";
    for (const auto& f : meta.fields())
      for (int i = 0; i < f.dim; ++i) s += ", " + quoteId(f.column(i)) + " " + sqlType(f);
    s += ")";
    ok = exec(s);
  } else {
    // Columns the declaration gained since the file was made.
    const auto have = columnsOf(db_, table);
    if (!have.count("TLY_VER")) ok = exec("ALTER TABLE " + quoteId(table) + " ADD COLUMN tly_ver INTEGER NOT NULL DEFAULT 0");
    for (const auto& f : meta.fields())
      for (int i = 0; ok && i < f.dim; ++i)
        if (!have.count(rt::UPPER(f.column(i)))) ok = exec("ALTER TABLE " + quoteId(table) + " ADD COLUMN " + quoteId(f.column(i)) + " " + sqlType(f));
  }
  for (const auto& k : meta.keys()) {
    if (!ok) break;
    if (k.comps.empty()) continue;
    const std::string want = indexSql(meta, table, k);
    const std::string iname = table + "_" + k.name;
    const auto stored = storedIndexSql(db_, iname);
    if (stored && *stored == want) continue;
    if (stored) ok = exec("DROP INDEX " + quoteId(iname));
    if (ok) ok = exec(want);
    if (!ok && rt::ERRORCODE() == rt::kDuplicateKey) {
      // Existing rows break a key declared unique: the keys need rebuilding.
      rt::setError(rt::kInvalidRecord, "", "duplicate rows for key " + k.name);
    }
  }
  if (ownTxn) {
    if (ok) {
      ok = exec("COMMIT");
    } else {
      const rt::ErrorState e = rt::saveError();
      exec("ROLLBACK");
      rt::restoreError(e);
    }
  }
  if (ok) ensured_.insert(upper);
  return ok;
}

}  // namespace db
