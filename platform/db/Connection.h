#pragma once
// The calling thread's connection to the current company (internal to the
// table layer): the embedded company file or a company on a database server.
// Every file object of a thread shares it; writes first park the thread's
// open walks so the write commits at once and no walk sees a half-changed
// table.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "db/LiveWalk.h"
#include "db/Statement.h"

struct sqlite3;

namespace db {

class TableMeta;
struct FieldMeta;
struct KeyMeta;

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

  virtual ~Connection();

  // The company is on a database server (otherwise an embedded file).
  bool server() const { return server_; }
  // The server closed the connection (a restart, a cut network): every
  // statement on it fails, and the thread's next operation takes a new one.
  virtual bool lost() const { return false; }
  // Looks whether the server closed the connection while it lay idle
  // (cheap when nothing came).
  virtual void probe() {}
  // The client library's words for the loss ("server closed the
  // connection unexpectedly").
  virtual std::string lostReason() const { return {}; }
  // The company generation the connection was opened for.
  unsigned companyGeneration() const { return gen_; }
  void setCompanyGeneration(unsigned gen) { gen_ = gen; }
  // The thread's transaction as the program began it, whatever became of
  // it on the database since.
  bool inTransactionFlag() const { return inTxn_; }
  // The embedded file's handle; null for a server company.
  virtual sqlite3* handle() const { return nullptr; }
  std::uint64_t id() const { return id_; }
  const std::string& path() const { return path_; }

  // A statement kept for the connection's life (null, error set, on failure).
  // Parameters are written ?1, ?2 … in both dialects.
  virtual Stmt* prepare(const std::string& sql) = 0;
  // The same, for a read whose best plan depends on how many rows its bound
  // range holds: a server plans it with its values at each run (a prepared
  // statement is planned without them from its sixth run on, and then takes
  // the plan that suits a range of any size). The file: as prepare().
  virtual Stmt* prepareForValues(const std::string& sql) { return prepare(sql); }
  // A kept read whose rows are handed over as they come, so the caller works
  // on the first while the rest are on their way: a server runs it as COPY
  // with its bound values written in (planned with them at each run) and
  // builds no result. Until its rows end or it is reset, nothing else runs
  // on the connection (another statement first resets it). The file: as
  // prepare().
  virtual Stmt* prepareStreamed(const std::string& sql) { return prepare(sql); }
  // A statement for one use.
  virtual std::unique_ptr<Stmt> prepareOnce(const std::string& sql) = 0;
  // Runs statements without rows; sets the thread's error on failure.
  virtual bool exec(const std::string& sql) = 0;
  // Row id of the row the last INSERT made (the file; a server's INSERT
  // returns it as its row).
  virtual std::int64_t lastInsertRowid() = 0;
  // " RETURNING rowid" where an INSERT gives its row id as a row.
  virtual const char* insertReturning() const { return ""; }
  // Rows a walk fetches at once (0: the walk steps the table itself).
  virtual int walkBatch() const { return 0; }
  // Hands each row of `SELECT columns from` (no parameters; `columns` a
  // list of column expressions) to `visit`, valid during the call, in the
  // order the database finds them; an exception from `visit` ends the read
  // and goes on to the caller. The file visits from inside its own pass over
  // the rows, without a step and a column call per value. The visit must
  // not write to what is read. False (the thread's error set) on a failed
  // read.
  [[nodiscard]] virtual bool eachRow(const std::string& columns, const std::string& from,
                                     const std::function<void(Row&)>& visit);

  // Makes sure `table` exists with the declared columns and keys. With
  // `create` false a missing table is error 2.
  bool ensureTable(const TableMeta& meta, const std::string& table, bool create);
  virtual bool tableExists(const std::string& table) = 0;
  bool schemaCurrent(const TableMeta& meta, const std::string& table);
  // The statements that make `table` afresh with its keys (and note them).
  std::string newTableSql(const TableMeta& meta, const std::string& table);
  void analyseQuietly(const std::string& table, bool inTxn);

  void addLive(LiveWalk* w);
  void removeLive(LiveWalk* w);
  // Parks every open walk of this thread (before a write or a transaction).
  void quiesce();

