/*
 * Resolves every field name before touching the buffer, then reads the version and the columns
 * with one SELECT inside a guard that opens a transaction or savepoint. The values load straight
 * into the buffer, and comparing three versions (buffer, caller's, row) decides the answer. A
 * refusal leaves the buffer as it was.
 */
#include "db/BufferMerge.h"

#include "db/Connection.h"
#include "rt/Errors.h"

namespace db {

Taken takeRowFields(File& f, std::int64_t rowid, std::int64_t versionBefore, const std::vector<std::string>& fields) {
  const TableMeta& meta = f.meta();
  std::vector<int> idx;
  // The version is column 0, so field values start at column 1; a field of dim 3 takes three
  // columns, in the order the load loop reads them.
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
    bool own;
    explicit Snapshot(Connection* conn)
        : c(conn), own(conn->server() && !conn->inTransaction() && !detail::snapshotOpenOn(*conn)) {
      // Keeps the outcome the caller will see from being replaced by these statements' own.
      const rt::ErrorState e = rt::saveError();
      c->exec(own ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : "SAVEPOINT tly_take");
      rt::restoreError(e);
    }
    ~Snapshot() {
      const rt::ErrorState e = rt::saveError();
      c->exec(own ? "COMMIT" : "RELEASE tly_take");
      rt::restoreError(e);
    }
  } snapshot(c);
  const std::string sql = "SELECT " + cols + " FROM " + quoteId(f.decl().table) + " WHERE rowid = ?1";
  auto st = c->prepareOnce(sql);
  if (!st) return Taken::Nothing;
  st->bindInt64(1, rowid);
  const int rc = st->step();
  if (rc != Stmt::Row) {
    if (rc == Stmt::Done) rt::setError(rt::kRecordNotFound);
    return Taken::Nothing;
  }
  const std::int64_t version = st->int64At(0);
  int col = 1;
  for (int i : idx) {
    const FieldMeta& fm = meta.fields()[static_cast<std::size_t>(i)];
    for (int e = 0; e < fm.dim; ++e) fm.ops->load(*st, col++, fm.at(f.buffer(), e));
  }
  // Ends the SELECT before setCurrent and before the snapshot closes.
  st.reset();
  // Buffer 5, before 5, row 6: takes 6. Buffer 4 keeps 4 and answers FieldsOnly.
  if (f.currentRow() == rowid && f.currentVersion() == versionBefore && version != versionBefore) {
    f.setCurrent(rowid);  // takes the row's version as it stands now
    rt::clearError();
    return Taken::FieldsAndVersion;
  }
  rt::clearError();
  return f.currentRow() == rowid && f.currentVersion() == version ? Taken::FieldsAndVersion : Taken::FieldsOnly;
}

}  // namespace db
