#pragma once
// A table as the procedures' file code uses it: the calling thread's file object
// with its record buffer, use count, access mode, current record and walk.
//
//   CLEAR(JCC);  JCC.JobID = job;
//   SET(JCC_KEYJOBCODE, JCC_KEYJOBCODE);         // start at the buffer's values
//   for (;;) {
//     NEXT(JCCOST);
//     if (rt::ERRORCODE() || JCC.JobID != job) break;
//     ...
//   }
//
// Every operation sets the thread's error state (0 on success): 35 not found,
// 33 end of file / no current record, 40 duplicate key, 37 file not open,
// 89 changed by another station, 5 read-only access, 90 driver error.
#include <cstdint>
#include <string>
#include <vector>

#include "db/FileDecl.h"
#include "db/LiveWalk.h"
#include "db/Statement.h"

namespace db {

class Connection;

// Access modes of OPEN (the runtime's byte: access in the low nibble, sharing
// in the high one).
enum AccessMode : int {
  ReadOnly = 0x00,
  WriteOnly = 0x01,
  ReadWrite = 0x02,
  DenyAll = 0x10,
  DenyWrite = 0x20,
  DenyRead = 0x30,
  DenyNone = 0x40,
};

// Key values (and row id) that fix a position in a key order.
class KeyValues {
 public:
  KeyValues() = default;
  KeyValues(const KeyValues&) = delete;
  KeyValues& operator=(const KeyValues&) = delete;
  ~KeyValues();
  void reset();
  bool empty() const { return vals_.empty(); }
  void captureColumns(Row& st, const std::vector<int>& cols, std::int64_t rowid);
  void bind(Params& st, int first) const;
  std::int64_t rowid = 0;
  std::string serialize() const;
  bool deserialize(const std::string& s);
  void take(std::vector<Value>&& vals);
  std::size_t size() const { return vals_.size(); }

 private:
  std::vector<Value> vals_;
};

class File : private LiveWalk {
 public:
  File(const FileDecl& decl, void* buffer);
  virtual ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const FileDecl& decl() const { return decl_; }
  const TableMeta& meta() const { return *meta_; }
  void* buffer() const { return buf_; }
  const char* name() const { return decl_.name; }
  // Open on the current company (a company change closes every file).
  virtual bool isOpen() const;
  int useCount() const { return opens_; }
  int accessMode() const { return mode_; }
  // Row id of the current record (0 when none).
  std::int64_t currentRow() const { return hasCur_ ? curRow_ : 0; }
  // Version of the current record as read or last written (-1 when none):
  // a PUT succeeds only while the row still has it.
  std::int64_t currentVersion() const { return hasCur_ ? curVer_ : -1; }

  // --- the runtime's file operations (also as free functions below) ---
  virtual void open(int mode);
  virtual void close();
  virtual void create();
  virtual void setFileOrder();
  // With `fromBuffer` the walk starts at the buffer's values of the first
  // `prefix` components (all when -1).
  virtual void setKey(int key, bool fromBuffer, int prefix = -1);
  virtual void next();
  virtual void previous();
  virtual void get(int key);
  virtual void add();
  virtual void put();
  virtual void remove();
  virtual std::int64_t records();
  virtual void empty();
  virtual std::string position();
  virtual void reset(const std::string& pos);
  // Reads the row at `rowid` (file order position).
  virtual void getRow(std::int64_t rowid);
  // Makes `rowid` the current record without reading it into the buffer
  // (a later PUT writes the buffer over it).
  virtual bool setCurrent(std::int64_t rowid);
  // Takes up again the current record that currentRow() and
  // currentVersion() gave before other reads of the table moved it, without
  // reading it: a later PUT writes the buffer over that row, and is refused
  // (89) when another station changed the row since. Row 0: none.
  void resumeCurrent(std::int64_t rowid, std::int64_t version);
  // Rebuilds the keys (BUILD).
  virtual void build();
  // Driver commands: "Recover=n" is accepted and does nothing (a lock is
  // never broken for another user); anything else answers "".
  virtual std::string send(const std::string& command);

  // Fills numbered components of AUTO keys left zero in the buffer.
  bool autoNumber(Connection& c);

 protected:
  // `reads`: the operation reads rows, and one that cannot is a failed read.
  bool ready(bool write, bool reads = false);
  Connection* conn();

