#pragma once
// Sets a few fields of rows found by a unique key, without reading the rows
// into the record buffer: a run that found its rows through a narrow read
// (db::eachKeyRow) and writes the same fields on each.
//
//   db::FieldWriter w(JCC_KEYPRIMARYRECORDID, {"OriginalBudget", "CurrentBudget"});
//   if (w.write({rt::Value(id)}, {rt::Value(v), rt::Value(v)}) != 1) ... // 0: no such row
//
// Values are stored as the record buffer would store them (a text cut to its
// width, a decimal rounded to its scale); a decimal with more digits than
// its field holds is refused (error 47, "<Field> cannot hold <value>"), on
// both backends, and fails the run as a failed row does. Each write moves the row's version,
// so a station that read the row earlier is refused its PUT (89), as after
// any other write. The key's file must be open for writing.
//
// A run writing many rows queues them: with a batch size, writes inside a
// transaction are written that many rows per statement (outside one, each at
// once). Queued rows are written when the batch is full, by flush(), before
// anything else uses the company's connection (a read of the table sees
// them) and before COMMIT; a ROLLBACK forgets them.
//
//   db::FieldWriter w(JCC_KEYPRIMARYRECORDID, {"CurrentBudget"}, 100);
//   for (...) if (w.write({id}, {v}) < 0) return fail(rows[w.failedRow()]);
//   if (!w.flush()) return fail(rows[w.failedRow()]);
//
// A queued row that fails stops the run: its error is set (35 when no row
// has its key, 89 when a checked row has another version) and failedRow()
// names it; the rows queued before it are
// written, after a failed statement those after it are not, and every later
// write fails alike until the transaction ends. When the failure is met on
// the way to another statement, COMMIT answers it and the transaction must
// be rolled back.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "db/FileDecl.h"
#include "rt/Value.h"

namespace db {

// Named among the fields of db::eachKeyRow, the row's version as read
// (ColumnRow::integer).
inline constexpr char kRowVersion[] = "tly_ver";

// Whether each write names the version its row was read at. Checked, a row
// another station changed since that read is not written: the write fails
// with 89 ("Record Changed By Another Station") as a PUT does, on both
// backends (the version is tested in the UPDATE itself, so a change
// committed while the write waited for the row counts too).
enum class RowVersions { Moved, Checked };

class FieldWriter {
 public:
  // Memo, blob and array fields are not written this way; naming one (or an
  // unknown field) makes every write fail with the driver's error.
  FieldWriter(const Key& key, const std::vector<std::string>& fields, std::size_t batch = 1,
              RowVersions versions = RowVersions::Moved);
  ~FieldWriter();
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  // Writes `values` (one per field, in order) to the row whose key equals
  // `key` (every component). Answers the rows written (1, or 0 when there is
  // none), or -1 with the thread's error set (40 when the write would
  // duplicate a unique key). Queued: 1, or -1 when the batch it completed
  // failed.
  int write(std::initializer_list<rt::Value> key, std::initializer_list<rt::Value> values) {
    return write(key.begin(), key.size(), values.begin(), values.size());
  }
  int write(const std::vector<rt::Value>& key, const std::vector<rt::Value>& values) {
    return write(key.data(), key.size(), values.data(), values.size());
  }
  // A checked writer's write: `version` is the one the row was read at (a
  // row written twice by one run is read again in between). -1 with 89 set
  // when the row has another version now.
  int write(const std::vector<rt::Value>& key, const std::vector<rt::Value>& values, std::int64_t version) {
    return write(key.data(), key.size(), values.data(), values.size(), &version);
  }
  // Writes the queued rows; false (error set) when one failed.
  bool flush();
  // The row that failed or was not found, counted from 0 in the order of
  // the writes.
  std::size_t failedRow() const;

 private:
  int write(const rt::Value* key, std::size_t keys, const rt::Value* values, std::size_t count,
            const std::int64_t* version = nullptr);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace db
