#pragma once
// Entries set in three columns, filled top to bottom and the first column
// before the second, printed row by row: the job directory and the short
// code lists. Full pages take `rowsPerPage` rows of three; the last page's
// columns are as even as they can be, the left ones longer.
#include <vector>

namespace tlyjc::listings {

constexpr int kListColumns = 3;

struct DirectoryPlace {
  int page, row, column;
};
DirectoryPlace DirectoryPlaceOf(int index, int count, int rowsPerPage = 58);

// The entries' indexes in printing order, row by row and left to right; -1
// after each full page (where the page break band prints).
std::vector<int> ColumnPrintOrder(int count, int rowsPerPage);

}  // namespace tlyjc::listings
