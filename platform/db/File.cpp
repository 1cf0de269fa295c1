#include "db/File.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "db/Company.h"
#include "db/BlankKey.h"
#include "db/Connection.h"
#include "db/DeferredWrite.h"
#include "db/ReadFailure.h"
#include "rt/Errors.h"

namespace db {

extern thread_local Connection* tLiveConn;

// ---- KeyValues ----------------------------------------------------------------

KeyValues::~KeyValues() { reset(); }

void KeyValues::reset() {
  vals_.clear();
  rowid = 0;
}

void KeyValues::captureColumns(Row& st, const std::vector<int>& cols, std::int64_t row) {
  vals_.clear();
  for (int c : cols) vals_.push_back(Value::fromRow(st, c));
  rowid = row;
}

void KeyValues::take(std::vector<Value>&& vals) { vals_ = std::move(vals); }

void KeyValues::bind(Params& st, int first) const {
  for (std::size_t i = 0; i < vals_.size(); ++i) vals_[i].bindTo(st, first + static_cast<int>(i));
}

// Position text: count, then per value a type letter, a length and the bytes;
// then the row id.
std::string KeyValues::serialize() const {
  std::string s = std::to_string(vals_.size()) + ";";
  for (const Value& v : vals_) {
    switch (v.type) {
      case ValType::Int: s += "I" + std::to_string(v.i) + ";"; break;
      case ValType::Real: {
        std::uint64_t bits;
        std::memcpy(&bits, &v.r, 8);
        s += "R" + std::to_string(bits) + ";";
        break;
      }
      case ValType::Blob:
        s += "B" + std::to_string(v.s.size()) + ":";
        s += v.s;
        break;
      default:
        s += "T" + std::to_string(v.s.size()) + ":";
        s += v.s;
        break;
    }
  }
  // '#' ends the values: a text ending in digits must not run into the row id.
  s += "#" + std::to_string(rowid);
  return s;
}

bool KeyValues::deserialize(const std::string& s) {
  reset();
  std::size_t p = 0;
  auto num = [&](char end, long long& out) {
    const std::size_t e = s.find(end, p);
    if (e == std::string::npos) return false;
    try {
      out = std::stoll(s.substr(p, e - p));
    } catch (...) {
      return false;
    }
    p = e + 1;
    return true;
  };
  long long n = 0;
  if (!num(';', n) || n < 0 || n > 64) return false;
  for (long long i = 0; i < n; ++i) {
    if (p >= s.size()) return false;
    const char t = s[p++];
    long long v = 0;
    Value val;
    if (t == 'I') {
      if (!num(';', v)) return false;
      val.type = ValType::Int;
      val.i = v;
    } else if (t == 'R') {
      if (!num(';', v)) return false;
      const auto bits = static_cast<std::uint64_t>(v);
      val.type = ValType::Real;
      std::memcpy(&val.r, &bits, 8);
    } else if (t == 'B' || t == 'T') {
      if (!num(':', v) || v < 0 || p + static_cast<std::size_t>(v) > s.size()) return false;
      val.type = t == 'B' ? ValType::Blob : ValType::Text;
      val.s = s.substr(p, static_cast<std::size_t>(v));
      p += static_cast<std::size_t>(v);
    } else {
      return false;
    }
    vals_.push_back(std::move(val));
  }
  if (p >= s.size() || s[p] != '#') return false;
  try {
    rowid = std::stoll(s.substr(p + 1));
  } catch (...) {
    return false;
  }
  return true;
}

// ---- File ---------------------------------------------------------------------

namespace {

// What a PUT compares the buffer with, so that it writes only the columns
// changed since the row was read or last written (and the database touches
// only the index entries of keys whose fields changed). Kept beside the file
// object, per thread as the file objects are.
struct PutState {
  std::int64_t row = 0, ver = -1;  // the row and version the copy is of
  bool valid = false;
  std::vector<unsigned char> bytes;  // the record buffer as it was
  std::vector<std::string> texts;    // its memo and blob fields, in field order
  std::vector<char> isText;          // per field: a memo or blob (compared as strings)
  std::uint64_t conn = 0;            // the connection of `updates` and `inserts`
  std::vector<std::pair<std::string, Stmt*>> updates;  // by changed columns ('1' per column)
  std::vector<std::pair<std::string, Stmt*>> inserts;  // by bound columns ('1' per column)
  // The last number each AUTO key gave in the current transaction, for the
  // leading components' values it was given under.
  struct AutoNext {
    std::uint64_t txn = 0;  // Connection::transactionSerial(); 0 none
    std::vector<Value> leading;
    std::int64_t last = 0;
  };
  std::vector<AutoNext> autoNext;  // by key
  std::string shape;  // the columns of the write at hand (kept: no allocation per row)
};

struct PutStates;
thread_local PutStates* tPutStates = nullptr;
struct PutStates {
  std::unordered_map<const File*, PutState> of;
  PutStates() { tPutStates = this; }
  ~PutStates() { tPutStates = nullptr; }
};

PutState& putState(const File* f) {
  thread_local PutStates states;
  PutState& s = states.of[f];
  if (s.isText.empty())
    for (const auto& field : f->meta().fields())
      s.isText.push_back(field.ops == memoOps() || field.ops == blobOps());
  return s;
}

// The statements of `s` belong to one connection: a new one starts afresh.
void forConnection(PutState& s, std::uint64_t conn) {
  if (s.conn == conn) return;
  s.updates.clear();
  s.inserts.clear();
  s.autoNext.clear();
  s.conn = conn;
}

bool sameValues(const std::vector<Value>& a, const std::vector<Value>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].type != b[i].type || a[i].i != b[i].i || a[i].s != b[i].s ||
        std::memcmp(&a[i].r, &b[i].r, sizeof a[i].r) != 0)
      return false;
  return true;
}

