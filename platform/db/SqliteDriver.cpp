// The embedded company file: one SQLite database.
#include <sqlite3.h>

#include <exception>

#include "db/Connection.h"
#include "db/KeptStatement.h"
#include "db/SqliteDriver.h"
#include "db/TableMeta.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace db {

namespace {

// Counting every allocation takes a process-wide mutex, and nothing here
// reads the counts. SQLite takes the setting only before its first use,
// which library load comes before.
[[maybe_unused]] const bool kNoAllocationCounts = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

class SqliteStmt final : public Stmt {
 public:
  SqliteStmt(sqlite3_stmt* st, sqlite3* db) : st_(st), db_(db) {}
  ~SqliteStmt() override { sqlite3_finalize(st_); }
  void bindInt64(int i, std::int64_t v) override { sqlite3_bind_int64(st_, i, v); }
  void bindDouble(int i, double v) override { sqlite3_bind_double(st_, i, v); }
  void bindText(int i, const char* p, std::size_t n) override {
    // SQLite binds a null pointer as NULL, which a NOT NULL column refuses, so an empty text needs
    // a real address. SQLITE_STATIC keeps only the address; the bytes are read at the step.
    sqlite3_bind_text(st_, i, p ? p : "", static_cast<int>(n), SQLITE_STATIC);
  }
  void bindBlob(int i, const void* p, std::size_t n) override {
    // Copied at once, because a caller such as Dec128Ops::bind passes bytes from its own stack. An
    // empty blob gets a real address for the same reason as an empty text.
    sqlite3_bind_blob(st_, i, n ? p : "", static_cast<int>(n), SQLITE_TRANSIENT);
  }
  void bindNull(int i) override { sqlite3_bind_null(st_, i); }
  ValType typeAt(int c) override {
    switch (sqlite3_column_type(st_, c)) {
      case SQLITE_INTEGER: return ValType::Int;
      case SQLITE_FLOAT: return ValType::Real;
      case SQLITE_BLOB: return ValType::Blob;
      case SQLITE_NULL: return ValType::Null;
      default: return ValType::Text;
    }
  }
  std::int64_t int64At(int c) override { return sqlite3_column_int64(st_, c); }
  double doubleAt(int c) override { return sqlite3_column_double(st_, c); }
  std::string_view textAt(int c) override {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
    // The length is asked only after sqlite3_column_text, which may convert the value and so
    // change its byte count.
    return t ? std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(st_, c))) : std::string_view();
  }
  std::string_view blobAt(int c) override {
    const auto* b = static_cast<const char*>(sqlite3_column_blob(st_, c));
    return b ? std::string_view(b, static_cast<std::size_t>(sqlite3_column_bytes(st_, c))) : std::string_view();
  }
  int stepRow() override {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return Row;
    if (rc == SQLITE_DONE) {
      // The count belongs to the whole connection, so it is taken as the statement finishes,
      // before another one can replace it.
      changes_ = sqlite3_changes(db_);
      return Done;
    }
    sqliteError(db_, rc);
    return Error;
  }
  void reset() override { sqlite3_reset(st_); }
  std::int64_t changes() override { return changes_; }
  sqlite3_stmt* raw() const { return st_; }
  std::string_view readText() const override {
    // SQLite itself decides what is a read. Stmt::step passes on an empty text as the sign of a
    // write, which ends a snapshot, so a write must not answer its SQL here.
    const char* sql = sqlite3_stmt_readonly(st_) ? sqlite3_sql(st_) : nullptr;
    return sql ? std::string_view(sql) : std::string_view();
  }

 private:
  sqlite3_stmt* st_;
  sqlite3* db_;
  std::int64_t changes_ = 0;
};

// The arguments of one call of a function: a row of eachRow's columns.
class ValuesRow final : public Row {
 public:
  explicit ValuesRow(sqlite3_value** v) : v_(v) {}
  ValType typeAt(int c) override {
    switch (sqlite3_value_type(v_[c])) {
      case SQLITE_INTEGER: return ValType::Int;
      case SQLITE_FLOAT: return ValType::Real;
      case SQLITE_BLOB: return ValType::Blob;
      case SQLITE_NULL: return ValType::Null;
      default: return ValType::Text;
    }
  }
  std::int64_t int64At(int c) override { return sqlite3_value_int64(v_[c]); }
  double doubleAt(int c) override { return sqlite3_value_double(v_[c]); }
  std::string_view textAt(int c) override {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v_[c]));
    return t ? std::string_view(t, static_cast<std::size_t>(sqlite3_value_bytes(v_[c]))) : std::string_view();
  }
  std::string_view blobAt(int c) override {
    const auto* b = static_cast<const char*>(sqlite3_value_blob(v_[c]));
    return b ? std::string_view(b, static_cast<std::size_t>(sqlite3_value_bytes(v_[c]))) : std::string_view();
  }

 private:
  sqlite3_value** v_;
};

