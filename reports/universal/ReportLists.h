#pragma once
// The universal form's two lists of reports: those included, in print
// order, and those still available, in code order. A report is in exactly
// one of them; the included ones give the format's code string.
#include <string>
#include <string_view>
#include <vector>

#include "ui/ListSource.h"

namespace tlyjc::universal {

struct ListEntry {
  std::string code;
  std::string title;
};

class ReportLists {
 public:
  // From a format's code string: a code at an odd position is included at
  // that place, every other code available.
  void load(std::string_view codes);
  // "260130": the included codes in order.
  std::string codes() const;

  const std::vector<ListEntry>& included() const { return included_; }
  const std::vector<ListEntry>& available() const { return available_; }

  // Each answers the row (1-based) to highlight afterwards in the list the
  // report went to or stayed in, 0 when nothing moved.
  int add(int availableRow);      // to the end of the included list
  int remove(int includedRow);    // back among the available, in code order
  int removeAll();                // the first available row
  int moveUp(int includedRow);
  int moveDown(int includedRow);

 private:
  void sortAvailable();
  std::vector<ListEntry> included_, available_;
};

// One of the two lists on screen: every other row, from the first, shaded
// with `greenBar` (-1: none).
class ReportListSource : public ui::ListSource {
 public:
  ReportListSource(const std::vector<ListEntry>& rows, std::int64_t greenBar) : rows_(rows), greenBar_(greenBar) {}
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string cell(int row, int) const override;
  ui::CellStyle style(int row, int) const override;

 private:
  const std::vector<ListEntry>& rows_;
  std::int64_t greenBar_;
};

}  // namespace tlyjc::universal
