#include "db/ColumnReader.h"

#include <sqlite3.h>

#include "db/Connection.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace db {

namespace {
const FieldMeta* field(const TableMeta& meta, const std::string& name) {
  for (const auto& f : meta.fields())
    if (rt::sameTextNoCase(f.name, name)) return &f;
  return nullptr;
}

// One equality of the WHERE clause: the field and whether it compares as the
// key's text components do (without case).
struct Equality {
  const FieldMeta* field;
  bool nocase;
  rt::Value value;
};

// Runs the read and hands each row's statement to `row`; false (the thread's
// error set) when the read failed.
template <typename F>
bool read(const Key& order, const std::vector<std::string>& fields, const std::vector<Equality>& equal, F row) {
  const TableMeta& meta = order.decl->meta();
  const std::string table = order.decl->table ? order.decl->table : order.decl->name;
  Connection* c = Connection::current();
  if (!c || !c->ensureTable(meta, table, true)) return false;
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldMeta* f = field(meta, fields[i]);
    if (!f) {
      rt::setError(rt::kFileDriver, "", "No field " + fields[i]);
      return false;
    }
    sql += (i ? ", " : "") + quoteId(f->column(0));
  }
  sql += " FROM " + quoteId(table);
  for (std::size_t i = 0; i < equal.size(); ++i)
    sql += (i ? " AND " : " WHERE ") + quoteId(equal[i].field->column(0)) + (equal[i].nocase ? " COLLATE NOCASE" : "") +
           " = ?" + std::to_string(i + 1);
  const KeyMeta& k = order.meta();
  sql += " ORDER BY ";
  for (const auto& comp : k.comps) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(comp.field)];
    sql += quoteId(f.column(0)) + (k.nocase() && f.isText() ? " COLLATE NOCASE" : "") + (comp.desc ? " DESC, " : ", ");
  }
  sql += "rowid";
  c->quiesce();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c->handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    c->setErrorFrom(sqlite3_errcode(c->handle()));
    return false;
  }
  for (std::size_t i = 0; i < equal.size(); ++i) {
    const rt::Value& v = equal[i].value;
    if (v.isText()) {
      const std::string t(rt::clipView(v.toText()));
      sqlite3_bind_text(st, static_cast<int>(i + 1), t.c_str(), -1, SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_int64(st, static_cast<int>(i + 1), v.toInt());
    }
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
  if (rc != SQLITE_DONE) c->setErrorFrom(rc);
  else rt::clearError();
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

}  // namespace

std::vector<std::vector<rt::Value>> readColumns(const Key& order, const std::vector<std::string>& fields,
                                                const std::vector<std::pair<std::string, rt::Value>>& equal) {
  std::vector<Equality> eq;
  for (const auto& [name, value] : equal) {
    const FieldMeta* f = field(order.decl->meta(), name);
    if (!f) {
      rt::setError(rt::kFileDriver, "", "No field " + name);
      return {};
    }
    eq.push_back({f, false, value});
  }
  std::vector<std::vector<rt::Value>> rows;
  const bool done = read(order, fields, eq, [&](sqlite3_stmt* st) {
    std::vector<rt::Value> row;
    row.reserve(fields.size());
    for (int col = 0; col < static_cast<int>(fields.size()); ++col) {
      if (sqlite3_column_type(st, col) == SQLITE_INTEGER)
        row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(st, col)));
      else
        row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, col) ? sqlite3_column_text(st, col)
                                                                                                 : reinterpret_cast<const unsigned char*>(""))));
    }
    rows.push_back(std::move(row));
  });
  if (!done) rows.clear();
  return rows;
}

bool eachKeyRow(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
                const std::function<void(const ColumnRow&)>& visit) {
  const KeyMeta& k = order.meta();
  const TableMeta& meta = order.decl->meta();
  if (leading.size() > k.comps.size()) {
    rt::setError(rt::kFileDriver, "", "More values than key components");
    return false;
  }
  std::vector<Equality> eq;
  for (std::size_t i = 0; i < leading.size(); ++i) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(k.comps[i].field)];
    eq.push_back({&f, k.nocase() && f.isText(), leading[i]});
  }
  std::vector<const FieldMeta*> named;
  for (const auto& name : fields) named.push_back(field(meta, name));
  return read(order, fields, eq, [&](sqlite3_stmt* st) { visit(ColumnRow(st, named)); });
}

std::string_view ColumnRow::text(int i) const {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  if (!t) return {};
  return rt::clipView(std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(st_, i))));
}

std::int64_t ColumnRow::integer(int i) const { return sqlite3_column_int64(st_, i); }

rt::Decimal ColumnRow::decimal(int i) const {
  const FieldMeta* f = i >= 0 && i < static_cast<int>(fields_.size()) ? fields_[static_cast<std::size_t>(i)] : nullptr;
  if (!f || f->kind != FieldKind::DECIMAL || !f->ops) return rt::Decimal(integer(i));
  // the field's own reading, so packed wide decimals come out whole
  alignas(16) unsigned char elem[16] = {};
  f->ops->load(st_, i, elem);
  return f->ops->get(elem).toDecimal();
}

}  // namespace db
