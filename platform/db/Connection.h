#pragma once
// The calling thread's SQLite connection to the current company (internal to
// the table layer). Every file object of a thread shares it; writes first
// park the thread's open walks so the write commits at once and no walk sees
// a half-changed table.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class File;
class TableMeta;

class Connection {
 public:
  // The calling thread's connection to the current company, opened on first
  // use; null (error set) when no company is open or it cannot be opened.
  static Connection* current();
  // Id of the calling thread's connection to the current company, 0 when it
  // has none (opens nothing).
  static std::uint64_t liveId();
  // Closes the calling thread's connection (statements included).
  static void closeThread();

  ~Connection();

  sqlite3* handle() const { return db_; }
  std::uint64_t id() const { return id_; }
  const std::string& path() const { return path_; }

  sqlite3_stmt* prepare(const std::string& sql);
  // Runs a statement without rows; sets the thread's error on failure.
  bool exec(const std::string& sql);

  // Makes sure `table` exists with the declared columns and keys. With
  // `create` false a missing table is error 2.
  bool ensureTable(const TableMeta& meta, const std::string& table, bool create);
  bool tableExists(const std::string& table);
  bool schemaCurrent(const TableMeta& meta, const std::string& table);

  void addLive(File* f);
  void removeLive(File* f);
  // Parks every open walk of this thread (before a write or a transaction).
  void quiesce();

  // Follows SQLite: a transaction it rolled back itself (a failed COMMIT, a
  // full disk or I/O error in the middle) is over here too.
  bool inTransaction();
  void setInTransaction(bool on) {
    inTxn_ = on;
    endedBySqlite_ = false;
  }
  // True once after SQLite ended the transaction itself, so that the
  // caller's ROLLBACK finds nothing left to undo and is no error.
  bool takeEndedBySqlite() {
    const bool was = endedBySqlite_;
    endedBySqlite_ = false;
    return was;
  }

  // Sets the thread's error from an SQLite result (40 for a duplicate key,
  // 32 for a lock, 5 for read-only, 90 with the driver's text otherwise).
  void setErrorFrom(int rc);

 private:
  Connection(sqlite3* db, std::string path);
  sqlite3* db_;
  std::string path_;
  std::uint64_t id_;
  bool inTxn_ = false;
  bool endedBySqlite_ = false;
  std::unordered_set<std::string> ensured_;
  std::vector<File*> live_;
  std::vector<sqlite3_stmt*> stmts_;
  friend class Company;
};

// Quotes an SQL identifier.
std::string quoteId(const std::string& name);

}  // namespace db
