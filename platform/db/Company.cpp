#include "db/Company.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "db/Connection.h"
#include "db/FileDecl.h"
#include "db/PgDriver.h"
#include "db/SqliteDriver.h"
#include "rt/Errors.h"

namespace db {

namespace {

// "TLYC" in the database header marks a company file.
constexpr int kApplicationId = 0x544C5943;

struct State {
  std::mutex mu;
  std::string path;
  std::string message;
};
State& state() {
  static State s;
  return s;
}
std::atomic<unsigned> gGeneration{1};
std::atomic<bool> gCreateMissing{true};
std::atomic<bool> gServer{false};

bool fail(int code, const std::string& message, const std::string& driverCode = "", const std::string& driverText = "") {
  rt::setError(code, driverCode, driverText.empty() ? message : driverText);
  std::lock_guard<std::mutex> lock(state().mu);
  state().message = message;
  return false;
}

// The marker row that makes a server database a company.
constexpr const char* kMarker = "TLYC";

bool serverFail(int code, const std::string& message) {
  const rt::ErrorState e = rt::saveError();
  return fail(code, message, e.fileCode, e.fileText.empty() ? message : e.fileText);
}

// What a server location holds: -1 unreachable (error set), 0 no company,
// 1 a company, 2 other data (not ours).
int serverHolds(Connection& c) {
  auto st = c.prepareOnce(
      "SELECT (SELECT count(*) FROM pg_tables WHERE schemaname = current_schema()), "
      "to_regclass('tly_company') IS NOT NULL");
  if (!st || st->step() != Stmt::Row) return -1;
  const std::int64_t tables = st->int64At(0);
  const bool marked = st->int64At(1) != 0;
  st->reset();
  if (!marked) return tables == 0 ? 0 : 2;
  auto m = c.prepareOnce("SELECT marker FROM tly_company");
  if (!m) return -1;
  const int rc = m->step();
  if (rc == Stmt::Error) return -1;
  return rc == Stmt::Row && m->textAt(0) == kMarker ? 1 : 2;
}

std::string shown(const std::string& path) { return Company::shownName(path); }

std::unique_ptr<Connection> reachServer(const std::string& location) {
  if (locationHasPassword(location)) {
    fail(rt::kAccessDenied,
         "The company location must not hold a password: put it in the password file (~/.pgpass) or the "
         "environment (PGPASSWORD) of this station's user.");
    return nullptr;
  }
  if (!locationReadable(location)) {
    // The client library's words would quote the location.
    fail(rt::kInvalidFileName,
         "The company location cannot be read as a server's: write it as postgresql://server/database or as "
         "keywords (host=server dbname=database).");
    return nullptr;
  }
  auto c = openPgConnection(location);
  if (!c) serverFail(rt::kFileDriver, "The company database " + shown(location) + " cannot be reached (" + rt::FILEERROR() + ").");
  return c;
}

bool checkServer(const std::string& location) {
  auto c = reachServer(location);
  if (!c) return false;
  const int holds = serverHolds(*c);
  if (holds == 1) return true;
  if (holds < 0) return serverFail(rt::kFileDriver, "The company database " + shown(location) + " cannot be read (" + rt::FILEERROR() + ").");
  return fail(rt::kInvalidData, "The database " + shown(location) + " does not hold a company.");
}


std::string sqliteMessage(sqlite3* db, int rc) {
  return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// A company writes its file and, beside it, its journal and shared-memory
// files: when this user may not, say which of the two is read-only. Empty
// when both are writable (what stopped the database is then its own
// business).
std::string readOnlyReason(const std::string& path) {
  auto readOnly = [](const std::string& p) {
    return ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
  };
  if (readOnly(path)) return "The company file " + shown(path) + " is read-only for this user: it can be read, not changed.";
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  if (readOnly(folder))
    return "The folder " + shown(folder) + " of the company file " + shown(path) +
           " is read-only for this user: the company keeps its working files beside its file there.";
  return {};
}

// What the file says of itself before a database is opened on it: a
// regular file whose header marks a company.
bool checkHeader(const std::string& path) {
  // Only a regular file can be a company: a folder, a pipe (which would
  // block the read below) or a device is refused by what it is.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    if (e == ENOENT) return fail(rt::kNoFile, "The company file " + shown(path) + " was not found.");
    return fail(e == EACCES ? rt::kAccessDenied : rt::kNoFile,
                "The company file " + shown(path) + " cannot be reached (" + std::strerror(e) + ").");
  }
  if (S_ISDIR(st.st_mode)) return fail(rt::kInvalidData, "The name " + shown(path) + " is a folder, not a company file.");
  if (!S_ISREG(st.st_mode)) return fail(rt::kInvalidData, "The name " + shown(path) + " is not a company file.");
  unsigned char head[100] = {};
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n < sizeof head || std::memcmp(head, "SQLite format 3", 16) != 0)
      return fail(rt::kInvalidData, "The file " + shown(path) + " is not a company database.");
  } else {
    return fail(rt::kAccessDenied, "The company file " + shown(path) + " cannot be read (" + std::strerror(errno) + ").");
  }
  const int app = (head[68] << 24) | (head[69] << 16) | (head[70] << 8) | head[71];
  if (app != kApplicationId) return fail(rt::kInvalidData, "The file " + shown(path) + " is not a company database.");
  return true;
}