// The element is what CLEAR leaves and binds what the column's declared
// default stores, so an INSERT may leave the column out. Wide decimals are
// always written: a company file declares their default as the number 0,
// not their stored zero.
bool takesDefault(const FieldMeta& f, const void* e, bool str) {
  if (str) {
    const auto& s = *static_cast<const std::string*>(e);
    return f.kind == FieldKind::BLOB ? s.empty() : rt::clipView(s).empty();
  }
  switch (f.ops->affinity) {
    case 'T':
    case 'I': return f.ops->blank(e);
    case 'R': {
      static const double zero = 0;
      return std::memcmp(e, &zero, sizeof zero) == 0;  // -0.0 is written
    }
    default: return false;
  }
}

// Keeps the file's record, as it now stands in the row, for its next PUT.
void keepCopy(const File& file) {
  PutState& s = putState(&file);
  const TableMeta& meta = file.meta();
  const void* buf = file.buffer();
  s.bytes.resize(meta.recordSize());
  std::memcpy(s.bytes.data(), buf, s.bytes.size());
  s.texts.clear();
  for (std::size_t i = 0; i < s.isText.size(); ++i)
    if (s.isText[i]) {
      const FieldMeta& f = meta.fields()[i];
      for (int e = 0; e < f.dim; ++e) s.texts.push_back(*static_cast<const std::string*>(f.at(buf, e)));
    }
  s.row = file.currentRow();
  s.ver = file.currentVersion();
  s.valid = true;
}

// UPDATE and INSERT statements of one file by column set: a few shapes are
// common (the same fields changed or set row after row); past this many,
// one-off statements.
constexpr std::size_t kUpdateShapes = 32;

}  // namespace

namespace {
// Statement slots per key: get, then walk statements by direction and seek.
constexpr int kSlotsPerKey = 8;
enum Extra { kInsert = 0, kUpdate, kDelete, kCount, kSelectRow, kCapture, kEmpty, kAuto };
}  // namespace

File::File(const FileDecl& decl, void* buffer) : decl_(decl), meta_(&decl.meta()), buf_(buffer), table_(decl.table ? decl.table : "") {
  int col = 2;  // rowid, tly_ver
  for (const auto& f : meta_->fields()) {
    colBase_.push_back(col);
    col += f.dim;
  }
  columns_ = col;
}

File::~File() {
  if (live_ && tLiveConn && tLiveConn->id() == connId_) tLiveConn->removeLive(this);
  if (tPutStates) tPutStates->of.erase(this);
}



bool File::isOpen() const { return opens_ > 0 && connGen_ == Company::generation(); }

Connection* File::conn() {
  Connection* c = Connection::current();
  if (!c) return nullptr;
  if (c->id() != connId_) {
    // A new connection: statements of the old one are gone with it.
    stmts_.assign((meta_->keys().size() + 1) * kSlotsPerKey + kAuto + meta_->keys().size(), nullptr);
    prefixStmts_.clear();
    const bool sameCompany = connGen_ == c->companyGeneration();
    connId_ = c->id();
    connGen_ = c->companyGeneration();
    live_ = false;
    cursor_ = nullptr;
    batchEnd_ = false;
    // Files opened on another company's connection are closed with it; one
    // that replaced a lost connection to the same company keeps them open,
    // with their current rows and their walks' places.
    if (!sameCompany) {
      opens_ = 0;
      hasCur_ = false;
      walkKey_ = -2;
      unensured_ = false;
    }
  }
  if (unensured_) {
    // Opened while the server could not be reached: its table is made sure
    // of on the first connection.
    if (!c->ensureTable(*meta_, table_, Company::createMissing())) return nullptr;
    unensured_ = false;
  }
  return c;
}

Stmt* File::stmt(int slot, const std::string& sql) {
  Stmt*& s = stmts_[static_cast<std::size_t>(slot)];
  if (!s) s = tLiveConn->prepare(sql);
  return s;
}

bool File::ready(bool write, bool reads) {
  // A read that cannot be made (a table not open, a server not reached) is
  // a failed read of the table, never the end of its rows.
  auto unread = [&] {
    if (reads) detail::noteReadFailureOf(table_);
    return false;
  };
  if (opens_ <= 0) {
    rt::setError(rt::kFileNotOpen);
    return unread();
  }
  if (!conn()) {
    // A server that cannot be reached says so; no company is no open file.
    if (rt::ERRORCODE() != rt::kFileDriver) rt::setError(rt::kFileNotOpen);
    return unread();
  }
  if (opens_ <= 0) {
    rt::setError(rt::kFileNotOpen);
    return unread();
  }
  if (write && (mode_ & 0x0f) == ReadOnly) {
    rt::setError(rt::kAccessDenied);
    return false;
  }
  // A unit of work whose read failed writes nothing more.
  if (write && detail::writeRefused()) return false;
  return true;
}

std::string File::selectList() const {
  std::string s = "SELECT rowid, tly_ver";
  for (const auto& f : meta_->fields())
    for (int i = 0; i < f.dim; ++i) s += ", " + quoteId(f.column(i));
  return s + " FROM " + quoteId(table_);
}

std::string File::compExpr(int key, std::size_t i) const {
  const KeyMeta& k = meta_->keys()[static_cast<std::size_t>(key)];
  const FieldMeta& f = meta_->fields()[static_cast<std::size_t>(k.comps[i].field)];
  std::string e = quoteId(f.column(0));
  return k.nocase() && f.isText() ? nocaseExpr(e) : e;
}

// Parameter `n` compared with component `i` (a server folds its case too).
std::string File::compParam(int key, std::size_t i, std::size_t n) const {
  const std::string p = "?" + std::to_string(n);
  const KeyMeta& k = meta_->keys()[static_cast<std::size_t>(key)];
  const FieldMeta& f = meta_->fields()[static_cast<std::size_t>(k.comps[i].field)];
  return k.nocase() && f.isText() && serverDialect() ? "lower(" + p + ")" : p;
}

