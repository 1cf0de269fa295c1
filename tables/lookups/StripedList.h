#pragma once
// The list the lookups of this folder show: rows of formatted cells, every
// other row shaded with GLO:LISTBOXGREENBAR (the odd rows or the even ones,
// as each window has it), and a text colour per row where one is given.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/ListSource.h"

namespace tlyjc {

class StripedList : public ui::ListSource {
 public:
  struct Row {
    std::vector<std::string> cells;
    std::int64_t fg = -1, selFg = -1;  // -1: the list's own
  };
  explicit StripedList(bool shadeOddRows) : shadeOdd_(shadeOddRows) {}
  std::vector<Row> rows;

  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override;
  ui::CellStyle style(int row, int column) const override;
  bool Shaded(int row) const;

 private:
  bool shadeOdd_;
};

// A value through a number picture, as the list cell shows it (no padding).
std::string ListNumber(const std::string& formatted);

}  // namespace tlyjc
