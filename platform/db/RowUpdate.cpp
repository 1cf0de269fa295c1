#include "db/RowUpdate.h"

#include <cstddef>
#include <unordered_map>

#include "db/Connection.h"
#include "db/File.h"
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

 private:
  const FieldMeta& f_;
  std::vector<std::max_align_t> bytes_;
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

}  // namespace

struct FieldWriter::Impl {
  const FileDecl* decl = nullptr;
  std::string sql;
  std::string fault;  // why no write can run
  std::vector<Element> fields, key;
  std::uint64_t conn = 0;
  Stmt* st = nullptr;
};

FieldWriter::FieldWriter(const Key& key, const std::vector<std::string>& fields) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.decl = key.decl;
  const TableMeta& meta = key.decl->meta();
  const KeyMeta& k = key.meta();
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
  std::string where;
  for (const auto& comp : k.comps) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(comp.field)];
    m.key.emplace_back(f);
    std::string col = quoteId(f.column(0)), param = "?" + std::to_string(p++);
    // Found as GET finds it, through the key's index.
    if (k.nocase() && f.isText()) {
      col = nocaseExpr(col);
      if (serverDialect()) param = "lower(" + param + ")";
    }
    where += (where.empty() ? " WHERE " : " AND ") + col + " = " + param;
  }
  m.sql = "UPDATE " + quoteId(key.decl->table ? key.decl->table : key.decl->name) + " SET " + set + where;
}

FieldWriter::~FieldWriter() = default;

int FieldWriter::write(const rt::Value* key, std::size_t keys, const rt::Value* values, std::size_t count) {
  Impl& m = *impl_;
  if (m.fault.empty() && (keys != m.key.size() || count != m.fields.size()))
    m.fault = "Wrong number of values";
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
  Connection* c = Connection::current();
  if (!c) return -1;
  c->quiesce();
  if (m.conn != c->id() || !m.st) {
    m.st = kept(*c, m.sql);
    if (!m.st) return -1;
    m.conn = c->id();
  }
  int p = 1;
  for (std::size_t i = 0; i < count; ++i) m.fields[i].bind(*m.st, p++, values[i]);
  for (std::size_t i = 0; i < keys; ++i) m.key[i].bind(*m.st, p++, key[i]);
  const int rc = m.st->step();
  m.st->reset();
  if (rc == Stmt::Error) return -1;
  rt::clearError();
  return static_cast<int>(m.st->changes());
}

}  // namespace db
