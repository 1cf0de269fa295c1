#pragma once
// The sort helper's view of a browse over one table: a column can be sorted
// when it shows a field of that table ("JCH:JobID" with the table's prefix).
// The table layer is SQLite, so text columns sort by the field as it is kept
// unless the window asks for case-insensitive order.
#include <string_view>

#include "db/File.h"
#include "frame/ListSortHeader.h"

namespace tlyjc {

class TableSortView : public ListSortView {
 public:
  explicit TableSortView(const db::File& file, bool sqlDriver = true) : file_(file), sql_(sqlDriver) {}
  bool HasField(std::string_view label) const override;
  bool SqlDriver() const override { return sql_; }

 private:
  const db::File& file_;
  bool sql_;
};

}  // namespace tlyjc
