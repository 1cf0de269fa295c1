#pragma once
// A few fields of many rows written by record id inside a budget run, a
// hundred rows to a statement (db::FieldWriter): each write carries its
// row's name, so that a failed batch names the row that failed as a run's
// failure does ("<error> Saving JCCost (0100L)").
#include <cstdint>
#include <string>
#include <vector>

#include "db/RowUpdate.h"
#include "rt/Value.h"

namespace tlyjc::budgets {

class RowWrites {
 public:
  // With db::RowVersions::Checked each row is written only at the version it
  // was read at (db::kRowVersion), once per run.
  RowWrites(const db::Key& byId, const std::vector<std::string>& fields, std::string operation,
            db::RowVersions versions = db::RowVersions::Moved);
  // Queues the row's values; false when the batch it completed failed.
  bool write(std::int64_t id, const std::vector<rt::Value>& values, std::string row);
  bool write(std::int64_t id, const std::vector<rt::Value>& values, std::string row, std::int64_t version);
  // Writes what is queued; false when a row failed.
  bool flush();
  // The failure naming the row that failed (35 when it has gone since it
  // was read, 89 when another station changed a checked row since).
  std::string failure() const;

 private:
  db::FieldWriter writer_;
  std::string operation_;
  std::vector<std::string> rows_;
};

}  // namespace tlyjc::budgets