  // Starts the thread's transaction (LOGOUT), waiting up to `seconds` for
  // what other stations hold; false with error 48 when the wait ran out.
  virtual bool begin(int seconds) = 0;
  // Follows the database: a transaction it ended itself (a failed COMMIT, a
  // full disk or I/O error in the middle) is over here too.
  bool inTransaction();
  void setInTransaction(bool on) {
    inTxn_ = on;
    endedBySqlite_ = false;
    if (on) ++txnSerial_;
  }
  // Tells the thread's transactions apart (a new number at each start).
  std::uint64_t transactionSerial() const { return txnSerial_; }
  // True once after the database ended the transaction itself, so that the
  // caller's ROLLBACK finds nothing left to undo and is no error.
  void markEndedByDatabase() { endedBySqlite_ = true; }
  bool takeEndedBySqlite() {
    const bool was = endedBySqlite_;
    endedBySqlite_ = false;
    return was;
  }

  // Sets the thread's error from an SQLite result (40 for a duplicate key,
  // 32 for a lock, 5 for read-only, 90 with the driver's text otherwise).
  virtual void setErrorFrom(int rc);

 protected:
  Connection(std::string path, bool server);
  // No transaction is open on the database (it may have ended one itself).
  virtual bool autocommit() = 0;
  // Column names of the table, upper-cased.
  virtual std::unordered_set<std::string> columnsOf(const std::string& table) = 0;
  // The key definition the table was last given; nullopt when it has none.
  virtual std::optional<std::string> storedIndexSql(const std::string& iname) = 0;
  // Notes a key definition just made (a server keeps its own list).
  virtual bool noteIndex(const std::string&, const std::string&) { return true; }
  // Serialises schema work between stations, inside a transaction.
  virtual bool lockSchema() = 0;
  virtual std::string createTableSql(const TableMeta& meta, const std::string& table) = 0;
  virtual std::string addColumnSql(const std::string& table, const std::string& column, const FieldMeta* f) = 0;

  std::string path_;
  bool server_;
  std::uint64_t id_;
  bool inTxn_ = false;
  bool endedBySqlite_ = false;
  std::uint64_t txnSerial_ = 0;
  unsigned gen_ = 0;
  std::unordered_set<std::string> ensured_;
  std::vector<LiveWalk*> live_;
  friend class Company;
};

// Quotes an SQL identifier (a server company's names are lower case, so that
// hand-written SQL finds them unquoted too).
std::string quoteId(const std::string& name);
// A key component compared and ordered ignoring case.
std::string nocaseExpr(const std::string& quotedColumn);
// `expr` equals `param` ignoring case.
std::string nocaseEquals(const std::string& expr, const std::string& param);
// Greater than every text that begins with the same bytes (a range's end).
const char* textCeiling();
// The current company is on a server (its SQL dialect).
bool serverDialect();
// The stored form of a blank or zero field, as an SQL literal.
std::string zeroLiteral(const FieldMeta& f);
// CREATE INDEX text of a key.
std::string indexSql(const TableMeta& meta, const std::string& table, const KeyMeta& k);

// Opens the file or server connection for `location` (no checks).
std::unique_ptr<Connection> openConnection(const std::string& location);
// The thread's connection as Connection::current() gives it, once it has
// been looked at: one the server closed while it lay idle is replaced now,
// before a statement fails on it. At the start of a piece of work (a
// transaction, a table's first open).
Connection* connectionLookedAt();
// Makes `c`, opened on the company just opened, this thread's connection.
void keepConnection(std::unique_ptr<Connection> c);

// Sets the thread's error to a lost server connection (ConnectionLoss.h),
// with the client library's `reason`.
void setConnectionLost(std::string_view reason);
// Sets it to a new server connection that could not be made.
void setConnectionRefused(std::string_view reason);
// A transaction of the thread that a lost connection ended: true (the loss
// is the thread's error again) while the caller has not ended it yet. With
// `commit` the caller's COMMIT ends it (its ROLLBACK after is no error);
// otherwise a ROLLBACK does.
bool endLostTransaction(bool commit);
// A lost transaction still to be ended by its caller.
bool lostTransactionPending();
// A new transaction starts: a lost one its caller never ended is forgotten.
void forgetLostTransaction();

}  // namespace db