// A company file as this program left it at a clean close: the file's
// identity, size and modification and change times, kept beside it in
// "<file>-checked". A file that matches it and has no log beside it is byte
// for byte the file this program last wrote and closed, checked when it was
// opened; any write, copy, restore or replacement since changes the times
// (the change time cannot be set back) and the next open checks every page
// again, as it does after a crash (the log is left beside the file).
std::string closedStampPath(const std::string& path) { return path + "-checked"; }

std::string fileStamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  char text[200];
  std::snprintf(text, sizeof text, "%llu %llu %lld %lld.%09ld %lld.%09ld\n", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec, static_cast<long long>(st.st_ctim.tv_sec),
                st.st_ctim.tv_nsec);
  return text;
}

bool logBeside(const std::string& path) {
  struct stat st;
  return ::stat((path + "-wal").c_str(), &st) == 0 || ::stat((path + "-journal").c_str(), &st) == 0;
}

bool asClosedCleanly(const std::string& path) {
  if (logBeside(path)) return false;
  const std::string now = fileStamp(path);
  if (now.empty()) return false;
  char saved[200] = {};
  std::size_t n = 0;
  if (FILE* f = std::fopen(closedStampPath(path).c_str(), "rb")) {
    n = std::fread(saved, 1, sizeof saved - 1, f);
    std::fclose(f);
  }
  return n == now.size() && now.compare(0, n, saved, n) == 0;
}

// After this program's last connection to the file closed: the stamp when
// the log was folded in and removed, else none (a stamp left from before
// would not match anyway).
void noteClosed(const std::string& path) {
  const std::string stamp = logBeside(path) ? std::string() : fileStamp(path);
  const std::string at = closedStampPath(path);
  if (stamp.empty()) {
    std::remove(at.c_str());
    return;
  }
  if (FILE* f = std::fopen(at.c_str(), "wb")) {
    const bool whole = std::fwrite(stamp.data(), 1, stamp.size(), f) == stamp.size();
    if (std::fclose(f) != 0 || !whole) std::remove(at.c_str());
  }
}

std::atomic<bool> gCheckedPages{false};

// The database's own check at `level` on `db`, which the open that gave
// `rc` made; the caller closes it.
bool checkOn(sqlite3* db, int rc, const std::string& path, int level) {
  std::string finding;  // what a check found wrong, in its own words
  if (rc == SQLITE_OK) {
    // Another station writing meanwhile holds its locks for a moment.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    const char* sql = level == 2 ? "PRAGMA integrity_check(1)" : level == 1 ? "PRAGMA quick_check(1)" : "SELECT 'ok' FROM (SELECT count(*) FROM sqlite_master)";
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::string res = t ? t : "";
        rc = res == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        if (rc != SQLITE_OK) finding = res.empty() ? "the check failed" : res;
      }
      sqlite3_finalize(st);
    }
  }
  if (rc != SQLITE_OK) {
    const std::string msg = finding.empty() ? sqliteMessage(db, rc) : finding;
    const int primary = rc & 0xff;
    // A file that cannot be opened or read where it lies (a read-only
    // folder, a lock) is not damaged: say what stopped us.
    if (finding.empty() && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
                            primary == SQLITE_IOERR))
      if (const std::string why = readOnlyReason(path); !why.empty())
        return fail(rt::kAccessDenied, why, std::to_string(rc), msg);
    if (finding.empty() && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
                            primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR))
      return fail(primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? rt::kFileLocked : rt::kAccessDenied,
                  "The company file " + shown(path) + " cannot be opened where it is (" + msg + ").", std::to_string(rc),
                  msg);
    return fail(rt::kFileDriver, "The company file " + shown(path) + " is damaged (" + msg + ").", std::to_string(rc), msg);
  }
  return true;
}

