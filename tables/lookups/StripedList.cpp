/*
 * Serves cells, colours and shading from rows held in memory, counting rows and columns from 1; a
 * position outside the list answers an empty cell or the default style.
 */
#include "tables/lookups/StripedList.h"

#include "data/Globals.h"
#include "rt/FString.h"

namespace tlyjc {

std::string StripedList::cell(int row, int column) const {
  if (row < 1 || row > rowCount()) return {};
  const auto& r = rows[static_cast<std::size_t>(row - 1)];
  return column >= 1 && column <= static_cast<int>(r.cells.size()) ? r.cells[static_cast<std::size_t>(column - 1)]
                                                                    : std::string();
}

// With shadeOdd_ true rows 1, 3 and 5 are shaded; with false, rows 2, 4 and 6.
bool StripedList::Shaded(int row) const { return (row % 2 == 1) == shadeOdd_; }

ui::CellStyle StripedList::style(int row, int) const {
  ui::CellStyle s;
  if (row < 1 || row > rowCount()) return s;
  if (Shaded(row)) s.bg = GLO.LISTBOXGREENBAR;
  const auto& r = rows[static_cast<std::size_t>(row - 1)];
  s.fg = r.fg;
  s.selFg = r.selFg;
  return s;
}

std::string ListNumber(const std::string& formatted) { return std::string(rt::trimView(formatted)); }

}  // namespace tlyjc