std::string File::keyOrder(int key, bool backward) const {
  if (key < 0) return backward ? " ORDER BY rowid DESC" : " ORDER BY rowid";
  const KeyMeta& k = meta_->keys()[static_cast<std::size_t>(key)];
  std::string s = " ORDER BY ";
  for (std::size_t i = 0; i < k.comps.size(); ++i) {
    s += compExpr(key, i);
    s += (k.comps[i].desc != backward) ? " DESC, " : ", ";
  }
  s += backward ? "rowid DESC" : "rowid";
  return s;
}

std::string File::optWhere(int key) const {
  if (key < 0) return {};
  return blankKeyExcluded(*meta_, meta_->keys()[static_cast<std::size_t>(key)]);
}

namespace {

// How the company file finds a walk's place along a key, each an index seek:
// from values (a start), the rest of a row's own key by row id, or the keys
// past a row's.
enum class FileSeek { From, SameKey, PastKey };

// Rows from or after the bound key values ?1..?n (row id ?n+1) on the file.
// SQLite seeks on a row value only when its left side is plain columns:
// the key's collation goes on the values.
std::string fileSeekWhere(const TableMeta& meta, int key, bool backward, FileSeek seek, std::size_t n) {
  const KeyMeta& k = meta.keys()[static_cast<std::size_t>(key)];
  auto op = [&](std::size_t i) { return (k.comps[i].desc != backward) ? "<" : ">"; };
  auto column = [&](std::size_t i) {
    return quoteId(meta.fields()[static_cast<std::size_t>(k.comps[i].field)].column(0));
  };
  auto value = [&](std::size_t i) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(k.comps[i].field)];
    return "?" + std::to_string(i + 1) + (k.nocase() && f.isText() ? " COLLATE NOCASE" : "");
  };
  if (seek == FileSeek::SameKey) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += column(i) + " = " + value(i) + " AND ";
    return s + "rowid " + (backward ? "< ?" : "> ?") + std::to_string(n + 1);
  }
  bool oneWay = true;
  for (std::size_t i = 0; i < n; ++i) oneWay = oneWay && std::string(op(i)) == op(0);
  const bool from = seek == FileSeek::From;
  if (oneWay) {
    std::string l = "(", r = "(";
    for (std::size_t i = 0; i < n; ++i) {
      l += (i ? ", " : "") + column(i);
      r += (i ? ", " : "") + value(i);
    }
    return l + ") " + op(0) + (from ? "= " : " ") + r + ")";
  }
  // Components each way: nested per component, the first one's bound
  // narrowing the index.
  std::string s;
  for (std::size_t i = n; i-- > 0;) {
    const std::string c = column(i), v = value(i);
    s = i == n - 1 ? c + " " + op(i) + (from ? "= " : " ") + v
                   : "(" + c + " " + op(i) + " " + v + " OR (" + c + " = " + v + " AND " + s + "))";
  }
  return column(0) + " " + op(0) + "= " + value(0) + " AND " + s;
}

}  // namespace

// Rows after (or from, when inclusive) the bound position ?1..?n (row id ?n+1)
// in the key's order, walking forward or backward. (A file's walk resumed
// after a row is walkStatement's own.)
std::string File::seekWhere(int key, bool backward, bool inclusive, std::size_t comps) const {
  if (key < 0) return std::string("rowid ") + (backward ? "<" : ">") + (inclusive ? "=" : "") + " ?1";
  const KeyMeta& k = meta_->keys()[static_cast<std::size_t>(key)];
  const std::size_t n = inclusive ? std::min(comps, k.comps.size()) : k.comps.size();
  const char* rowOp = backward ? "<" : ">";
  if (n == 0) return inclusive ? std::string("1 = 1") : std::string("rowid ") + rowOp + " ?1";
  if (inclusive && !serverDialect()) return fileSeekWhere(*meta_, key, backward, FileSeek::From, n);
  auto op = [&](std::size_t i) { return (k.comps[i].desc != backward) ? "<" : ">"; };
  auto param = [&](std::size_t i) { return compParam(key, i, i + 1); };
  const std::string rowParam = "?" + std::to_string(n + 1);
  bool same = true;
  for (std::size_t i = 0; i < n; ++i) same = same && std::string(op(i)) == rowOp;
  if (same) {
    // One row-value comparison: the server's index takes it as its bound up
    // to the key's last component.
    std::string l = "(", r = "(";
    for (std::size_t i = 0; i < n; ++i) {
      l += (i ? ", " : "") + compExpr(key, i);
      r += (i ? ", " : "") + param(i);
    }
    if (!inclusive) {
      l += ", rowid";
      r += ", " + rowParam;
    }
    return compExpr(key, 0) + " " + op(0) + "= " + param(0) + " AND " + l + ") " + rowOp + (inclusive ? "= " : " ") + r +
           ")";
  }
  std::string s;
  for (std::size_t i = n; i-- > 0;) {
    const std::string c = compExpr(key, i);
    if (i == n - 1) {
      s = inclusive ? c + " " + op(i) + "= " + param(i)
                    : "(" + c + " " + op(i) + " " + param(i) + " OR (" + c + " = " + param(i) + " AND rowid " + rowOp +
                          " " + rowParam + "))";
    } else {
      s = "(" + c + " " + op(i) + " " + param(i) + " OR (" + c + " = " + param(i) + " AND " + s + "))";
    }
  }
  // A plain bound on the first component lets the index narrow the scan.
  return compExpr(key, 0) + " " + op(0) + "= " + param(0) + " AND " + s;
}

// Parameters a walk statement binds before its batch size.
int File::walkParams(int key, Seek seek, std::size_t comps) {
  if (seek == Seek::Start) return 0;
  if (seek == Seek::Inclusive) return static_cast<int>(comps);
  return (key < 0 ? 0 : static_cast<int>(comps)) + 1;
}

std::vector<int> File::keyColumns(int key) const {
  std::vector<int> cols;
  if (key < 0) return cols;
  for (const auto& c : meta_->keys()[static_cast<std::size_t>(key)].comps) cols.push_back(colBase_[static_cast<std::size_t>(c.field)]);
  return cols;
}