// Header and schema check, read-only: nothing is written to a file that is
// not a company database.
// level 0: header and schema; 1: quick check; 2: full integrity check.
bool check(const std::string& path, int level) {
  if (!checkHeader(path)) return false;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const bool ok = checkOn(db, rc, path, level);
  sqlite3_close_v2(db);
  return ok;
}

}  // namespace

std::string Company::shownName(const std::string& path) {
  // A location holding a password is never shown, whatever else is wrong
  // with it, nor one whose options cannot be read (where one might be).
  if (locationHasPassword(path)) return "(a location holding a password)";
  if (isServerLocation(path) && !locationReadable(path)) return "(a server location that cannot be read)";
  return path.size() <= 200 ? path : path.substr(0, 120) + "..." + path.substr(path.size() - 60);
}

unsigned Company::generation() { return gGeneration.load(); }
bool Company::server() { return gServer.load(); }
bool Company::isServer(const std::string& location) { return isServerLocation(location); }
void Company::setCreateMissing(bool on) { gCreateMissing = on; }
bool Company::createMissing() { return gCreateMissing; }

std::string Company::path() {
  std::lock_guard<std::mutex> lock(state().mu);
  return state().path;
}

std::string Company::message() {
  std::lock_guard<std::mutex> lock(state().mu);
  return state().message;
}

bool Company::create(const std::string& path) {
  if (isServerLocation(path)) {
    {
      auto c = reachServer(path);
      if (!c) return false;
      const int holds = serverHolds(*c);
      if (holds < 0) return serverFail(rt::kFileDriver, "The company database " + shown(path) + " cannot be read (" + rt::FILEERROR() + ").");
      if (holds == 1) return fail(rt::kAccessDenied, "The database " + shown(path) + " already holds a company.");
      if (holds == 2) return fail(rt::kAccessDenied, "The database " + shown(path) + " already holds other tables; a company needs an empty one.");
      if (!c->exec("BEGIN; CREATE TABLE tly_company (marker TEXT NOT NULL);"
                   "CREATE TABLE tly_keys (name TEXT PRIMARY KEY, def TEXT NOT NULL);"
                   "INSERT INTO tly_company VALUES ('" + std::string(kMarker) + "'); COMMIT"))
        return serverFail(rt::kFileDriver, "The company database " + shown(path) + " cannot be created (" + rt::FILEERROR() + ").");
    }
    return createTables(path);
  }
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return fail(rt::kAccessDenied, "The company file " + shown(path) + " already exists.");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string msg = sqliteMessage(db, rc);
    sqlite3_close_v2(db);
    if (const std::string why = readOnlyReason(path); !why.empty())
      return fail(rt::kAccessDenied, why, std::to_string(rc), msg);
    return fail(rt::kFileDriver, "The company file " + shown(path) + " cannot be created (" + msg + ").", std::to_string(rc), msg);
  }
  const std::string pragmas =
      "PRAGMA journal_mode=WAL; PRAGMA application_id=" + std::to_string(kApplicationId) + ";";
  rc = sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) return fail(rt::kFileDriver, "The company file " + shown(path) + " cannot be created.", std::to_string(rc));
  return createTables(path);
}

// Every declared table, through a connection of this thread.
bool Company::createTables(const std::string& path) {
  if (!open(path)) return false;
  Connection* c = Connection::current();
  if (!c) return false;
  std::set<std::string> done;
  c->lockSchema();
  c->setInTransaction(true);
  bool ok = true;
  if (c->server()) {
    // A new server company: its tables in one round trip.
    std::string sql;
    for (const FileDecl* d : allFiles())
      if (d->table && done.insert(d->table).second) sql += c->newTableSql(d->meta(), d->table);
    ok = c->exec(sql);
  }
  for (const FileDecl* d : allFiles()) {
    if (!ok || c->server()) break;
    if (!d->table || !done.insert(d->table).second) continue;
    if (!c->ensureTable(d->meta(), d->table, true)) {
      ok = false;
      break;
    }
  }
  c->setInTransaction(false);
  if (ok) {
    ok = c->exec("COMMIT");
  } else {
    const rt::ErrorState e = rt::saveError();
    c->exec("ROLLBACK");
    rt::restoreError(e);
  }
  if (!ok) {
    // the database's own words say what stopped it (a right, a name taken)
    const rt::ErrorState e = rt::saveError();
    const std::string why = e.fileText.empty() ? "" : " (" + e.fileText + ")";
    return fail(e.code, "The company " + shownName(path) + " cannot be created" + why + ".", e.fileCode, e.fileText);
  }
  rt::clearError();
  return true;
}

