#pragma once
// The tab-separated export of a report: the lines its bands copied into the
// export queue, written one per line to a file the user chooses.
#include <functional>
#include <string>
#include <vector>

namespace report {

// Where the export lines come from (the data library's export queue).
class ExportSource {
 public:
  virtual ~ExportSource() = default;
  virtual std::size_t lineCount() const = 0;
  virtual std::string line(std::size_t i) const = 0;
};

// A plain list of lines, for tests and for callers without the data library.
class VectorExportSource : public ExportSource {
 public:
  explicit VectorExportSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::size_t lineCount() const override { return lines_.size(); }
  std::string line(std::size_t i) const override { return lines_[i]; }
  std::vector<std::string>& lines() { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Writes every line with its trailing blanks cut, each ended by "\n". 0, or
// -1 with "path: reason" in `error`; the file is replaced only when the whole
// export was written (rt/FileReplace.h), so a failure keeps the old one.
int writeExportFile(const ExportSource& lines, const std::string& path, std::string* error = nullptr);

// REPORTEXPORT: asks for the destination (the installed chooser, or a save
// dialog; an empty answer cancels) and writes the lines of the installed
// source there. The suggested file is the report's name in the home folder
// ("~/Cost vs Budget Job Cost Analysis.txt"; "Report Export.txt" unnamed).
// Answers 0 when written (a file chosen in the dialog is told: "The report
// was exported to <file>."), 1 when cancelled, -1 on failure (told to the
// user with its reason, "Export This Report") or without a source.
void setExportSource(std::function<const ExportSource*()> source);
void setExportDestinationChooser(std::function<std::string(const std::string& suggested)> chooser);
int REPORTEXPORT(const std::string& reportName = {});
// A destination ending ".xlsx" gets a workbook from `writer` (row n of the
// sheet the export's line n); none: such a name gets the text file too.
void setWorkbookWriter(std::function<int(const ExportSource& lines, const std::string& path)> writer);
// The file name suggested for a report's export: its name made safe for a
// file name, with ".txt".
std::string exportFileName(const std::string& reportName);

}  // namespace report