Stmt* File::walkStatement(int dir, Seek seek) {
  const int key = walkKey_;
  const bool back = dir < 0;
  const int kslot = (key < 0 ? static_cast<int>(meta_->keys().size()) : key) * kSlotsPerKey;
  const int slot = kslot + 1 + (back ? 1 : 0) + 2 * static_cast<int>(seek);
  const std::size_t all = key < 0 ? 0 : meta_->keys()[static_cast<std::size_t>(key)].comps.size();
  const std::size_t comps = (seek == Seek::Inclusive && prefix_ >= 0) ? std::min<std::size_t>(prefix_, all) : all;
  // A start on fewer components has its own statement, kept by slot and
  // count. The text is made only for a statement not prepared yet: a walk
  // resumed after each write asks for its statements once a row.
  const int id = slot * 64 + static_cast<int>(comps);
  if (comps != all) {
    for (const auto& [k, st] : prefixStmts_)
      if (k == id) return st;
  } else if (Stmt* st = stmts_[static_cast<std::size_t>(slot)]) {
    return st;
  }
  const std::string opt = optWhere(key), also = opt.empty() ? "" : opt + " AND ";
  std::string sql;
  if (seek == Seek::After && all > 0 && !serverDialect()) {
    // The file resumes after a row in two index seeks merged in key order
    // (the rest of its own key by row id, then the keys past it), never
    // reading the key's range from its first component's start.
    sql = selectList() + " WHERE " + also + fileSeekWhere(*meta_, key, back, FileSeek::SameKey, all) + " UNION ALL " +
          selectList() + " WHERE " + also + fileSeekWhere(*meta_, key, back, FileSeek::PastKey, all) +
          keyOrder(key, back);
  } else {
    std::string where = opt;
    if (seek != Seek::Start)
      where += (where.empty() ? "" : " AND ") + seekWhere(key, back, seek == Seek::Inclusive, comps);
    sql = selectList() + (where.empty() ? "" : " WHERE " + where) + keyOrder(key, back);
  }
  // A server walk reads a batch at a time, its size bound as the last value.
  if (tLiveConn->walkBatch()) sql += " LIMIT ?" + std::to_string(walkParams(key, seek, comps) + 1);
  if (comps != all) {
    Stmt* st = tLiveConn->prepare(sql);
    if (st) prefixStmts_.emplace_back(id, st);
    return st;
  }
  return stmt(slot, sql);
}

void File::loadRow(Row& st) {
  curRow_ = st.int64At(0);
  curVer_ = st.int64At(1);
  hasCur_ = true;
  const auto& fields = meta_->fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldMeta& f = fields[i];
    const int base = colBase_[i];
    for (int e = 0; e < f.dim; ++e) f.ops->load(st, base + e, f.at(buf_, e));
  }
  keepCopy(*this);
}

void File::bindRecord(Params& st, int first) const {
  int p = first;
  for (const auto& f : meta_->fields())
    for (int e = 0; e < f.dim; ++e) f.ops->bind(st, p++, f.at(buf_, e));
}

bool File::captureBufferKey(int key, KeyValues& out, std::size_t comps) {
  const KeyMeta& k = meta_->keys()[static_cast<std::size_t>(key)];
  const std::size_t n = std::min(comps, k.comps.size());
  ValueList vals;
  for (std::size_t i = 0; i < n; ++i) {
    const FieldMeta& f = meta_->fields()[static_cast<std::size_t>(k.comps[i].field)];
    f.ops->bind(vals, static_cast<int>(i + 1), f.at(buf_));
  }
  vals.vals.resize(n);
  out.take(std::move(vals.vals));
  return true;
}

void File::park() {
  if (!live_) return;
  if (onRow_ && cursor_) {
    pos_.captureColumns(*cursor_, keyColumns(walkKey_), cursor_->int64At(0));
    seek_ = Seek::After;
  }
  if (cursor_) cursor_->reset();
  batchEnd_ = false;
  cursor_ = nullptr;
  live_ = false;
  onRow_ = false;
  if (tLiveConn) tLiveConn->removeLive(this);
}

void File::connectionGone() {
  live_ = false;
  cursor_ = nullptr;
}

// ---- operations -------------------------------------------------------------

void File::open(int mode) {
  // A table's first open starts a piece of work: a connection the server
  // closed meanwhile is replaced before anything is asked on it.
  if (opens_ <= 0) connectionLookedAt();
  Connection* c = conn();
  if (!c && connectionLost() && !Company::path().empty()) {
    // The company's server cannot be reached now: the table opens all the
    // same, and the first operation that needs the server fails with the
    // loss, told by the code that knows what it was doing (not once for
    // each table a window opens).
    if (opens_ <= 0) {
      opens_ = 0;  // then one
      mode_ = mode;
      hasCur_ = false;
      walkKey_ = -2;
      connGen_ = Company::generation();
      unensured_ = true;
    }
    ++opens_;
    rt::clearError();
    return;
  }
  if (!c) return;
  if (opens_ > 0) {
    ++opens_;
    rt::clearError();
    return;
  }
  if (!c->ensureTable(*meta_, table_, Company::createMissing())) return;
  opens_ = 1;
  mode_ = mode;
  hasCur_ = false;
  walkKey_ = -2;
  rt::clearError();
}

void File::close() {
  if (opens_ <= 0) {
    rt::setError(rt::kFileNotOpen);
    return;
  }
  if (--opens_ == 0) {
    park();
    hasCur_ = false;
    walkKey_ = -2;
    pos_.reset();
  }
  rt::clearError();
}

void File::create() {
  Connection* c = conn();
  if (!c) return;
  if (c->ensureTable(*meta_, table_, true)) rt::clearError();
}

void File::setFileOrder() {
  if (!ready(false)) return;
  park();
  resetPending_ = false;
  walkKey_ = -1;
  seek_ = Seek::Start;
  dir_ = 0;
  exhausted_ = false;
  pos_.reset();
  rt::clearError();
}

