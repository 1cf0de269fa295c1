#pragma once
// The tab-separated export of a report: the lines its bands copied into the
// export queue, written one per line to a file the user chooses.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// What a column of an export holds, for the workbook made of it (the text
// file is the same whatever it holds). Typed: each cell as its text reads
// (a figure keeps its places and separators, "11.2%" is a percent, a date a
// date). Money: figures with separators and two places. Percent: a figure
// counted in hundredths ("45" is 45%), and a formula of the report's own
// counting in points shown as its figure with a percent sign ("45.0%"
// holding 45). Number: figures with separators and
// the places they were printed with. Text: every cell a text (ids, codes,
// reference numbers keep their look). Date: a date as the pictures write it.
enum class ColumnKind { Typed, Text, Money, Percent, Number, Date };

// The shape of an export: how many lines at its top name the report and its
// columns (bold in a workbook, kept in view and printed on every page) and
// what each column holds (columns past the list are Typed). A report whose
// column headings come with each section, below lines of its own, names
// those lines (their numbers from 0, in order): bold in a workbook, and the
// sheet kept in view down to the first run of them.
struct ExportLayout {
  std::size_t headingRows = 0;
  std::vector<ColumnKind> columns;
  std::vector<std::size_t> headingLines;
};

// Where the export lines come from (the data library's export queue).
class ExportSource {
 public:
  virtual ~ExportSource() = default;
  virtual std::size_t lineCount() const = 0;
  virtual std::string line(std::size_t i) const = 0;
  virtual ExportLayout layout() const { return {}; }
};

// A plain list of lines, for tests and for callers without the data library.
class VectorExportSource : public ExportSource {
 public:
  explicit VectorExportSource(std::vector<std::string> lines, ExportLayout layout = {})
      : lines_(std::move(lines)), layout_(std::move(layout)) {}
  std::size_t lineCount() const override { return lines_.size(); }
  std::string line(std::size_t i) const override { return lines_[i]; }
  ExportLayout layout() const override { return layout_; }
  std::vector<std::string>& lines() { return lines_; }

 private:
  std::vector<std::string> lines_;
  ExportLayout layout_;
};

// The layout of the lines a report has just queued for its export (set by
// the report before it asks for the destination; read by the queue's source).
void setExportLayout(ExportLayout layout);
ExportLayout exportLayout();

// The cells of an export line (tab-separated). A text stays one cell
// wherever the export goes: its tabs, line breaks and other control
// characters are written as blanks. A formula of the report's own
// ("=SUM(C7:C13)") carries a mark that the text file leaves out and a
// workbook takes as a formula; any other cell beginning with "=" is a text.
std::string exportText(std::string_view text);
// The same, appended to `out` (no text of its own made).
void appendExportText(std::string& out, std::string_view text);
std::string exportFormula(std::string_view formula);
// A cell exportFormula made: true, with the formula as written.
bool exportedFormula(std::string_view cell, std::string_view& formula);
// A percent printed in points ("45" for 45%): the text file has the figure
// as printed, a workbook the percent it is, in a percent format.
std::string exportPercent(std::string_view points);
// A cell exportPercent made: true, with the figure as printed.
bool exportedPercent(std::string_view cell, std::string_view& points);
// A quantity or a count of hours: the text file has the figure as printed,
// a workbook the number in a quantity's format, never one that reads as money.
std::string exportQuantity(std::string_view figure);
// A cell exportQuantity made: true, with the figure as printed.
bool exportedQuantity(std::string_view cell, std::string_view& figure);
// A line as the text file has it: formula, percent and quantity marks left out, and a control
// character other than a tab (a line break inside a line) a blank, so a
// line stays one line.
std::string exportedLine(std::string_view line);

// Writes every line with its trailing blanks cut, each ended by "\n". 0, or
// -1 with "path: reason" in `error`; the file is replaced only when the whole
// export was written (rt/FileReplace.h), so a failure keeps the old one.
int writeExportFile(const ExportSource& lines, const std::string& path, std::string* error = nullptr);

// REPORTEXPORT: asks for the destination (the installed chooser, or a save
// dialog; an empty answer cancels) and writes the lines of the installed
// source there. The suggested file is the report's name in `folder`, the
// folder the report's PDF is offered in (rt::pdfFolder() when empty), so
// both dialogs open in one place ("…/PDF/Cost vs Budget Job Cost
// Analysis.txt"; "Report Export.txt" unnamed).
// Answers 0 when written (a file chosen in the dialog is told: "The report
// was exported to <file>."), 1 when cancelled, -1 on failure (told to the
// user with its reason, "Export This Report") or without a source.
void setExportSource(std::function<const ExportSource*()> source);
void setExportDestinationChooser(std::function<std::string(const std::string& suggested)> chooser);
int REPORTEXPORT(const std::string& reportName = {}, const std::string& folder = {});
// A destination ending ".xlsx" gets a workbook from `writer` (row n of the
// sheet the export's line n); none: such a name gets the text file too.
void setWorkbookWriter(std::function<int(const ExportSource& lines, const std::string& path)> writer);
// The file name suggested for a report's export: its name made safe for a
// file name, with ".txt".
std::string exportFileName(const std::string& reportName);

}  // namespace report
