/*
 * Works out the page, row and column of an entry set in three columns, and turns those places into
 * the order in which a row-by-row printer needs the entries.
 */
#include "reports/listings/ColumnPlaces.h"

#include <algorithm>

namespace tlyjc::listings {

DirectoryPlace DirectoryPlaceOf(int index, int count, int rowsPerPage) {
  const int perPage = rowsPerPage * kListColumns;
  const int fullPages = count / perPage;
  if (index < fullPages * perPage) {
    const int k = index % perPage;
    return {index / perPage, k % rowsPerPage, k / rowsPerPage};
  }
  // Entries left for the last page are shared out evenly: 7 take 3 rows as columns of 3, 2 and 2,
  // while 8 make 3, 3 and 2.
  const int n = count - fullPages * perPage;
  const int k = index - fullPages * perPage;
  const int rows = (n + kListColumns - 1) / kListColumns;
  const int second = n % kListColumns == 1 ? rows - 1 : rows;
  if (k < rows) return {fullPages, k, 0};
  if (k < rows + second) return {fullPages, k - rows, 1};
  return {fullPages, k - rows - second, 2};
}

std::vector<int> ColumnPrintOrder(int count, int rowsPerPage) {
  const int perPage = rowsPerPage * kListColumns;
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(count + count / std::max(1, perPage)));
  for (int start = 0; start < count; start += perPage) {
    const int onPage = std::min(perPage, count - start);
    // Places that stay at -1 are gaps on a short last page and are skipped below, not taken for
    // page breaks.
    std::vector<int> at(static_cast<std::size_t>(perPage), -1);
    for (int k = 0; k < onPage; ++k) {
      const DirectoryPlace p = DirectoryPlaceOf(start + k, count, rowsPerPage);
      at[static_cast<std::size_t>(p.row * kListColumns + p.column)] = start + k;
    }
    for (int i : at)
      if (i >= 0) out.push_back(i);
    if (onPage == perPage) out.push_back(-1);
  }
  return out;
}

}  // namespace tlyjc::listings