void File::setKey(int key, bool fromBuffer, int prefix) {
  if (!ready(false)) return;
  park();
  resetPending_ = false;
  walkKey_ = key;
  prefix_ = prefix;
  dir_ = 0;
  exhausted_ = false;
  pos_.reset();
  seek_ = Seek::Start;
  if (fromBuffer) {
    if (!captureBufferKey(key, pos_, prefix < 0 ? 64 : static_cast<std::size_t>(prefix))) return;
    seek_ = Seek::Inclusive;
  }
  rt::clearError();
}

bool File::startWalk(int dir, bool more) {
  Stmt* st = walkStatement(dir, seek_);
  if (!st) return false;
  if (seek_ != Seek::Start) {
    pos_.bind(*st, 1);
    if (seek_ == Seek::After) st->bindInt64(static_cast<int>(pos_.size()) + 1, pos_.rowid);
  }
  if (const int first = tLiveConn->walkBatch()) {
    // Batches grow along a long walk; a walk that reads one row reads few.
    batchSize_ = more ? std::min(batchSize_ * 4, 1024) : first;
    st->bindInt64(walkParams(walkKey_, seek_, pos_.size()) + 1, batchSize_);
    batchLeft_ = batchSize_;
  }
  batchEnd_ = false;
  cursor_ = st;
  return true;
}

void File::step(int dir) {
  if (!ready(false, true)) return;
  if (walkKey_ == -2) {
    rt::setError(rt::kRecordNotAvailable);
    return;
  }
  if (live_ && dir != dir_) park();
  if (!live_) {
    if (exhausted_) {
      if (dir == dir_) {
        rt::setError(rt::kRecordNotAvailable);
        return;
      }
      // Turning back after the end: start again from that end.
      seek_ = Seek::Start;
      exhausted_ = false;
    }
    if (seek_ == Seek::Start) pos_.reset();
    if (resetPending_ && dir < 0) pos_.rowid += 2;  // after rowid-1 forward is before rowid+1 backward
    resetPending_ = false;
    if (!startWalk(dir, false)) return;
    live_ = true;
    dir_ = dir;
    tLiveConn->addLive(this);
  } else if (batchEnd_) {
    // The batch is used up: the next one starts after its last row.
    cursor_->reset();
    seek_ = Seek::After;
    if (!startWalk(dir, true)) {
      onRow_ = false;
      park();
      return;
    }
  }
  const int rc = cursor_->step();
  if (rc == Stmt::Row) {
    onRow_ = true;
    loadRow(*cursor_);
    if (batchSize_ && tLiveConn->walkBatch() && --batchLeft_ == 0) {
      // The batch's last row: its place is where the next batch starts.
      pos_.captureColumns(*cursor_, keyColumns(walkKey_), cursor_->int64At(0));
      batchEnd_ = true;
    }
    rt::clearError();
    return;
  }
  onRow_ = false;
  const rt::ErrorState e = rt::saveError();
  park();
  if (rc == Stmt::Done) {
    exhausted_ = true;
    dir_ = dir;
    rt::setError(rt::kRecordNotAvailable);
  } else {
    rt::restoreError(e);
  }
}

void File::next() { step(1); }
void File::previous() { step(-1); }

namespace {
// Steps a one-row fetch: loads the row, or leaves 35 or the driver's error.
template <typename Load>
void stepOne(Stmt* st, Load load) {
  const int rc = st->step();
  if (rc == Stmt::Row) {
    load();
    rt::clearError();
  } else if (rc == Stmt::Done) {
    rt::setError(rt::kRecordNotFound);
  }
  st->reset();
}
}  // namespace

void File::get(int key) {
  if (!ready(false, true)) return;
  const KeyMeta& k = meta_->keys()[static_cast<std::size_t>(key)];
  const int slot = key * kSlotsPerKey;
  Stmt* st = stmts_[static_cast<std::size_t>(slot)];
  if (!st) {
    std::string where = optWhere(key);
    for (std::size_t i = 0; i < k.comps.size(); ++i)
      where += (where.empty() ? "" : " AND ") + compExpr(key, i) + " = " + compParam(key, i, i + 1);
    // A unique key names one row: ordering it would only cost a sort of the
    // whole row (SQLite cannot tell one row from an optional key's partial
    // index, and sorts).
    st = stmt(slot, selectList() + (where.empty() ? "" : " WHERE " + where) + (k.unique() ? "" : keyOrder(key, false)) +
                        " LIMIT 1");
    if (!st) return;
  }
  for (std::size_t i = 0; i < k.comps.size(); ++i) {
    const FieldMeta& f = meta_->fields()[static_cast<std::size_t>(k.comps[i].field)];
    f.ops->bind(*st, static_cast<int>(i + 1), f.at(buf_));
  }
  stepOne(st, [&] { loadRow(*st); });
}

void File::getRow(std::int64_t rowid) {
  if (!ready(false, true)) return;
  const int base = static_cast<int>((meta_->keys().size() + 1) * kSlotsPerKey);
  // Its text is made once: a sorted view reads a row at a time by its id.
  Stmt* st = stmts_[static_cast<std::size_t>(base + kSelectRow)];
  if (!st) st = stmt(base + kSelectRow, selectList() + " WHERE rowid = ?1");
  if (!st) return;
  st->bindInt64(1, rowid);
  stepOne(st, [&] { loadRow(*st); });
}

bool File::setCurrent(std::int64_t rowid) {
  if (!ready(false)) return false;
  const int base = static_cast<int>((meta_->keys().size() + 1) * kSlotsPerKey);
  Stmt* st = stmt(base + kCapture, "SELECT tly_ver FROM " + quoteId(table_) + " WHERE rowid = ?1");
  if (!st) return false;
  st->bindInt64(1, rowid);
  const int rc = st->step();
  const bool found = rc == Stmt::Row;
  if (found) {
    curRow_ = rowid;
    curVer_ = st->int64At(0);
    hasCur_ = true;
    putState(this).valid = false;  // the buffer is not this row as read: PUT writes it whole
  }
  st->reset();
  if (rc == Stmt::Done) rt::setError(rt::kRecordNotFound);
  return found;
}

