#pragma once
// What a list control shows: rows of formatted cells with their colours and
// icons. A browse supplies rows a page at a time (canFetchMore / fetchMore),
// so a list over a large table opens at once.
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

struct CellStyle {
  std::int64_t fg = -1, bg = -1;        // normal colours, -1 none
  std::int64_t selFg = -1, selBg = -1;  // when the row is highlighted
  int icon = 0;                         // 1-based into the list's icons, 0 none
  bool bold = false;
};

class ListSource {
 public:
  virtual ~ListSource() = default;
  virtual int rowCount() const = 0;
  // Row and column are 1-based; the text is already formatted.
  virtual std::string cell(int row, int column) const = 0;
  virtual CellStyle style(int row, int column) const { return {}; }
  virtual bool canFetchMore() const { return false; }
  virtual void fetchMore() {}
};

// A list of plain texts, one column: drop-list values and small lists.
class StringListSource : public ListSource {
 public:
  std::vector<std::vector<std::string>> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    const auto& r = rows[static_cast<std::size_t>(row - 1)];
    return column >= 1 && column <= static_cast<int>(r.size()) ? r[static_cast<std::size_t>(column - 1)] : std::string();
  }
};

}  // namespace ui
