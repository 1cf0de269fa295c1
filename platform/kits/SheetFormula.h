#pragma once
// The values of a sheet's formulas, worked out as a spreadsheet program
// works them out, so a workbook can carry each formula with its result: a
// reader that shows the results stored with the formulas (and does not
// recalculate) then shows the figures, not zeros.
//
//   FormulaSheet s;
//   s.setNumber(6, 2, 20000);                // C7
//   s.setFormula(9, 2, "=SUM(C7:C9)");       // C10
//   std::optional<double> v = s.value(9, 2);  // 20000
//
// Formulas may use numbers, "texts", cells (C7, $C$7), ranges (C7:C9) in
// SUM and SUMIF, the operators + - * / and the comparisons = <> < > <= >=,
// and the functions SUM, SUMIF (a criterion such as "<0"), IF and ROUND
// (halves away from zero). Empty and text cells count 0 in arithmetic and
// are left out of sums.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kits {

class FormulaSheet {
 public:
  // Rows and columns 0-based, as OIEXCEL::Range holds them.
  void setNumber(int row, int col, double value);
  void setText(int row, int col, std::string text);
  // `formula` begins with "=".
  void setFormula(int row, int col, std::string formula);

  // The formula's value at the cell (a number's own value); empty when it
  // uses anything beyond what is listed above, divides by zero or depends on
  // itself, or the cell holds no number or formula.
  std::optional<double> value(int row, int col);

 private:
  struct Cell {
    enum class Kind { Number, Text, Formula } kind = Kind::Text;
    double number = 0;
    std::string text;
    enum class State { Unknown, Working, Done, Failed } state = State::Unknown;
  };
  friend class FormulaParser;
  const Cell* find(int row, int col) const;
  std::map<std::pair<int, int>, Cell> cells_;
};

}  // namespace kits
