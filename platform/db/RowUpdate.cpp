#include "db/RowUpdate.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "db/Connection.h"
#include "db/DeferredWrite.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace db {

namespace {

// One element of a field, converted from a value as the record buffer holds
// it, then bound from there.
class Element {
 public:
  explicit Element(const FieldMeta& f) : f_(f), bytes_((f.stride + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)) {}
  void bind(Params& st, int i, const rt::Value& v) {
    f_.ops->clear(bytes_.data());
    f_.ops->set(bytes_.data(), v);
    f_.ops->bind(st, i, bytes_.data());
  }
  const FieldMeta& field() const { return f_; }
  // Whether the field holds `v` as it is: a decimal with more digits than
  // the field's is refused, never stored clamped or past its precision.
  bool holds(const rt::Value& v) const {
    return f_.kind != FieldKind::DECIMAL || rt::fitsField(v.toDecimal(), f_.precision, f_.scale);
  }

 private:
  const FieldMeta& f_;
  std::vector<std::max_align_t> bytes_;
};

// Queued rows' parameters, one after another, kept until their batch is
// written (a text's bytes must outlive the binding). Slots are reused from
// batch to batch.
class Queue final : public Params {
 public:
  std::vector<Value> vals;
  std::size_t base = 0;  // the row being queued: its first slot
  void bindInt64(int i, std::int64_t v) override {
    Value& x = at(i);
    x.type = ValType::Int;
    x.i = v;
  }
  void bindDouble(int i, double v) override {
    Value& x = at(i);
    x.type = ValType::Real;
    x.r = v;
  }
  void bindText(int i, const char* p, std::size_t n) override {
    Value& x = at(i);
    x.type = ValType::Text;
    x.s.assign(p ? p : "", n);
  }
  void bindBlob(int i, const void* p, std::size_t n) override {
    Value& x = at(i);
    x.type = ValType::Blob;
    x.s.assign(n ? static_cast<const char*>(p) : "", n);
  }
  void bindNull(int i) override { at(i).type = ValType::Null; }
  using Params::bindText;

 private:
  Value& at(int i) {
    const std::size_t k = base + static_cast<std::size_t>(i - 1);
    if (k >= vals.size()) vals.resize(k + 1);
    return vals[k];
  }
};

// The writers' statements, kept per connection by their text (a run makes
// its writer afresh; the connection owns and finalizes them).
Stmt* kept(Connection& c, const std::string& sql) {
  thread_local std::uint64_t conn = 0;
  thread_local std::unordered_map<std::string, Stmt*> statements;
  if (conn != c.id()) {
    statements.clear();
    conn = c.id();
  }
  Stmt*& st = statements[sql];
  if (!st) st = c.prepare(sql);
  return st;
}

// A server infers no types from a list of values: each is cast to its
// column's.
std::string serverCast(const FieldMeta& f) {
  switch (f.ops->affinity) {
    case 'T': return "::text";
    case 'I': return "::bigint";
    case 'R': return "::double precision";
    default: return "::bytea";
  }
}

}  // namespace

struct FieldWriter::Impl : DeferredWrite {
  const FileDecl* decl = nullptr;
  std::string table;
  std::string sql, existsSql;
  bool checked = false;  // each row's version as read is its last parameter
  std::string fault;  // why no write can run
  std::vector<Element> fields, key;
  std::vector<bool> keyNocase;
  std::uint64_t conn = 0;
  Connection* c = nullptr;
  Stmt* st = nullptr;

  // Batches.
  std::size_t batch = 1;
  std::unordered_map<std::size_t, Stmt*> batchStmts;  // by rows, this connection's
  Queue queue;
  std::size_t queued = 0;  // rows
  std::size_t first = 0;   // the first queued row's number
  std::size_t next = 0;    // the next write's number
  std::unordered_set<std::string> queuedKeys;
  std::string keyText;
  bool deferred = false;
  // A failure kept until its transaction ends.
  bool failed = false;
  std::uint64_t failedTxn = 0;
  std::size_t failedAt = 0;
  rt::ErrorState failure;

