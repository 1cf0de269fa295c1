#include "db/BufferMerge.h"

#include <sqlite3.h>

#include "db/Connection.h"
#include "rt/Errors.h"

namespace db {

Taken takeRowFields(File& f, std::int64_t rowid, std::int64_t versionBefore, const std::vector<std::string>& fields) {
  const TableMeta& meta = f.meta();
  std::vector<int> idx;
  std::string cols = "tly_ver";
  for (const auto& name : fields) {
    const int i = meta.findField(name);
    if (i < 0) {
      rt::setErrorText(rt::kInvalidFieldType, "Unknown field " + name);
      return Taken::Nothing;
    }
    idx.push_back(i);
    const FieldMeta& fm = meta.fields()[static_cast<std::size_t>(i)];
    for (int e = 0; e < fm.dim; ++e) cols += ", " + quoteId(fm.column(e));
  }
  if (f.currentRow() != 0 && f.currentRow() != rowid) {
    rt::setError(rt::kRecordNotAvailable);
    return Taken::Nothing;
  }
  Connection* c = Connection::current();
  if (!c) return Taken::Nothing;
  // Both reads of the row (fields, then the version the file takes) see one
  // snapshot, so no other station's later write slips in between.
  struct Snapshot {
    Connection* c;
    explicit Snapshot(Connection* conn) : c(conn) { sqlite3_exec(c->handle(), "SAVEPOINT tly_take", nullptr, nullptr, nullptr); }
    ~Snapshot() { sqlite3_exec(c->handle(), "RELEASE tly_take", nullptr, nullptr, nullptr); }
  } snapshot(c);
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT " + cols + " FROM " + quoteId(f.decl().table) + " WHERE rowid = ?1";
  if (sqlite3_prepare_v2(c->handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    c->setErrorFrom(sqlite3_errcode(c->handle()));
    sqlite3_finalize(st);
    return Taken::Nothing;
  }
  sqlite3_bind_int64(st, 1, rowid);
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    if (rc == SQLITE_DONE)
      rt::setError(rt::kRecordNotFound);
    else
      c->setErrorFrom(rc);
    sqlite3_finalize(st);
    return Taken::Nothing;
  }
  const std::int64_t version = sqlite3_column_int64(st, 0);
  int col = 1;
  for (int i : idx) {
    const FieldMeta& fm = meta.fields()[static_cast<std::size_t>(i)];
    for (int e = 0; e < fm.dim; ++e) fm.ops->load(st, col++, fm.at(f.buffer(), e));
  }
  sqlite3_finalize(st);
  if (f.currentRow() == rowid && f.currentVersion() == versionBefore && version != versionBefore) {
    f.setCurrent(rowid);  // takes the row's version as it stands now
    rt::clearError();
    return Taken::FieldsAndVersion;
  }
  rt::clearError();
  return f.currentRow() == rowid && f.currentVersion() == version ? Taken::FieldsAndVersion : Taken::FieldsOnly;
}

}  // namespace db
