#pragma once
// A report's export line made of its columns.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Picture.h"
#include "rt/TextLines.h"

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

class ExportLines;

// An export line kept as its typed cells: texts as given and figures as
// values with their picture, made into the line's text (each text made one
// cell, each figure formatted as AppendFigure writes it, cells separated by
// tabs) only when the run exports. A report formats every printed figure
// for its page already; its export, which the user seldom asks for, then
// costs a copy of the values, not a second formatting and scan.
//
//   run.exportLine(run.exportRow().text(code).figure(cost, money).percent(done, points));
//
// A row made without lines (a run that does not export) keeps nothing.
class ExportRow {
 public:
  ExportRow() = default;
  explicit ExportRow(ExportLines* lines) : lines_(lines) {}
  // Whether the row is kept: false when its run does not export.
  bool kept() const { return lines_ != nullptr; }
  // Each starts a cell (after a tab, but for the first).
  ExportRow& text(std::string_view text);
  ExportRow& texts(std::initializer_list<std::string_view> texts);
  // A formula of the report's own (ExportCell::Formula).
  ExportRow& formula(std::string_view formula);
  ExportRow& figure(const rt::Decimal& v, const rt::Picture& picture);
  ExportRow& figure(double v, const rt::Picture& picture);
  ExportRow& figure(long long v, const rt::Picture& picture);
  // A figure as plain text with the places it keeps ("-1234.50",
  // rt::Decimal::toString), no picture.
  ExportRow& plain(const rt::Decimal& v);
  // A figure with the blanks its picture pads it with, as the picture
  // writes it.
  ExportRow& padded(const rt::Decimal& v, const rt::Picture& picture);
  // A percent counted in points (report::exportPercent of the figure).
  ExportRow& percent(const rt::Decimal& v, const rt::Picture& picture);
  // A quantity or a count of hours (report::exportQuantity of the figure).
  ExportRow& quantity(const rt::Decimal& v, const rt::Picture& picture);
  // Text written as given, tabs and all: columns a report spells itself.
  ExportRow& literal(std::string_view text);
  // The next cell continues the one before it ("CurrentBudget: " and its
  // figure in one cell).
  ExportRow& join() {
    join_ = true;
    return *this;
  }
  // Empty again, its room kept, for the next line.
  void clear() {
    bytes_.clear();
    join_ = true;
  }
  std::string_view bytes() const { return bytes_; }
  // The bytes the row holds without growing.
  std::size_t room() const { return bytes_.capacity(); }
  ExportLines* lines() const { return lines_; }
  // The row's text now, as its export would write it, for a line a report
  // hands on as text (once a run); empty when the row keeps nothing.
  std::string str() const;

 private:
  void start(std::uint8_t kind, std::uint64_t small);
  void number(std::uint8_t kind, const rt::Picture& picture);
  void decimal(std::uint8_t kind, const rt::Decimal& v, const rt::Picture& picture);
  void putDecimal(const rt::Decimal& v);
  ExportLines* lines_ = nullptr;
  std::string bytes_;
  bool join_ = true;  // no tab before the first cell
};

// A run's export lines: lines a report made as text and rows of typed cells,
// in one rt::TextLines (as compact as the text they make), with the pictures
// their figures are written with kept once.
class ExportLines {
 public:
  void clear();
  void add(std::string_view line);
  void add(const ExportRow& row);
  std::size_t size() const { return lines_.size(); }
  // Line `i` as the export writes it.
  std::string line(std::size_t i) const;
  // A row's cells made text.
  std::string text(std::string_view row) const;
  // The index of `picture` among the run's pictures (added when new).
  std::uint32_t pictureIndex(const rt::Picture& picture);
  // Figures formatted into export text in this process so far (a run that
  // is not exported formats none).
  static std::uint64_t figuresFormatted();

 private:
  rt::TextLines lines_;
  std::vector<std::uint64_t> typed_;  // a bit a line: a row of typed cells
  std::vector<rt::Picture> pictures_;
  std::vector<const rt::Picture*> metAt_;  // where each picture was last met
};

}  // namespace tlyjc
