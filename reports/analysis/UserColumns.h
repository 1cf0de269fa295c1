#pragma once
// The twenty columns a user-defined analysis format can print (report type
// U): their export headings, the heading controls of the layout, the value
// control of each band, and the placing of the format's column list.
#include <array>
#include <string>

#include "reports/common/ExportColumns.h"
#include <string_view>
#include <vector>

namespace tlyjc::analysis {

// The bands whose value controls a column places.
enum UserBand {
  kVendorLine,
  kUnitsLine,
  kOverLine,
  kSeriesTotals,
  kSubSeriesTotals,
  kCodeGroupTotals,
  kCostTypeTotals,
  kJobTotals,
  kGrandTotals,
  kGrandTotalsFlat,
  kUserBands
};
constexpr int kDetailBands = 3;

struct UserColumn {
  const char* code;
  // The two export heading lines' texts.
  const char* export1;
  const char* export2;
  // The page header's heading controls, rows 1 and 2 (null: none); the
  // extended heading's copies carry the same names ending in ":X".
  const char* heading1;
  const char* heading2;
  // The value control on each band (null: the band shows nothing there).
  std::array<const char*, kDetailBands> detail;
  std::array<const char*, kUserBands - kDetailBands> totals;
  const char* valueOn(UserBand band) const { return band < kDetailBands ? detail[band] : totals[band - kDetailBands]; }
};

// The twenty in the limits form's order.
const std::vector<UserColumn>& UserColumns();
// The column of `code` (case counts), null for none.
const UserColumn* FindUserColumn(std::string_view code);

struct PlacedColumn {
  const UserColumn* column = nullptr;  // null: an unknown code, shown by nothing
  int x = 0, width = 0;
};

// The format's column list laid out: each entry at the running X (width
// units of 20, 20 apart, unknown codes keeping their gap), and the export
// heading lines (each known code's heading and a tab, 256 characters at
// most). `costMarked`: the cost to date holds committed or unposted costs
// ("To-Date*").
struct UserColumnLayout {
  std::vector<PlacedColumn> columns;
  std::string heading1, heading2;
};
UserColumnLayout LayOutUserColumns(std::string_view columnList, bool costMarked);

// An export line of the list kept typed in `row`: `cell(column, row)` adds
// each known code's one cell, each followed by a tab; nothing for an
// unknown code.
template <class Cell>
void UserColumnRow(const UserColumnLayout& layout, ExportRow& row, Cell&& cell) {
  for (const PlacedColumn& p : layout.columns)
    if (p.column) cell(*p.column, row);
  row.text({});  // the tab after the last
}

}  // namespace tlyjc::analysis
