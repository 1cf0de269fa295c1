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
}  // namespace

std::vector<std::vector<rt::Value>> readColumns(const Key& order, const std::vector<std::string>& fields,
                                                const std::vector<std::pair<std::string, rt::Value>>& equal) {
  std::vector<std::vector<rt::Value>> rows;
  const TableMeta& meta = order.decl->meta();
  const std::string table = order.decl->table ? order.decl->table : order.decl->name;
  Connection* c = Connection::current();
  if (!c || !c->ensureTable(meta, table, true)) return rows;
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldMeta* f = field(meta, fields[i]);
    if (!f) {
      rt::setError(rt::kFileDriver, "", "No field " + fields[i]);
      return rows;
    }
    sql += (i ? ", " : "") + quoteId(f->column(0));
  }
  sql += " FROM " + quoteId(table);
  for (std::size_t i = 0; i < equal.size(); ++i) {
    const FieldMeta* f = field(meta, equal[i].first);
    if (!f) {
      rt::setError(rt::kFileDriver, "", "No field " + equal[i].first);
      return rows;
    }
    sql += (i ? " AND " : " WHERE ") + quoteId(f->column(0)) + " = ?" + std::to_string(i + 1);
  }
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
    return rows;
  }
  for (std::size_t i = 0; i < equal.size(); ++i) {
    const rt::Value& v = equal[i].second;
    if (v.isText()) {
      const std::string t(rt::clipView(v.toText()));
      sqlite3_bind_text(st, static_cast<int>(i + 1), t.c_str(), -1, SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_int64(st, static_cast<int>(i + 1), v.toInt());
    }
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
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
  }
  if (rc != SQLITE_DONE) c->setErrorFrom(rc);
  else rt::clearError();
  sqlite3_finalize(st);
  return rows;
}

}  // namespace db
