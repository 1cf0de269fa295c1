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
  RowWrites(const db::Key& byId, const std::vector<std::string>& fields, std::string operation);
  // Queues the row's values; false when the batch it completed failed.
  bool write(std::int64_t id, const std::vector<rt::Value>& values, std::string row);
  // Writes what is queued; false when a row failed.
  bool flush();
  // The failure naming the row that failed (35 when it has gone since it
  // was read).
  std::string failure() const;

 private:
  db::FieldWriter writer_;
  std::string operation_;
  std::vector<std::string> rows_;
};

}  // namespace tlyjc::budgets
