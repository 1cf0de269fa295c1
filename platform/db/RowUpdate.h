#pragma once
// Sets a few fields of rows found by a unique key, without reading the rows
// into the record buffer: a run that found its rows through a narrow read
// (db::eachKeyRow) and writes the same fields on each.
//
//   db::FieldWriter w(JCC_KEYPRIMARYRECORDID, {"OriginalBudget", "CurrentBudget"});
//   if (w.write({rt::Value(id)}, {rt::Value(v), rt::Value(v)}) != 1) ... // 0: no such row
//
// Values are stored as the record buffer would store them (a text cut to its
// width, a decimal rounded to its scale). Each write moves the row's version,
// so a station that read the row earlier is refused its PUT (89), as after
// any other write. The key's file must be open for writing.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "db/FileDecl.h"
#include "rt/Value.h"

namespace db {

class FieldWriter {
 public:
  // Memo, blob and array fields are not written this way; naming one (or an
  // unknown field) makes every write fail with the driver's error.
  FieldWriter(const Key& key, const std::vector<std::string>& fields);
  ~FieldWriter();
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  // Writes `values` (one per field, in order) to the row whose key equals
  // `key` (every component). Answers the rows written (1, or 0 when there is
  // none), or -1 with the thread's error set (40 when the write would
  // duplicate a unique key).
  int write(std::initializer_list<rt::Value> key, std::initializer_list<rt::Value> values) {
    return write(key.begin(), key.size(), values.begin(), values.size());
  }
  int write(const std::vector<rt::Value>& key, const std::vector<rt::Value>& values) {
    return write(key.data(), key.size(), values.data(), values.size());
  }

 private:
  int write(const rt::Value* key, std::size_t keys, const rt::Value* values, std::size_t count);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace db
