#pragma once
// A narrow read of a whole table in a key's order, a batch of rows at a time
// through one statement, for a walk stepped alongside another walk in the
// same order: each job's budget lines while the jobs are walked, with one
// statement over all lines instead of one per job.
//
//   db::KeyCursor lines(JCC_KEYJOBID, {"CostType", "CurrentBudget"});
//   while (nextJob())
//     lines.rowsOf(rt::Value(job), [&](const db::ColumnRow& r) { sum += r.decimal(1); });
//
// Rows hold the named fields as db::eachKeyRow gives them (ColumnReader.h).
// No statement stays open between batches, so the caller may read and write
// anything in between; a row written meanwhile may or may not be seen, as in
// a table walk.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/ColumnReader.h"
#include "db/FileDecl.h"
#include "db/Statement.h"
#include "rt/Value.h"

namespace db {

class File;

class KeyCursor {
 public:
  // The rows from the first whose first key component is at least `from`
  // (from the table's first row without it). An unknown or array field sets
  // the thread's error and the cursor reads nothing (failed()).
  KeyCursor(const Key& order, const std::vector<std::string>& fields, std::optional<rt::Value> from = std::nullopt);
  ~KeyCursor();
  KeyCursor(const KeyCursor&) = delete;
  KeyCursor& operator=(const KeyCursor&) = delete;

  // Leaves out, in the database, the rows whose text field `field` holds
  // one of `values` exactly (case counts; texts are stored without trailing
  // blanks), so that a walk that skips most of a table's rows never carries
  // them. Before the first next() or rowsOf(); an unknown or non-text field
  // sets the thread's error and the cursor reads nothing (failed()).
  void leaveOut(const std::string& field, std::vector<std::string> values);

  // Steps to the next row; false after the last row or when a read failed,
  // which failed() then tells apart.
  [[nodiscard]] bool next();
  // The row next() stepped to.
  ColumnRow row() const;
  // Its row id.
  std::int64_t rowId() const;
  // Copies the named fields of the row next() stepped to into the buffer of
  // `file` (the key's table or an alias of it); its other fields stay.
  void load(File& file) const;

  // Visits the rows whose first key component equals `leading` as the key
  // compares it (texts of a key without case alike without case), passing
  // over the rows before it; the rows after it wait for the next call.
  // Leading values must come in the key's order. False (the thread's error
  // set) when a read failed.
  [[nodiscard]] bool rowsOf(const rt::Value& leading, const std::function<void(const ColumnRow&)>& visit);

  bool failed() const { return failed_; }

 private:
  enum class From { Start, Value, AfterLast };
  class Held;
  bool fetch(From from, const rt::Value* value);
  std::string sql(From from) const;
  // <0, 0, >0: row `i` against the stored form of a first key component,
  // in the key's direction.
  int compareLeading(std::size_t i, const Value& stored) const;
  ColumnRow rowAt(std::size_t i) const;

  const Key order_;
  std::vector<const FieldMeta*> fields_;
  std::vector<const FieldMeta*> keyFields_;
  bool nocase_ = false, leadingDesc_ = false, leadingText_ = false;
  std::optional<rt::Value> from_;
  const FieldMeta* leftOutField_ = nullptr;
  std::vector<std::string> leftOut_;
  std::vector<Value> cells_;  // rows of: rowid, key components, fields
  std::size_t width_ = 0, rows_ = 0, pos_ = 0;
  std::size_t passedOver_ = 0;  // rows of this batch no call asked for
  int batch_ = 64;
  bool started_ = false, ended_ = false, failed_ = false;
  std::unique_ptr<Held> held_;
};

}  // namespace db