  std::size_t width() const { return fields.size() + key.size() + (checked ? 1 : 0); }
  std::string batchSql(std::size_t rows) const;
  bool connect();
  bool stillFailed();
  bool flushQueue(Connection& c);
  bool rowByRow(Connection& c, std::size_t from, std::size_t rows);
  bool firstMissing(Connection& c, std::size_t from, std::size_t rows);
  bool exists(Connection& c, const Value* keyValues);
  void fail(Connection& c, std::size_t row);
  void clearQueue() {
    queued = 0;
    queuedKeys.clear();
  }
  bool flushDeferred(Connection& conn) override {
    deferred = false;
    return flushQueue(conn);
  }
  void dropDeferred() override {
    deferred = false;
    clearQueue();
  }
};

FieldWriter::FieldWriter(const Key& key, const std::vector<std::string>& fields, std::size_t batch,
                         RowVersions versions)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.checked = versions == RowVersions::Checked;
  m.decl = key.decl;
  const TableMeta& meta = key.decl->meta();
  const KeyMeta& k = key.meta();
  m.table = quoteId(key.decl->table ? key.decl->table : key.decl->name);
  std::string set = "tly_ver = tly_ver + 1";
  int p = 1;
  for (const auto& name : fields) {
    const int i = meta.findField(name);
    const FieldMeta* f = i < 0 ? nullptr : &meta.fields()[static_cast<std::size_t>(i)];
    if (!f || f->dim != 1 || f->ops == memoOps() || f->ops == blobOps()) {
      m.fault = "No field " + name + " to write";
      return;
    }
    m.fields.emplace_back(*f);
    set += ", " + quoteId(f->column(0)) + " = ?" + std::to_string(p++);
  }
  if (!k.unique()) m.fault = "Key " + k.name + " is not unique";
  std::string where, exists;
  bool keyWritten = false;
  for (const auto& comp : k.comps) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(comp.field)];
    m.key.emplace_back(f);
    m.keyNocase.push_back(k.nocase() && f.isText());
    for (const Element& e : m.fields) keyWritten = keyWritten || &e.field() == &f;
    std::string col = quoteId(f.column(0)), param = "?" + std::to_string(p++),
                own = "?" + std::to_string(m.key.size());
    // Found as GET finds it, through the key's index.
    if (m.keyNocase.back()) {
      col = nocaseExpr(col);
      if (serverDialect()) param = "lower(" + param + ")", own = "lower(" + own + ")";
    }
    where += (where.empty() ? " WHERE " : " AND ") + col + " = " + param;
    exists += (exists.empty() ? " WHERE " : " AND ") + col + " = " + own;
  }
  if (m.checked) where += " AND tly_ver = ?" + std::to_string(p++);
  m.sql = "UPDATE " + m.table + " SET " + set + where;
  m.existsSql = "SELECT 1 FROM " + m.table + exists;
  // A batch finds its rows by the key as it was: a write of the key's own
  // fields goes row by row. The parameters of a statement are limited.
  if (!keyWritten && batch > 1) m.batch = std::min<std::size_t>(batch, 30000 / m.width());
}

FieldWriter::~FieldWriter() {
  Impl& m = *impl_;
  if (!m.deferred || Connection::liveId() != m.conn) return;
  // Written as on the way to the next statement (a failure dooms the
  // transaction).
  flushDeferredWrites(*m.c);
  undeferWrite(*m.c, &m);
}