void File::resumeCurrent(std::int64_t rowid, std::int64_t version) {
  hasCur_ = rowid != 0;
  curRow_ = rowid;
  curVer_ = version;
  putState(this).valid = false;  // the buffer is not the last row read: PUT writes it whole
}

bool File::autoNumber(Connection& c) {
  bool numbered = false;
  PutState& s = putState(this);
  forConnection(s, c.id());
  // Inside a transaction the numbers follow on from the last one given
  // without asking the table again; a number another station took meanwhile
  // (on a server company) makes the insert fail, and ADD asks afresh.
  const std::uint64_t txn = c.inTransaction() ? c.transactionSerial() : 0;
  s.autoNext.resize(meta_->keys().size());
  for (const auto& k : meta_->keys()) {
    if (!k.autoNumber() || k.comps.empty()) continue;
    const FieldMeta& f = meta_->fields()[static_cast<std::size_t>(k.comps.back().field)];
    if (!f.ops->blank(f.at(buf_))) continue;
    const int key = static_cast<int>(&k - meta_->keys().data());
    ValueList leading;
    for (std::size_t i = 0; i + 1 < k.comps.size(); ++i) {
      const FieldMeta& pf = meta_->fields()[static_cast<std::size_t>(k.comps[i].field)];
      pf.ops->bind(leading, static_cast<int>(i + 1), pf.at(buf_));
    }
    PutState::AutoNext& given = s.autoNext[static_cast<std::size_t>(key)];
    if (txn && given.txn == txn && sameValues(given.leading, leading.vals)) {
      f.ops->set(f.at(buf_), rt::Value(++given.last));
      numbered = true;
      continue;
    }
    std::string sql = "SELECT MAX(" + quoteId(f.column(0)) + ") FROM " + quoteId(table_);
    for (std::size_t i = 0; i + 1 < k.comps.size(); ++i)
      sql += (i ? " AND " : " WHERE ") + compExpr(key, i) + " = " + compParam(key, i, i + 1);
    const int base = static_cast<int>((meta_->keys().size() + 1) * kSlotsPerKey);
    std::unique_ptr<Stmt> once;
    Stmt* st = connId_ == c.id() ? stmt(base + kAuto + key, sql) : (once = c.prepareOnce(sql)).get();
    if (!st) continue;
    for (std::size_t i = 0; i < leading.vals.size(); ++i) leading.vals[i].bindTo(*st, static_cast<int>(i + 1));
    std::int64_t next = 1;
    if (st->step() == Stmt::Row) next = st->int64At(0) + 1;
    st->reset();
    f.ops->set(f.at(buf_), rt::Value(next));
    given.txn = txn;
    given.leading = std::move(leading.vals);
    given.last = next;
    numbered = true;
  }
  return numbered;
}

namespace {
// The AUTO numbers of the record (its numbered components, in key order).
std::vector<std::int64_t> autoNumbers(const TableMeta& meta, const void* buf) {
  std::vector<std::int64_t> out;
  for (const auto& k : meta.keys()) {
    if (!k.autoNumber() || k.comps.empty()) continue;
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(k.comps.back().field)];
    out.push_back(f.ops->get(f.at(buf)).toInt());
  }
  return out;
}
}  // namespace

void File::add() {
  if (!ready(true)) return;
  Connection& c = *tLiveConn;
  c.quiesce();
  bool numbered = autoNumber(c);
  PutState& s = putState(this);
  forConnection(s, c.id());
  // Columns whose field is as CLEAR left it are left to their declared
  // default: only the fields set are bound.
  std::string& bound = s.shape;
  bound.clear();
  for (std::size_t i = 0; i < s.isText.size(); ++i) {
    const FieldMeta& f = meta_->fields()[i];
    for (int e = 0; e < f.dim; ++e) bound += takesDefault(f, f.at(buf_, e), s.isText[i]) ? '0' : '1';
  }
  Stmt* st = nullptr;
  for (const auto& [shape, prepared] : s.inserts)
    if (shape == bound) st = prepared;
  std::unique_ptr<Stmt> once;
  if (!st) {
    std::string cols = "tly_ver", vals = "0";
    int p = 1;
    std::size_t col = 0;
    for (const auto& f : meta_->fields())
      for (int e = 0; e < f.dim; ++e)
        if (bound[col++] == '1') {
          cols += ", " + quoteId(f.column(e));
          vals += ", ?" + std::to_string(p++);
        }
    const std::string sql =
        "INSERT INTO " + quoteId(table_) + " (" + cols + ") VALUES (" + vals + ")" + c.insertReturning();
    if (s.inserts.size() < kUpdateShapes) {
      st = c.prepare(sql);
      if (st) s.inserts.emplace_back(bound, st);
    } else {
      once = c.prepareOnce(sql);
      st = once.get();
    }
    if (!st) return;
  }
  for (int attempt = 0;; ++attempt) {
    int p = 1;
    std::size_t col = 0;
    for (const auto& f : meta_->fields())
      for (int e = 0; e < f.dim; ++e)
        if (bound[col++] == '1') f.ops->bind(*st, p++, f.at(buf_, e));
    const int rc = st->step();
    const std::int64_t row = rc == Stmt::Row ? st->int64At(0) : 0;
    st->reset();
    if (rc != Stmt::Error) {
      curRow_ = rc == Stmt::Row ? row : c.lastInsertRowid();
      curVer_ = 0;
      hasCur_ = true;
      keepCopy(*this);
      rt::clearError();
      return;
    }
    // Another station took the number: take the next one from the table.
    // When that is the number that failed, the duplicate is another key's.
    if (!numbered || rt::ERRORCODE() != rt::kDuplicateKey || attempt >= 1000) return;
    const rt::ErrorState failed = rt::saveError();
    const std::vector<std::int64_t> tried = autoNumbers(*meta_, buf_);
    s.autoNext.clear();
    for (const auto& k : meta_->keys()) {
      if (!k.autoNumber() || k.comps.empty()) continue;
      const FieldMeta& f = meta_->fields()[static_cast<std::size_t>(k.comps.back().field)];
      f.ops->clear(f.at(buf_));
    }
    numbered = autoNumber(c);
    if (autoNumbers(*meta_, buf_) == tried) {
      rt::restoreError(failed);
      return;
    }
  }
}

