/*
 * Queues row values in a writer that sends a hundred rows to a statement, and keeps each row's
 * name in the same order, so that after a failed write or flush failure() can look up the failed
 * row's name by its position.
 */
#include "tables/budgets/RowWrites.h"

#include <algorithm>
#include <utility>

#include "rt/Errors.h"
#include "tables/budgets/BudgetRun.h"

namespace tlyjc::budgets {

RowWrites::RowWrites(const db::Key& byId, const std::vector<std::string>& fields, std::string operation,
                     db::RowVersions versions)
    : writer_(byId, fields, 100, versions), operation_(std::move(operation)) {}

bool RowWrites::write(std::int64_t id, const std::vector<rt::Value>& values, std::string row) {
  rows_.push_back(std::move(row));
  return writer_.write({rt::Value(id)}, values) == 1;
}

bool RowWrites::write(std::int64_t id, const std::vector<rt::Value>& values, std::string row, std::int64_t version) {
  rows_.push_back(std::move(row));
  return writer_.write({rt::Value(id)}, values, version) == 1;
}

// With no row queued there is nothing to send, which counts as success.
bool RowWrites::flush() { return rows_.empty() || writer_.flush(); }

std::string RowWrites::failure() const {
  // A write can fail without an error code being set; the failure then reads as record not found.
  if (!rt::ERRORCODE()) rt::setError(rt::kRecordNotFound);
  if (rows_.empty()) return RowFailure(operation_, "");
  return RowFailure(operation_, rows_[std::min(writer_.failedRow(), rows_.size() - 1)]);
}

}  // namespace tlyjc::budgets