// The read eachRow runs on a connection: the aggregate below hands it every
// row. Reads inside a visit stack on it.
struct RowVisit {
  const std::function<void(Row&)>* visit;
  // An exception must not unwind through SQLite's C frames, so it waits here until eachRow has the
  // step's result and can throw it again.
  std::exception_ptr thrown;
};

// The function name eachRow's statements call; kept out of the way of any
// column or function of a company.
constexpr const char* kEachRowFunction = "tly_each_row";

// SQLite adds a NOT NULL column to a table only with a default other than NULL, so each type
// carries one; addColumnSql uses the same text as createTableSql.
const char* sqlType(const FieldMeta& f) {
  switch (f.ops->affinity) {
    case 'T': return "TEXT NOT NULL DEFAULT ''";
    case 'I': return "INTEGER NOT NULL DEFAULT 0";
    case 'R': return "REAL NOT NULL DEFAULT 0";
    // Wide decimals share affinity 'B' with real blobs but default to the integer 0, which
    // Dec128Ops::load reads as zero because it is not a blob.
    default: return f.kind == FieldKind::BLOB ? "BLOB NOT NULL DEFAULT x''" : "BLOB NOT NULL DEFAULT 0";
  }
}

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(sqlite3* db, std::string path) : Connection(std::move(path), false), db_(db) {
    // The aggregate takes any number of arguments (-1) and gets this object as user data, which is
    // how eachRowStep finds the running visit. SQLITE_DIRECTONLY keeps triggers and views of the
    // file from calling it.
    sqlite3_create_function_v2(db_, kEachRowFunction, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, this, nullptr, &eachRowStep,
                               &eachRowFinal, nullptr);
  }
  ~SqliteConnection() override {
    stmts_.clear();
    sqlite3_close_v2(db_);
  }
  sqlite3* handle() const override { return db_; }

  Stmt* prepare(const std::string& sql) override {
    auto st = prepareWith(sql, SQLITE_PREPARE_PERSISTENT);
    if (!st) return nullptr;
    // The connection keeps the statement until it closes. The vector holds pointers, so the
    // address handed out stays good when it grows.
    stmts_.push_back(std::move(st));
    return stmts_.back().get();
  }
  std::unique_ptr<Stmt> prepareOnce(const std::string& sql) override { return prepareWith(sql, 0); }
  bool exec(const std::string& sql) override {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) {
      setErrorFrom(rc);
      return false;
    }
    return true;
  }
  std::int64_t lastInsertRowid() override { return sqlite3_last_insert_rowid(db_); }
  bool tableExists(const std::string& table) override {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
  }
  bool begin(int seconds) override {
    // Waits for a lock at most the caller's seconds (3 gives 3000 ms); zero or less fails at once
    // when the file is locked.
    sqlite3_busy_timeout(db_, seconds > 0 ? seconds * 1000 : 0);
    char* err = nullptr;
    // IMMEDIATE takes the write lock now, so a conflict shows here and not at the first write
    // inside the transaction.
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    sqlite3_busy_timeout(db_, 5000);
    if (rc != SQLITE_OK) {
      rt::setError(48, std::to_string(rc), sqlite3_errmsg(db_));
      return false;
    }
    return true;
  }
  void setErrorFrom(int rc) override { sqliteError(db_, rc); }

  // One aggregate over the rows instead of a step per row and a call per
  // value: SQLite hands each row's values to the visit as it reads them.
  bool eachRow(const std::string& columns, const std::string& from,
               const std::function<void(Row&)>& visit) override {
    KeptStatement kept(*this, std::string("SELECT ") + kEachRowFunction + "(" + columns + ") " + from);
    Stmt* st = kept.get();
    if (!st) return false;
    RowVisit run{&visit, nullptr};
    // A visit may call eachRow on this connection again; the inner read puts its own run here and
    // restores this one before the outer read's next row.
    RowVisit* const outer = visiting_;
    visiting_ = &run;
    const ReadMark mark = readMark();
    int rc;
    // Without grouping, the rows are all visited inside the first step, as an aggregate answers
    // one row after reading its whole input. The loop then steps on to Done.
    while ((rc = st->step()) == Stmt::Row) {
    }
    // Restored before anything can throw, as run dies with this call.
    visiting_ = outer;
    if (run.thrown) {
      // The visit ended the read, which did not fail.
      detail::forgetReadFailuresSince(mark);
      std::rethrow_exception(run.thrown);
    }
    if (rc == Stmt::Done) rt::clearError();
    return rc == Stmt::Done;
  }

 protected:
  bool autocommit() override { return sqlite3_get_autocommit(db_) != 0; }
  std::unordered_set<std::string> columnsOf(const std::string& table) override {
    std::unordered_set<std::string> have;
    sqlite3_stmt* st = nullptr;
    // Column 1 of table_info is the name, kept in upper case so that callers can compare without
    // regard to case. An unknown table gives no rows and so an empty set.
    sqlite3_prepare_v2(db_, ("PRAGMA table_info(" + quoteId(table) + ")").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) have.insert(rt::UPPER(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    return have;
  }
  std::optional<std::string> storedIndexSql(const std::string& iname) override {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE type='index' AND name=?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, iname.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> sql;
    if (sqlite3_step(st) == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(st, 0);
      // SQLite stores no SQL for an index it made itself for a UNIQUE or PRIMARY KEY constraint;
      // that gives "", while no row at all leaves nullopt.
      sql = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    return sql;
  }
  bool lockSchema() override { return exec("BEGIN IMMEDIATE"); }
  std::string createTableSql(const TableMeta& meta, const std::string& table) override {
    std::string s = "CREATE TABLE " + quoteId(table) + " (tly_ver INTEGER NOT NULL DEFAULT 0";
    // Each array element becomes a column of its own: a field Qty of dimension 3 adds Qty_1, Qty_2
    // and Qty_3.
    for (const auto& f : meta.fields())
      for (int i = 0; i < f.dim; ++i) s += ", " + quoteId(f.column(i)) + " " + sqlType(f);
    return s + ")";
  }
  std::string addColumnSql(const std::string& table, const std::string& column, const FieldMeta* f) override {
    return "ALTER TABLE " + quoteId(table) + " ADD COLUMN " + quoteId(column) + " " +
           (f ? sqlType(*f) : "INTEGER NOT NULL DEFAULT 0");
  }

 private:
  std::unique_ptr<SqliteStmt> prepareWith(const std::string& sql, unsigned flags) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), flags, &st, nullptr);
    if (rc != SQLITE_OK) {
      setErrorFrom(rc);
      return nullptr;
    }
    return std::make_unique<SqliteStmt>(st, db_);
  }
  static void eachRowStep(sqlite3_context* ctx, int, sqlite3_value** values) {
    RowVisit* run = static_cast<SqliteConnection*>(sqlite3_user_data(ctx))->visiting_;
    // Null when no eachRow is running on this connection; the statement that called the function
    // then fails with an SQL error.
    if (!run) {
      sqlite3_result_error(ctx, "no read to visit", -1);
      return;
    }
    ValuesRow row(values);
    try {
      (*run->visit)(row);
    } catch (...) {
      run->thrown = std::current_exception();
      // The error result makes SQLite stop the statement, so no further row is visited after a
      // throw.
      sqlite3_result_error(ctx, "visit failed", -1);
    }
  }
  static void eachRowFinal(sqlite3_context* ctx) { sqlite3_result_null(ctx); }

  sqlite3* db_;
  std::vector<std::unique_ptr<SqliteStmt>> stmts_;
  RowVisit* visiting_ = nullptr;
};

}  // namespace