void File::put() {
  if (!ready(true)) return;
  if (!hasCur_) {
    rt::setError(rt::kRecordNotAvailable);
    return;
  }
  Connection& c = *tLiveConn;
  c.quiesce();
  PutState& s = putState(this);
  forConnection(s, connId_);
  const bool whole = !s.valid || s.row != curRow_ || s.ver != curVer_ || s.bytes.size() != meta_->recordSize();
  std::string& changed = s.shape;
  changed.clear();
  std::size_t text = 0;
  for (std::size_t i = 0; i < s.isText.size(); ++i) {
    const FieldMeta& f = meta_->fields()[i];
    const bool str = s.isText[i];
    for (int e = 0; e < f.dim; ++e) {
      bool differs = whole;
      if (str)
        differs = differs || *static_cast<const std::string*>(f.at(buf_, e)) != s.texts[text++];
      else
        differs = differs || std::memcmp(f.at(buf_, e), s.bytes.data() + f.offset + f.stride * e, f.stride) != 0;
      changed += differs ? '1' : '0';
    }
  }
  Stmt* st = nullptr;
  for (const auto& [shape, prepared] : s.updates)
    if (shape == changed) st = prepared;
  std::unique_ptr<Stmt> once;
  int p = 1;
  if (!st) {
    std::string set = "tly_ver = tly_ver + 1";
    std::size_t col = 0;
    for (const auto& f : meta_->fields())
      for (int e = 0; e < f.dim; ++e)
        if (changed[col++] == '1') set += ", " + quoteId(f.column(e)) + " = ?" + std::to_string(p++);
    const std::string sql = "UPDATE " + quoteId(table_) + " SET " + set + " WHERE rowid = ?" + std::to_string(p) +
                            " AND tly_ver = ?" + std::to_string(p + 1);
    if (s.updates.size() < kUpdateShapes) {
      st = c.prepare(sql);
      if (st) s.updates.emplace_back(changed, st);
    } else {
      once = c.prepareOnce(sql);
      st = once.get();
    }
    if (!st) return;
  }
  p = 1;
  std::size_t col = 0;
  for (const auto& f : meta_->fields())
    for (int e = 0; e < f.dim; ++e)
      if (changed[col++] == '1') f.ops->bind(*st, p++, f.at(buf_, e));
  st->bindInt64(p, curRow_);
  st->bindInt64(p + 1, curVer_);
  const int rc = st->step();
  st->reset();
  if (rc == Stmt::Error) return;
  if (st->changes() == 0) {
    rt::setError(rt::kRecordChanged);
    return;
  }
  ++curVer_;
  keepCopy(*this);
  rt::clearError();
}

void File::remove() {
  if (!ready(true)) return;
  if (!hasCur_) {
    rt::setError(rt::kRecordNotAvailable);
    return;
  }
  Connection& c = *tLiveConn;
  c.quiesce();
  const int base = static_cast<int>((meta_->keys().size() + 1) * kSlotsPerKey);
  Stmt* st = stmt(base + kDelete, "DELETE FROM " + quoteId(table_) + " WHERE rowid = ?1 AND tly_ver = ?2");
  if (!st) return;
  st->bindInt64(1, curRow_);
  st->bindInt64(2, curVer_);
  const int rc = st->step();
  st->reset();
  if (rc == Stmt::Error) return;
  if (st->changes() == 0) {
    rt::setError(rt::kRecordChanged);
    return;
  }
  hasCur_ = false;
  rt::clearError();
}

std::int64_t File::records() {
  if (!ready(false, true)) return 0;
  const int base = static_cast<int>((meta_->keys().size() + 1) * kSlotsPerKey);
  Stmt* st = stmt(base + kCount, "SELECT COUNT(*) FROM " + quoteId(table_));
  if (!st) return 0;
  std::int64_t n = 0;
  const int rc = st->step();
  if (rc == Stmt::Row) n = st->int64At(0);
  st->reset();
  if (rc == Stmt::Row) rt::clearError();
  return n;
}

void File::empty() {
  if (!ready(true)) return;
  tLiveConn->quiesce();
  if (tLiveConn->exec("DELETE FROM " + quoteId(table_))) {
    hasCur_ = false;
    rt::clearError();
  }
}

std::string File::position() {
  if (!ready(false)) return {};
  if (!hasCur_) {
    rt::setError(rt::kRecordNotAvailable);
    return {};
  }
  std::string out;
  if (walkKey_ >= 0) {
    KeyValues kv;
    if (!captureBufferKey(walkKey_, kv, 64)) return {};
    kv.rowid = curRow_;
    out = "K" + std::to_string(walkKey_) + ";" + kv.serialize();
  } else {
    out = "F" + std::to_string(curRow_);
  }
  rt::clearError();
  return out;
}

void File::reset(const std::string& pos) {
  if (!ready(false, true)) return;
  park();
  dir_ = 0;
  exhausted_ = false;
  if (!pos.empty() && pos[0] == 'F') {
    walkKey_ = -1;
    pos_.reset();
    try {
      pos_.rowid = std::stoll(pos.substr(1));
    } catch (...) {
      rt::setError(rt::kRecordNotFound);
      return;
    }
    // Resume at that row: seek after the row before it.
    pos_.rowid -= 1;
    seek_ = Seek::After;
    resetPending_ = true;
    rt::clearError();
    return;
  }
  const auto semi = pos.find(';');
  if (pos.size() < 2 || pos[0] != 'K' || semi == std::string::npos) {
    rt::setError(rt::kRecordNotFound);
    return;
  }
  int key = -1;
  try {
    key = std::stoi(pos.substr(1, semi - 1));
  } catch (...) {
  }
  if (key < 0 || key >= static_cast<int>(meta_->keys().size()) || !pos_.deserialize(pos.substr(semi + 1))) {
    rt::setError(rt::kRecordNotFound);
    return;
  }
  walkKey_ = key;
  // RESET then NEXT (or PREVIOUS) reads the row at the position itself.
  pos_.rowid -= 1;
  seek_ = Seek::After;
  resetPending_ = true;
  rt::clearError();
}

