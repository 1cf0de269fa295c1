/*
 * Turns report lines into tab-separated text and writes them to a chosen destination. A cell can
 * begin with a mark that tells a formula, a percent or a quantity; the text path strips the marks,
 * while a workbook writer is handed the source with them still in place. The source, chooser,
 * workbook writer and layout are process-wide, set under one mutex. A source must be installed
 * before REPORTEXPORT is called, or it answers -1.
 */
#include "report/ReportExport.h"

#include <cctype>
#include <mutex>

#include "rt/FileReplace.h"
#include "rt/OutsideFiles.h"
#include "rt/Paths.h"
#include "rt/Utf8.h"
#include "ui/Dialogs.h"

namespace report {

namespace {

std::mutex mu;
std::function<const ExportSource*()> sourceFn;
std::function<std::string(const std::string&)> chooserFn;
std::function<int(const ExportSource&, const std::string&)> workbookFn;
ExportLayout queuedLayout;

bool workbookName(const std::string& path) {
  // Keeps size() - 5 from wrapping around on a name shorter than the extension.
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 5);
  // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can be.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".xlsx";
}

constexpr char kFormulaMark = '\x01';
constexpr char kPercentMark = '\x02';
constexpr char kQuantityMark = '\x03';

}  // namespace

std::string exportText(std::string_view text) {
  std::string out;
  appendExportText(out, text);
  return out;
}

void appendExportText(std::string& out, std::string_view text) {
  // A percent's or a quantity's mark stays the mark of its cell.
  if (!text.empty() && (text.front() == kPercentMark || text.front() == kQuantityMark)) {
    // One leading mark passes through, so a cell already made by exportPercent or exportQuantity
    // keeps its kind. A formula mark is not let through here: only exportFormula makes a formula.
    out += text.front();
    text.remove_prefix(1);
  }
  // Most texts hold no control character: appended whole.
  if (!rt::hasControlChar(text)) {
    out.append(text);
    return;
  }
  out.append(rt::oneLine(text));
}

std::string exportFormula(std::string_view formula) { return kFormulaMark + rt::oneLine(formula); }

bool exportedFormula(std::string_view cell, std::string_view& formula) {
  if (cell.empty() || cell.front() != kFormulaMark) return false;
  // The answer is a view into `cell`, good only as long as the cell's characters are; on false it
  // is left untouched.
  formula = cell.substr(1);
  return true;
}

std::string exportPercent(std::string_view points) { return kPercentMark + rt::oneLine(points); }

bool exportedPercent(std::string_view cell, std::string_view& points) {
  if (cell.empty() || cell.front() != kPercentMark) return false;
  points = cell.substr(1);
  return true;
}

std::string exportQuantity(std::string_view figure) { return kQuantityMark + rt::oneLine(figure); }

bool exportedQuantity(std::string_view cell, std::string_view& figure) {
  if (cell.empty() || cell.front() != kQuantityMark) return false;
  figure = cell.substr(1);
  return true;
}

std::string exportedLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A mark counts only at the start of a cell: "\x02" "45\t\x01=A1" comes out as "45\t=A1". The
    // test looks at the input line, so a second mark right after the first is not dropped but goes
    // on to the next statement.
    if ((c == kFormulaMark || c == kPercentMark || c == kQuantityMark) && (i == 0 || line[i - 1] == '\t')) continue;
    out += c != '\t' && rt::isControlChar(c) ? ' ' : c;
  }
  return out;
}

int writeExportFile(const ExportSource& lines, const std::string& path, std::string* error) {
  std::string text;
  const std::size_t n = lines.lineCount();
  for (std::size_t i = 0; i < n; ++i) {
    std::string l = exportedLine(lines.line(i));
    while (!l.empty() && (l.back() == ' ' || l.back() == '\0')) l.pop_back();
    // Only blanks and NULs were cut, so a line ending in a tab keeps its empty last cells.
    text += l;
    text += '\n';
  }
  // Through a side file renamed over the destination: a write that fails
  // (a full disk) leaves the old file as it was.
  std::string why;
  if (rt::replaceFile(path, {text}, &why)) return 0;
  if (error) *error = why;
  return -1;
}

// An empty function takes the installed one out again; the same holds for the chooser, which
// brings back the save dialog, and for the workbook writer.
void setExportSource(std::function<const ExportSource*()> source) {
  std::lock_guard<std::mutex> lock(mu);
  sourceFn = std::move(source);
}

// The layout stays until the next call replaces it; REPORTEXPORT neither reads nor clears it.
void setExportLayout(ExportLayout layout) {
  std::lock_guard<std::mutex> lock(mu);
  queuedLayout = std::move(layout);
}

ExportLayout exportLayout() {
  std::lock_guard<std::mutex> lock(mu);
  return queuedLayout;
}

void setWorkbookWriter(std::function<int(const ExportSource&, const std::string&)> writer) {
  std::lock_guard<std::mutex> lock(mu);
  workbookFn = std::move(writer);
}

void setExportDestinationChooser(std::function<std::string(const std::string&)> chooser) {
  std::lock_guard<std::mutex> lock(mu);
  chooserFn = std::move(chooser);
}

std::string exportFileName(const std::string& reportName) {
  const std::string name = rt::fileNameOf(reportName);
  return (name.empty() ? std::string("Report Export") : name) + ".txt";
}

int REPORTEXPORT(const std::string& reportName, const std::string& folder) {
  std::function<const ExportSource*()> src;
  std::function<std::string(const std::string&)> choose;
  std::function<int(const ExportSource&, const std::string&)> workbook;
  {
    // Copied out so that the lock is free while the callbacks and the dialog run: the mutex is not
    // recursive, and a source calling exportLayout() under it would deadlock.
    std::lock_guard<std::mutex> lock(mu);
    src = sourceFn;
    choose = chooserFn;
    workbook = workbookFn;
  }
  // The source keeps ownership, and its lines must stay valid until the writing ends, also while
  // the dialog is open.
  const ExportSource* lines = src ? src() : nullptr;
  if (!lines) return -1;
  std::string where = folder.empty() ? rt::pdfFolder() : folder;
  for (char& c : where)
    if (c == '\\') c = '/';
  while (where.size() > 1 && where.back() == '/') where.pop_back();
  // With folder "C:\Jobs\" and no report name this gives "C:/Jobs/Report Export.txt".
  const std::string suggested = where + "/" + exportFileName(reportName);
  std::string path = suggested;
  if (choose) {
    path = choose(suggested);
  } else if (!ui::FILEDIALOG("Export This Report", path,
                             workbook ? "Text|*.txt|Workbook|*.xlsx|All Files|*.*" : "Text|*.txt|All Files|*.*", true)) {
    return 1;
  }
  if (path.empty()) return 1;
  // the preview has closed: a user who chose the file is told where it went
  // (an installed chooser's caller knows)
  auto written = [&] {
    if (!choose) ui::MESSAGE("The report was exported to " + path + ".", "Export This Report", ui::Icon::Information);
    return 0;
  };
  if (workbook && workbookName(path)) return workbook(*lines, path) == 0 ? written() : -1;
  std::string why;
  if (writeExportFile(*lines, path, &why) == 0) return written();
  ui::MESSAGE("The report could not be exported to " + why + ".|A file that was there is left as it was.",
              "Export This Report", ui::Icon::Exclamation);
  return -1;
}

}  // namespace report
