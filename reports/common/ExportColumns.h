#pragma once
// A report's export line made of its columns.
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Decimal;
class Picture;
}  // namespace rt

namespace tlyjc {

// One cell of an export line: a text, or a formula of the report's own
// (written as a formula into a workbook; a text beginning with "=" stays a
// text there).
class ExportCell {
 public:
  static ExportCell Text(std::string text) { return ExportCell(std::move(text), false); }
  static ExportCell Formula(std::string formula) { return ExportCell(std::move(formula), true); }
  const std::string& value() const { return value_; }
  bool formula() const { return formula_; }

 private:
  ExportCell(std::string value, bool formula) : value_(std::move(value)), formula_(formula) {}
  std::string value_;
  bool formula_;
};

// An export line of these columns, separated by tabs; each text stays one
// cell (a tab or line break in it is written as a blank), so a name pasted
// from a spreadsheet never moves the figures after it.
std::string JoinColumns(const std::vector<std::string>& columns);
std::string JoinColumns(const std::vector<ExportCell>& cells);
// One text as JoinColumns writes a column, for a line a report puts together
// itself.
std::string OneCell(std::string_view text);
// A figure through its picture appended to `out` as the exports write one,
// left-justified and clipped, formatted there in place (a row built without
// a text a figure).
void AppendFigure(std::string& out, const rt::Decimal& v, const rt::Picture& picture);
void AppendFigure(std::string& out, double v, const rt::Picture& picture);

}  // namespace tlyjc