void File::build() {
  Connection* c = conn();
  if (!c) return;
  c->quiesce();
  if (!c->exec((c->server() ? "REINDEX TABLE " : "REINDEX ") + quoteId(table_))) return;
  // Keys the file lacks are made too; rows that break a unique one make the
  // rebuild fail (it drops no rows).
  if (c->tableExists(table_) && !c->ensureTable(*meta_, table_, false)) return;
  rt::clearError();
}

std::string File::send(const std::string& command) {
  rt::clearError();
  (void)command;
  return {};
}

// ---- free functions -------------------------------------------------------------

void OPEN(File& f, int mode) { f.open(mode); }
void SHARE(File& f, int mode) { f.open(mode); }
void CLOSE(File& f) { f.close(); }
void CREATE(File& f) { f.create(); }
void EMPTY(File& f) { f.empty(); }
void BUILD(File& f) { f.build(); }
void SET(File& f) { f.setFileOrder(); }
void SET(const Key& k) { k.file().setKey(k.index, false); }
void SET(const Key& k, const Key&) { k.file().setKey(k.index, true); }
void NEXT(File& f) { f.next(); }
void PREVIOUS(File& f) { f.previous(); }
void GET(File& f, const Key& k) { f.get(k.index); }
void ADD(File& f) { f.add(); }
void PUT(File& f) { f.put(); }
void DELETE(File& f) { f.remove(); }
std::int64_t RECORDS(File& f) { return f.records(); }
void CLEAR(File& f) { f.meta().clear(f.buffer()); }
std::string POSITION(File& f) { return f.position(); }
std::string POSITION(const Key& k) { return k.file().position(); }
void RESET(File& f, const std::string& pos) { f.reset(pos); }
void RESET(const Key& k, const std::string& pos) { k.file().reset(pos); }
void REGET(File& f, const std::string& pos) {
  if (!pos.empty() && pos[0] == 'F') {
    try {
      f.getRow(std::stoll(pos.substr(1)));
    } catch (...) {
      rt::setError(rt::kRecordNotFound);
    }
    return;
  }
  // The row id follows the last '#' of a key position.
  const auto mark = pos.rfind('#');
  if (pos.empty() || pos[0] != 'K' || mark == std::string::npos) {
    rt::setError(rt::kRecordNotFound);
    return;
  }
  try {
    f.getRow(std::stoll(pos.substr(mark + 1)));
  } catch (...) {
    rt::setError(rt::kRecordNotFound);
  }
}
std::string SEND(File& f, const std::string& command) { return f.send(command); }
std::string NAME(File& f) { return f.decl().table; }

void LOGOUT(int seconds, std::initializer_list<File*> files) {
  forgetLostTransaction();
  for (File* f : files)
    if (f && !f->isOpen()) {
      rt::setError(rt::kFileNotOpen);
      return;
    }
  Connection* c = connectionLookedAt();
  if (!c) return;
  if (c->inTransaction()) {
    rt::setError(rt::kTransactionActive);
    return;
  }
  c->quiesce();
  if (!c->begin(seconds)) return;
  c->setInTransaction(true);
  detail::transactionBegan();
  endDeferredWrites(*c);  // nothing of an earlier transaction
  rt::clearError();
}

void COMMIT() {
  Connection* c = Connection::current();
  if (endLostTransaction(true)) {  // the server undid it: nothing to commit
    detail::transactionEnded();
    return;
  }
  if (!c) return;
  if (!c->inTransaction()) {
    rt::setError(91);
    return;
  }
  if (const rt::ErrorState* doom = deferredWriteDoom(*c)) {
    // A queued write failed: left open for ROLLBACK.
    rt::restoreError(*doom);
    return;
  }
  c->quiesce();
  if (untakenReadFailure()) {
    // A read of the unit failed and nobody took it over: what it wrote is
    // undone, and the caller's ROLLBACK after finds nothing to undo.
    endDeferredWrites(*c);
    c->exec("ROLLBACK");
    c->setInTransaction(false);
    c->markEndedByDatabase();
    detail::transactionEnded();
    detail::refuseCommit();
    return;
  }
  if (c->exec("COMMIT")) {
    c->setInTransaction(false);
    detail::transactionEnded();
    endDeferredWrites(*c);
    rt::clearError();
  } else if (!c->inTransaction()) {
    detail::transactionEnded();
  }
  // A COMMIT that failed for good (a full disk) has rolled back already; one
  // that could not get its lock leaves the transaction open for ROLLBACK.
}

void ROLLBACK() {
  // A transaction a lost connection ended was undone by the server; the
  // loss stays the thread's error.
  if (endLostTransaction(false)) return detail::transactionEnded();
  Connection* c = currentConnectionQueued();  // queued writes are forgotten, not written
  if (endLostTransaction(false)) return detail::transactionEnded();
  if (!c) return;
  if (!c->inTransaction()) {
    detail::transactionEnded();
    if (c->takeEndedBySqlite()) return;  // undone already; the failure's error stays
    rt::setError(rt::kNoTransaction);
    return;
  }
  c->quiesce();
  c->setInTransaction(false);
  detail::transactionEnded();
  endDeferredWrites(*c);
  if (c->exec("ROLLBACK")) rt::clearError();
}

bool inTransaction() {
  Connection* c = Connection::current();
  if (lostTransactionPending()) return true;  // still the caller's to end
  return c && c->inTransaction();
}

void latestReads() {
  const rt::ErrorState e = rt::saveError();
  if (Connection* c = Connection::current()) c->quiesce();
  rt::restoreError(e);
}

}  // namespace db