void sqliteError(sqlite3* db, int rc) {
  // The low byte is the primary code: 2067 (SQLITE_CONSTRAINT_UNIQUE) & 0xff = 19,
  // SQLITE_CONSTRAINT.
  const int prim = rc & 0xff;
  const std::string code = std::to_string(rc);
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // Only a key's constraint is a duplicate; a NOT NULL or CHECK column a
  // newer program added, or a trigger's refusal, is the driver's error, its
  // text naming what failed.
  const int extended = db && prim == SQLITE_CONSTRAINT ? sqlite3_extended_errcode(db) : rc;
  // A NOT NULL failure, 1299, also has primary code 19 but matches none of these and goes to the
  // next branch. A bare 19 with no finer code counts as a duplicate.
  if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY ||
      extended == SQLITE_CONSTRAINT_ROWID || (prim == SQLITE_CONSTRAINT && extended == SQLITE_CONSTRAINT)) {
    rt::setError(rt::kDuplicateKey, code, msg);
  } else if (prim == SQLITE_CONSTRAINT) {
    rt::setError(rt::kFileDriver, code, msg);
  } else if (prim == SQLITE_BUSY || prim == SQLITE_LOCKED) {
    rt::setError(rt::kFileLocked, code, msg);
  } else if (prim == SQLITE_READONLY || prim == SQLITE_PERM) {
    rt::setError(rt::kAccessDenied, code, msg);
  } else {
    rt::setError(rt::kFileDriver, code, msg);
  }
}

std::unique_ptr<Connection> openSqliteConnection(const std::string& path) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. NOMUTEX
  // leaves out SQLite's lock on the connection, so two threads must not use it at the same time.
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    rt::setError(rt::kFileDriver, std::to_string(rc), db ? sqlite3_errmsg(db) : "cannot open");
    if (db) sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;", nullptr, nullptr, nullptr);
  return std::make_unique<SqliteConnection>(db, path);
}

}  // namespace db
