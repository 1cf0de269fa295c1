/*
 * Keeps the included and available reports as two vectors and moves entries between them, so the
 * vector order is the print order that codes() writes out. Rows are 1-based for the screen and
 * converted at each access; 0 means a refused move.
 */
#include "reports/universal/ReportLists.h"

#include <algorithm>

#include "reports/universal/UniversalCodes.h"

namespace tlyjc::universal {

// Walks the known reports, not the string, so an unknown code is dropped and a repeated one is
// included once.
void ReportLists::load(std::string_view codes) {
  included_.clear();
  available_.clear();
  std::vector<std::pair<int, ListEntry>> chosen;
  for (const ReportCode& c : ReportCodes()) {
    if (const int at = CodePosition(codes, c.code); at > 0)
      chosen.push_back({at, {c.code, c.title}});
    else
      available_.push_back({c.code, c.title});
  }
  // The known reports come in their own order; sorting by position restores the format's. For
  // "260130" the positions 1, 3 and 5 give 26, 01, 30.
  std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [at, e] : chosen) included_.push_back(std::move(e));
}

std::string ReportLists::codes() const {
  std::string s;
  for (const ListEntry& e : included_) s += e.code;
  return s;
}

void ReportLists::sortAvailable() {
  std::sort(available_.begin(), available_.end(), [](const ListEntry& a, const ListEntry& b) { return a.code < b.code; });
}

int ReportLists::add(int row) {
  if (row < 1 || row > static_cast<int>(available_.size())) return 0;
  included_.push_back(available_[static_cast<std::size_t>(row - 1)]);
  available_.erase(available_.begin() + (row - 1));
  return static_cast<int>(included_.size());
}

int ReportLists::remove(int row) {
  if (row < 1 || row > static_cast<int>(included_.size())) return 0;
  // Copied before the erase, which shifts the later entries.
  const ListEntry moved = included_[static_cast<std::size_t>(row - 1)];
  included_.erase(included_.begin() + (row - 1));
  available_.push_back(moved);
  sortAvailable();
  // The sort decides where the entry lands, so its new row is searched by code.
  for (std::size_t i = 0; i < available_.size(); ++i)
    if (available_[i].code == moved.code) return static_cast<int>(i) + 1;
  return 0;
}

int ReportLists::removeAll() {
  if (included_.empty()) return 0;
  available_.insert(available_.end(), included_.begin(), included_.end());
  included_.clear();
  sortAvailable();
  return 1;
}

int ReportLists::moveUp(int row) {
  if (row < 2 || row > static_cast<int>(included_.size())) return 0;
  std::swap(included_[static_cast<std::size_t>(row - 1)], included_[static_cast<std::size_t>(row - 2)]);
  return row - 1;
}

int ReportLists::moveDown(int row) {
  // The last row is refused as well, since it has no neighbour below.
  if (row < 1 || row >= static_cast<int>(included_.size())) return 0;
  std::swap(included_[static_cast<std::size_t>(row - 1)], included_[static_cast<std::size_t>(row)]);
  return row + 1;
}

// rows_ refers to the caller's vector, so the list must outlive this source and its changes show
// without a reload.
std::string ReportListSource::cell(int row, int) const {
  if (row < 1 || row > rowCount()) return {};
  return rows_[static_cast<std::size_t>(row - 1)].title;
}

ui::CellStyle ReportListSource::style(int row, int) const {
  ui::CellStyle s;
  if (row % 2 == 1) s.bg = greenBar_;
  return s;
}

}  // namespace tlyjc::universal