 private:
  enum class Seek { Start, Inclusive, After };
  void park() override;  // keeps the walk's place and frees the statement
  void connectionGone() override;
  void step(int dir);
  Stmt* stmt(int slot, const std::string& sql);
  Stmt* walkStatement(int dir, Seek seek);
  // Starts the walk's statement at pos_ (seek_) for direction `dir`.
  bool startWalk(int dir, bool more);
  static int walkParams(int key, Seek seek, std::size_t comps);
  std::string selectList() const;
  std::string keyOrder(int key, bool backward) const;
  std::string optWhere(int key) const;
  std::string compExpr(int key, std::size_t i) const;
  std::string compParam(int key, std::size_t i, std::size_t n) const;
  std::string seekWhere(int key, bool backward, bool inclusive, std::size_t comps) const;
  void loadRow(Row& st);
  void bindRecord(Params& st, int first) const;
  bool captureBufferKey(int key, KeyValues& out, std::size_t comps);
  void dropStatements();
  std::vector<int> keyColumns(int key) const;

  const FileDecl& decl_;
  const TableMeta* meta_;
  void* buf_;
  std::string table_;
  int opens_ = 0;
  int mode_ = 0;
  // current record
  bool hasCur_ = false;
  std::int64_t curRow_ = 0;
  std::int64_t curVer_ = 0;
  // walk
  int walkKey_ = -2;  // -2 none, -1 file order, else key number
  Seek seek_ = Seek::Start;
  int dir_ = 0;       // 1 NEXT, -1 PREVIOUS, 0 not started
  bool live_ = false;
  bool onRow_ = false;
  bool exhausted_ = false;
  Stmt* cursor_ = nullptr;
  // A server walk fetches rows in batches: rows left in this one, and the
  // size of the next.
  int batchLeft_ = 0;
  int batchSize_ = 0;
  bool batchEnd_ = false;
  KeyValues pos_;
  // statements of this file on connection connId_
  std::uint64_t connId_ = 0;
  unsigned connGen_ = 0;  // the company generation of that connection
  bool unensured_ = false;  // opened without a connection: the table not yet made sure of
  std::vector<Stmt*> stmts_;
  std::vector<int> colBase_;  // first result column of each field
  int columns_ = 0;
  int prefix_ = -1;  // components of an inclusive start
  bool resetPending_ = false;  // RESET: the next read, either way, is the row itself
  std::vector<std::pair<int, Stmt*>> prefixStmts_;
};

// --- free functions, as the procedures call them (found by argument lookup) ---
void OPEN(File& f, int mode = ReadWrite | DenyWrite);
void SHARE(File& f, int mode = ReadWrite | DenyNone);
void CLOSE(File& f);
void CREATE(File& f);
void EMPTY(File& f);
void BUILD(File& f);
void SET(File& f);
void SET(const Key& k);
void SET(const Key& k, const Key& start);
void NEXT(File& f);
void PREVIOUS(File& f);
void GET(File& f, const Key& k);
void ADD(File& f);
void PUT(File& f);
void DELETE(File& f);
std::int64_t RECORDS(File& f);
// Blanks the file's record buffer.
void CLEAR(File& f);
std::string POSITION(File& f);
std::string POSITION(const Key& k);
void RESET(File& f, const std::string& pos);
void RESET(const Key& k, const std::string& pos);
void REGET(File& f, const std::string& pos);
std::string SEND(File& f, const std::string& command);
std::string NAME(File& f);
// Concurrency is always checked (a row version per row): WATCH, HOLD,
// RELEASE, STREAM and FLUSH are accepted for the procedures' sake and do nothing.
inline void WATCH(File&) {}
inline void HOLD(File&, int = 0) {}
inline void RELEASE(File&) {}
inline void STREAM(File&) {}
inline void FLUSH(File&) {}

// Transactions on the calling thread's connection. LOGOUT waits up to
// `seconds` for the write lock; on failure the error is 48 (56 when one is
// already active) and the caller goes on without a transaction.
void LOGOUT(int seconds, std::initializer_list<File*> files);
template <typename... F>
void LOGOUT(int seconds, F&... files) {
  LOGOUT(seconds, {static_cast<File*>(&files)...});
}
void COMMIT();
void ROLLBACK();
bool inTransaction();

// Parks every open walk of the calling thread (each resumes where it stood),
// so that the next read sees what other stations have committed: on a
// company file an open walk keeps its read snapshot, and every read of the
// thread's connection reads that past until the walk is parked. A check
// made before a write, outside a transaction, reads after this.
void latestReads();

}  // namespace db