// UPDATE … FROM a list of `rows` rows, each the fields' values then the
// key's, as the one-row statement binds them.
std::string FieldWriter::Impl::batchSql(std::size_t rows) const {
  const bool server = serverDialect();
  std::string set = "tly_ver = tly_ver + 1", where;
  for (std::size_t i = 0; i < fields.size(); ++i)
    set += ", " + quoteId(fields[i].field().column(0)) + " = v.column" + std::to_string(i + 1);
  for (std::size_t i = 0; i < key.size(); ++i) {
    std::string col = table + "." + quoteId(key[i].field().column(0)),
                val = "v.column" + std::to_string(fields.size() + i + 1);
    if (keyNocase[i]) {
      col = nocaseExpr(col);
      if (server) val = "lower(" + val + ")";
    }
    where += (where.empty() ? " WHERE " : " AND ") + col + " = " + val;
  }
  if (checked) where += " AND " + table + ".tly_ver = v.column" + std::to_string(width());
  std::string values;
  int p = 1;
  for (std::size_t r = 0; r < rows; ++r) {
    values += r ? ",(" : "(";
    for (std::size_t i = 0; i < width(); ++i) {
      if (i) values += ',';
      values += '?' + std::to_string(p++);
      if (server)
        values += i < fields.size()                 ? serverCast(fields[i].field())
                  : i < fields.size() + key.size() ? serverCast(key[i - fields.size()].field())
                                                   : std::string("::bigint");
    }
    values += ')';
  }
  return "UPDATE " + table + " SET " + set + " FROM (VALUES " + values + ") AS v" + where;
}

bool FieldWriter::Impl::connect() {
  // A row written at once follows what other writers queued.
  Connection* now = batch > 1 ? currentConnectionQueued() : Connection::current();
  if (!now) return false;
  if (conn != now->id() || !st) {
    st = kept(*now, sql);
    if (!st) return false;
    conn = now->id();
    c = now;
    batchStmts.clear();
    clearQueue();
    deferred = false;
    failed = false;
  }
  return true;
}

// A failure of this transaction stays with the writer.
bool FieldWriter::Impl::stillFailed() {
  if (!failed) return false;
  if (c->inTransaction() && c->transactionSerial() == failedTxn) {
    rt::restoreError(failure);
    return true;
  }
  failed = false;
  return false;
}

void FieldWriter::Impl::fail(Connection& conn, std::size_t row) {
  if (!rt::ERRORCODE()) rt::setError(rt::kRecordNotFound);
  failed = true;
  failedTxn = conn.transactionSerial();
  failedAt = row;
  failure = rt::saveError();
  clearQueue();
  if (deferred) {
    undeferWrite(conn, this);
    deferred = false;
  }
}

// Rows of a failed statement (undone whole) written one by one up to the
// one that fails.
bool FieldWriter::Impl::rowByRow(Connection& conn, std::size_t from, std::size_t rows) {
  for (std::size_t r = from; r < from + rows; ++r) {
    for (std::size_t i = 0; i < width(); ++i) queue.vals[r * width() + i].bindTo(*st, static_cast<int>(i + 1));
    const int rc = st->step();
    const std::int64_t changed = st->changes();
    st->reset();
    if (rc == Stmt::Error || changed != 1) {
      if (rc != Stmt::Error) {
        rt::clearError();
        // A checked row that is there has another version than was read.
        if (checked && exists(conn, &queue.vals[r * width() + fields.size()])) rt::setError(rt::kRecordChanged);
      }
      fail(conn, first + r);
      return false;
    }
  }
  return true;
}

// Whether a row has the key values given (the key's part of a row's
// parameters); a failed read counts as none.
bool FieldWriter::Impl::exists(Connection& conn, const Value* keyValues) {
  Stmt* ex = kept(conn, existsSql);
  if (!ex) return false;
  for (std::size_t i = 0; i < key.size(); ++i) keyValues[i].bindTo(*ex, static_cast<int>(i + 1));
  const int rc = ex->step();
  ex->reset();
  return rc == Stmt::Row;
}