bool Company::open(const std::string& path) {
  if (isServerLocation(path)) {
    if (!checkServer(path)) return false;
    {
      std::lock_guard<std::mutex> lock(state().mu);
      state().path = path;
      state().message.clear();
    }
    gServer = true;
    ++gGeneration;
    rt::clearError();
    return true;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!checkHeader(path)) return false;
  // Every page is checked unless the file is large (verify() checks
  // everything) or exactly as this program closed it (its pages were
  // checked when it was opened; nothing has touched it since): told before
  // a connection opens on it.
  const bool pages = (ec || size < (256u << 20)) && !asClosedCleanly(path);
  gCheckedPages = pages;
  // The file is checked on the connection this thread then keeps: its
  // schema is read once. Opening it is harmless now that its header says it
  // is a company; nothing is written before the check passes.
  std::unique_ptr<Connection> conn = openSqliteConnection(path);
  sqlite3* db = conn ? conn->handle() : nullptr;
  if (!checkOn(db, db ? SQLITE_OK : SQLITE_CANTOPEN, path, pages ? 1 : 0)) return false;
  int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // SQLite opens a file it may not write read-only without a word; the
  // first save would fail. A company is opened to be worked in.
  const bool readOnly = rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1;
  const std::string msg = rc == SQLITE_OK ? "" : sqliteMessage(db, rc);
  if (rc != SQLITE_OK || readOnly) {
    conn.reset();
    if (const std::string why = readOnlyReason(path); !why.empty())
      return fail(rt::kAccessDenied, why, std::to_string(rc), msg.empty() ? why : msg);
  }
  if (readOnly)
    return fail(rt::kAccessDenied, "The company file " + shown(path) + " can only be read here.");
  if (rc != SQLITE_OK)
    return fail(rc == SQLITE_READONLY ? rt::kAccessDenied : rt::kFileDriver,
                "The company file " + shown(path) + " cannot be opened (" + msg + ").", std::to_string(rc), msg);
  {
    std::lock_guard<std::mutex> lock(state().mu);
    state().path = path;
    state().message.clear();
  }
  gServer = false;
  ++gGeneration;
  keepConnection(std::move(conn));
  rt::clearError();
  return true;
}

bool Company::openOrCreate(const std::string& path) {
  if (isServerLocation(path)) {
    auto c = reachServer(path);
    if (!c) return false;
    const int holds = serverHolds(*c);
    c.reset();
    return holds == 0 ? create(path) : open(path);
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return create(path);
  return open(path);
}

void Company::close() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(state().mu);
    path.swap(state().path);
  }
  const bool file = !path.empty() && !gServer;
  gServer = false;
  ++gGeneration;
  Connection::closeThread();
  if (file) noteClosed(path);
}

bool Company::lastOpenCheckedPages() { return gCheckedPages; }

bool Company::backupFile(const std::string& target, std::string& message) {
  Connection* conn = Connection::current();
  if (!conn || !conn->handle()) {
    message = "no company file is open.";
    return false;
  }
  sqlite3* out = nullptr;
  if (sqlite3_open_v2(target.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr) !=
      SQLITE_OK) {
    message = out ? sqlite3_errmsg(out) : "cannot open the backup file";
    sqlite3_close(out);
    return false;
  }
  sqlite3_backup* b = sqlite3_backup_init(out, "main", conn->handle(), "main");
  const int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(out);
  if (b) sqlite3_backup_finish(b);
  message = sqlite3_errmsg(out);
  sqlite3_close(out);
  if (rc != SQLITE_DONE) {
    std::error_code ec;
    std::filesystem::remove(target, ec);
    return false;
  }
  message.clear();
  return true;
}

bool Company::settleFile(const std::string& path, std::string& message) {
  sqlite3* db = nullptr;
  const bool done = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!done) message = sqliteMessage(db, SQLITE_ERROR);
  sqlite3_close_v2(db);
  return done;
}

bool Company::verify(const std::string& path, std::string& message) {
  const bool ok = isServerLocation(path) ? checkServer(path) : check(path, 2);
  message = ok ? std::string() : Company::message();
  return ok;
}

}  // namespace db
