/*
 * Edits a column layout as two lists that share one stock of columns: a column sits in the
 * available list or the used list, never in both. load fills both from a layout string, the row
 * methods then shift columns between or within them, and pack writes the used list back as a
 * string. load has to come first, since a new designer holds two empty lists. Later edits reach
 * the caller's string only through pack.
 */
#include "reports/analysis/ColumnDesigner.h"

#include <algorithm>
#include <cstdio>

#include "rt/Strings.h"

namespace tlyjc::analysis {

// Entries are seven characters wide, so a five-character code such as Calc% runs straight into the
// next width. The last entry may be shorter: 28Over still reads as width 28, code Over.
const char* const kDefaultColumnLayout =
    "25Code 60Desc 20EstQ 20QTD  15Unit 12Rpt% 12Calc%28OBud 28CBud 28RBud 28Var  28Cost 28Proj 28Over";

const std::vector<CatalogueColumn>& ColumnCatalogue() {
  // Keep the rows in ascending order number, gaps allowed, because remove finds a column's place
  // by comparing these numbers. Codes have to be unique and at most five characters, as pack cuts
  // them there and load looks columns up by them.
  static const std::vector<CatalogueColumn> columns = {
      {1, "Code", "Cost Code", 25, "Cost Code"},
      {2, "Desc", "Description", 60, "Description"},
      {3, "EstQ", "Estimated Quantity", 20, "Est. Quantity"},
      {4, "QTD", "Quantity To-Date", 20, "Quantity To-Date"},
      {5, "Unit", "Unit Name", 15, "Unit Name"},
      {6, "Rpt%", "Reported % Complete", 12, "Rep. % Comp."},
      {7, "Calc%", "Calculated % Complete", 12, "Calc. % Comp."},
      {8, "OBud", "Original Budget", 28, "Original Budget"},
      {9, "CBud", "Current Budget", 28, "Current Budget"},
      {10, "RBud", "Remaining Budget", 28, "Remaining Budget"},
      {11, "Var", "Current Variance", 28, "Current Variance"},
      {12, "Cost", "Cost To-Date", 28, "Actual Cost to-Date"},
      {13, "Proj", "Projected Cost", 28, "Projected Cost"},
      {14, "Over", "Projected Overrun", 28, "Projected Overrun"},
      {15, "OvC", "Original vs Current", 28, "Original vs. Current"},
      {16, "TOU", "TotalOverUnder", 28, "Total Over/Under"},
      {18, "GLAcc", "Account Number", 28, "Account Number"},
      {19, "Vend", "Vendor", 60, "Vendor"},
      {20, "CCost", "Committed Costs", 28, "Committed Costs"},
      {21, "TCost", "Total Costs (Actual + Committed)", 28, "Total Costs"},
  };
  return columns;
}

std::vector<LayoutEntry> ReadColumnLayout(std::string_view layout) {
  constexpr std::size_t kField = 500, kEntry = 7;
  if (layout.size() > kField) layout = layout.substr(0, kField);
  std::vector<LayoutEntry> out;
  for (std::size_t at = 0; at < layout.size(); at += kEntry) {
    const std::string_view entry = layout.substr(at, kEntry);
    std::string_view code = entry.size() > 2 ? entry.substr(2, 5) : std::string_view();
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    if (code.empty()) break;
    std::string_view width = entry.substr(0, 2);
    while (!width.empty() && width.front() == ' ') width.remove_prefix(1);
    while (!width.empty() && width.back() == ' ') width.remove_suffix(1);
    // A blank width stays 0, and one non-digit voids the whole number: " 5" gives 5, "2x" gives 0.
    int w = 0;
    for (const char ch : width) {
      if (ch < '0' || ch > '9') {
        w = 0;
        break;
      }
      w = w * 10 + (ch - '0');
    }
    out.push_back({w, std::string(code)});
  }
  return out;
}

void ColumnDesigner::load(std::string& layout) {
  available_.clear();
  used_.clear();
  for (const CatalogueColumn& c : ColumnCatalogue())
    available_.push_back({c.description, c.width, c.code, c.order, c.width});
  const std::vector<DesignerColumn> catalogue = available_;
  auto use = [&](const std::string& stored) {
    for (const LayoutEntry& e : ReadColumnLayout(stored)) {
      // Only the available list is searched and a match is erased from it, so a repeated code
      // finds nothing the second time.
      const auto it = std::find_if(available_.begin(), available_.end(),
                                   [&](const DesignerColumn& c) { return c.code == e.code; });
      if (it == available_.end()) continue;
      DesignerColumn c = *it;
      c.width = e.width;
      used_.push_back(c);
      available_.erase(it);
    }
  };
  use(layout);
  // Packing no column gives a blank layout, and a blank one is the default:
  // a layout with no column the catalogue knows is the default already.
  if (used_.empty()) {
    layout = kDefaultColumnLayout;
    available_ = catalogue;
    use(layout);
  }
}

std::string ColumnDesigner::pack() const {
  std::string out;
  for (const DesignerColumn& c : used_) {
    char width[8];
    // The remainder holds the width to the two digits an entry has room for; 5 is written as 05.
    std::snprintf(width, sizeof width, "%02d", c.width % 100);
    std::string code = rt::SUB(c.code, 1, 5);
    code.resize(5, ' ');
    out += width + code;
  }
  return out;
}

bool ColumnDesigner::add(int row) {
  if (row < 0 || row >= static_cast<int>(available_.size())) return false;
  DesignerColumn c = available_[static_cast<std::size_t>(row)];
  c.width = c.defaultWidth;
  used_.push_back(c);
  available_.erase(available_.begin() + row);
  return true;
}

bool ColumnDesigner::remove(int row) {
  if (row < 0 || row >= static_cast<int>(used_.size())) return false;
  DesignerColumn c = used_[static_cast<std::size_t>(row)];
  c.width = c.defaultWidth;
  used_.erase(used_.begin() + row);
  // The column goes in before the first one with a higher order number, or at the end: Unit (5)
  // lands ahead of Over (14) when those between are in use.
  const auto at = std::find_if(available_.begin(), available_.end(),
                               [&](const DesignerColumn& a) { return a.order > c.order; });
  available_.insert(at, c);
  return true;
}

int ColumnDesigner::moveTo(int row, int to) {
  const int n = static_cast<int>(used_.size());
  if (row < 0 || row >= n) return row;
  // The row check above has already ruled out an empty list, where the upper bound would fall
  // below the lower.
  to = std::clamp(to, 0, n - 1);
  if (to == row) return row;
  DesignerColumn c = used_[static_cast<std::size_t>(row)];
  used_.erase(used_.begin() + row);
  // `to` is the place in the finished list, so the erased row calls for no shift: moving row 0 of
  // A, B, C, D to 2 leaves B, C, D and then B, C, A, D.
  used_.insert(used_.begin() + to, c);
  return to;
}

int ColumnDesigner::moveToTop(int row) { return moveTo(row, 0); }
int ColumnDesigner::moveUp(int row) { return moveTo(row, row - 1); }
int ColumnDesigner::moveDown(int row) { return moveTo(row, row + 1); }
int ColumnDesigner::moveToBottom(int row) { return moveTo(row, static_cast<int>(used_.size()) - 1); }

std::vector<std::pair<std::string, int>> ColumnDesigner::sampleHeading() const {
  std::vector<std::pair<std::string, int>> out;
  int x = 20;
  for (const DesignerColumn& c : used_) {
    for (const CatalogueColumn& k : ColumnCatalogue())
      if (c.code == k.code) out.emplace_back(k.caption, x);
    // 25Code 60Desc 20EstQ puts its captions at 20, 45 and 105.
    x += c.width;
  }
  return out;
}

}  // namespace tlyjc::analysis