// A statement that met fewer rows than it was given: the first row no
// longer there.
bool FieldWriter::Impl::firstMissing(Connection& conn, std::size_t from, std::size_t rows) {
  Stmt* ex = kept(conn, existsSql);
  if (!ex) {
    fail(conn, first + from);
    return false;
  }
  for (std::size_t r = from; r < from + rows; ++r) {
    for (std::size_t i = 0; i < key.size(); ++i)
      queue.vals[r * width() + fields.size() + i].bindTo(*ex, static_cast<int>(i + 1));
    const int rc = ex->step();
    ex->reset();
    if (rc != Stmt::Row) {
      if (rc != Stmt::Error) rt::clearError();
      fail(conn, first + r);
      return false;
    }
  }
  return true;
}

bool FieldWriter::Impl::flushQueue(Connection& conn) {
  if (!queued) return !stillFailed();
  conn.quiesce();
  const std::size_t w = width();
  std::size_t done = 0;
  while (done < queued) {
    // A full batch, then the rest in halves (few statements to keep).
    std::size_t rows = queued - done;
    if (rows < batch)
      while (rows & (rows - 1)) rows &= rows - 1;
    else
      rows = batch;
    Stmt*& bst = batchStmts[rows];
    if (!bst) bst = rows == 1 ? st : kept(conn, batchSql(rows));
    if (!bst) {
      fail(conn, first + done);
      return false;
    }
    for (std::size_t i = 0; i < rows * w; ++i) queue.vals[done * w + i].bindTo(*bst, static_cast<int>(i + 1));
    // Checked rows of one statement under a savepoint: a row met at another
    // version is then found by writing the rows again one by one, which a
    // version moved by this statement would hide.
    const bool guarded = checked && rows > 1;
    if (guarded && !conn.exec("SAVEPOINT tly_checked")) {
      fail(conn, first + done);
      return false;
    }
    const int rc = bst->step();
    const std::int64_t changed = bst->changes();
    bst->reset();
    if (guarded && (rc == Stmt::Error || changed != static_cast<std::int64_t>(rows))) {
      if (!conn.exec("ROLLBACK TO SAVEPOINT tly_checked")) {
        fail(conn, first + done);
        return false;
      }
      if (!rowByRow(conn, done, rows)) return false;
    } else if (rc == Stmt::Error) {
      if (!rowByRow(conn, done, rows)) return false;
    } else if (changed != static_cast<std::int64_t>(rows)) {
      if (!firstMissing(conn, done, rows)) return false;
    }
    if (guarded && !conn.exec("RELEASE SAVEPOINT tly_checked")) {
      fail(conn, first + done);
      return false;
    }
    done += rows;
  }
  first += queued;
  clearQueue();
  rt::clearError();
  return true;
}

