#pragma once
// The columns of the user-defined analysis report: which of the twenty
// catalogue columns it prints, in which order, at which widths. The stored
// layout is 7 characters per column (two-digit width, code padded to 5),
// ended by the first blank code.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tlyjc::analysis {

struct CatalogueColumn {
  int order;
  const char* code;
  const char* description;
  int width;
  const char* caption;
};
// The twenty columns in catalogue order.
const std::vector<CatalogueColumn>& ColumnCatalogue();

extern const char* const kDefaultColumnLayout;

// One entry of a stored layout: its width (the two width characters as a
// number, 0 when they are not one) and its code (trailing blanks cut, case
// kept).
struct LayoutEntry {
  int width = 0;
  std::string code;
};
// The entries of a stored layout in order, 7 characters each from the
// first, up to the first blank code or the end of the 500-character field.
std::vector<LayoutEntry> ReadColumnLayout(std::string_view layout);

struct DesignerColumn {
  std::string description;
  int width = 0;
  std::string code;
  int order = 0;
  int defaultWidth = 0;
};

class ColumnDesigner {
 public:
  // Every catalogue column available, then the layout's columns used. A
  // code the catalogue lacks, or met a second time, is passed over; a
  // layout left with no column (blank, or only codes the catalogue lacks)
  // is set to the default one, as the form saves no layout without columns.
  void load(std::string& layout);
  // The layout of the used columns, in their order.
  std::string pack() const;

  const std::vector<DesignerColumn>& available() const { return available_; }
  const std::vector<DesignerColumn>& used() const { return used_; }

  // 0-based rows; false when `row` names no row (nothing changes).
  bool add(int availableRow);
  bool remove(int usedRow);
  // The used row's place after the move (`row` itself when it cannot move
  // or names no row).
  int moveToTop(int row);
  int moveUp(int row);
  int moveDown(int row);
  int moveToBottom(int row);

  // The sample heading: each used column's caption at its x (from 20, each
  // column the width of the one before further on).
  std::vector<std::pair<std::string, int>> sampleHeading() const;

 private:
  int moveTo(int row, int to);
  std::vector<DesignerColumn> available_, used_;
};

}  // namespace tlyjc::analysis