int FieldWriter::write(const rt::Value* key, std::size_t keys, const rt::Value* values, std::size_t count,
                       const std::int64_t* version) {
  Impl& m = *impl_;
  const std::size_t row = m.next++;
  if (m.fault.empty() && (keys != m.key.size() || count != m.fields.size()))
    m.fault = "Wrong number of values";
  if (m.fault.empty() && m.checked != (version != nullptr))
    m.fault = m.checked ? "No version to check" : "A version for a writer that checks none";
  if (!m.fault.empty()) {
    rt::setError(rt::kFileDriver, "", m.fault);
    return -1;
  }
  File& file = m.decl->file();
  if (!file.isOpen()) {
    rt::setError(rt::kFileNotOpen);
    return -1;
  }
  if ((file.accessMode() & 0x0f) == ReadOnly) {
    rt::setError(rt::kAccessDenied);
    return -1;
  }
  if (detail::writeRefused()) return -1;
  if (!m.connect()) return -1;
  Connection& c = *m.c;
  if (m.stillFailed()) return -1;
  for (std::size_t i = 0; i < count; ++i)
    if (!m.fields[i].holds(values[i])) {
      rt::setErrorText(rt::kInvalidData, m.fields[i].field().name + " cannot hold " +
                                             values[i].toDecimal().toString());
      m.fail(c, row);
      return -1;
    }
  if (m.batch > 1 && c.inTransaction()) {
    if (!m.queued) m.first = row;
    // The row's parameters as the one-row statement would bind them.
    m.queue.base = m.queued * m.width();
    int p = 1;
    for (std::size_t i = 0; i < count; ++i) m.fields[i].bind(m.queue, p++, values[i]);
    for (std::size_t i = 0; i < keys; ++i) m.key[i].bind(m.queue, p++, key[i]);
    if (version) m.queue.bindInt64(p++, *version);
    // A key met twice in one statement would be written once: the rows
    // queued before it go first. Texts found without case are told apart
    // as the key does; one with other than ASCII letters always goes apart.
    m.keyText.clear();
    bool apart = false;
    for (std::size_t i = 0; i < keys; ++i) {
      const Value& v = m.queue.vals[m.queue.base + count + i];
      m.keyText += static_cast<char>(v.type);
      if (v.type == ValType::Int) {
        m.keyText.append(reinterpret_cast<const char*>(&v.i), sizeof v.i);
      } else if (v.type == ValType::Real) {
        m.keyText.append(reinterpret_cast<const char*>(&v.r), sizeof v.r);
      } else {
        m.keyText += std::to_string(v.s.size()) + ':';
        for (char ch : v.s) {
          if (m.keyNocase[i] && static_cast<unsigned char>(ch) >= 0x80) apart = true;
          m.keyText += m.keyNocase[i] && ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        }
      }
    }
    if (m.queued && (apart || m.queuedKeys.count(m.keyText))) {
      // Written before this row, which moves to the queue's front.
      const std::size_t w = m.width();
      std::vector<Value> mine(m.queue.vals.begin() + static_cast<std::ptrdiff_t>(m.queue.base),
                              m.queue.vals.begin() + static_cast<std::ptrdiff_t>(m.queue.base + w));
      if (!m.flushQueue(c)) return -1;
      std::move(mine.begin(), mine.end(), m.queue.vals.begin());
      m.first = row;
    }
    if (!apart) m.queuedKeys.insert(m.keyText);
    ++m.queued;
    if (!m.deferred) {
      deferWrite(c, &m);
      m.deferred = true;
    }
    if (m.queued < m.batch) return 1;
    undeferWrite(c, &m);
    m.deferred = false;
    return m.flushQueue(c) ? 1 : -1;
  }
  if (m.queued) {
    // The transaction ended under the queue: its rows are gone with it.
    m.clearQueue();
  }
  c.quiesce();
  int p = 1;
  for (std::size_t i = 0; i < count; ++i) m.fields[i].bind(*m.st, p++, values[i]);
  for (std::size_t i = 0; i < keys; ++i) m.key[i].bind(*m.st, p++, key[i]);
  if (version) m.st->bindInt64(p++, *version);
  const int rc = m.st->step();
  m.st->reset();
  const int changed = rc == Stmt::Error ? -1 : static_cast<int>(m.st->changes());
  if (changed != 1) m.failedAt = row;
  if (changed >= 0) rt::clearError();
  if (changed == 0 && version) {
    // Found by its key, the row has another version than was read.
    Stmt* ex = kept(c, m.existsSql);
    if (!ex) return -1;
    for (std::size_t i = 0; i < keys; ++i) m.key[i].bind(*ex, static_cast<int>(i + 1), key[i]);
    const int found = ex->step();
    ex->reset();
    if (found == Stmt::Error) return -1;
    rt::clearError();
    if (found == Stmt::Row) {
      rt::setError(rt::kRecordChanged);
      return -1;
    }
  }
  return changed;
}

bool FieldWriter::flush() {
  Impl& m = *impl_;
  if (!m.c || Connection::liveId() != m.conn) return true;
  if (m.queued > 0 && detail::writeRefused()) return false;
  if (m.deferred) {
    undeferWrite(*m.c, &m);
    m.deferred = false;
  }
  return m.flushQueue(*m.c);
}

std::size_t FieldWriter::failedRow() const { return impl_->failedAt; }

}  // namespace db
