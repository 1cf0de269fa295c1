#include "kits/WorkbookExport.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "kits/OIEXCEL.h"
#include "kits/SheetFormula.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"
#include "ui/Dialogs.h"

namespace kits {

namespace {

using report::ColumnKind;

std::string columnName(std::size_t n) {
  std::string name;
  ++n;
  while (n > 0) {
    const std::size_t r = (n - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + r));
    n = (n - 1) / 26;
  }
  return name;
}

constexpr const char* kMoney = "#,##0.00";
// A figure of a formula whose column says nothing of its places: at least
// one place, at most three, never in scientific notation.
constexpr const char* kFigure = "#,##0.0##";
// A formula of a percent column: the report's own formulas count a percent
// in points ("ROUND(D7/C7*100,1)"), so the figure shows with a percent
// sign of its own rather than in a format that would multiply it by 100.
constexpr const char* kPointsPercent = "#,##0.0##\"%\"";
// A quantity or a count of hours: separators and up to two places, so
// 16220 hours read "16,220.0" and never as an amount of money.
constexpr const char* kQuantity = "#,##0.0#";

// The places a typed number format shows ("#,##0.00" → 2).
int placesOf(const std::string& format) {
  const std::size_t dot = format.find('.');
  if (dot == std::string::npos) return 0;
  int n = 0;
  for (std::size_t i = dot + 1; i < format.size() && format[i] == '0'; ++i) ++n;
  return n;
}
std::string decimals(int places) { return places ? "." + std::string(static_cast<std::size_t>(places), '0') : ""; }

struct Written {
  int row, col;
  std::string text;
  bool formula;
  bool quantity;  // a figure the report marked as a quantity (report::exportQuantity)
  OIEXCEL::Cell read;  // a plain cell as its text reads
};

}  // namespace

int WriteWorkbookExport(const report::ExportSource& lines, const std::string& path) {
  OIEXCEL xl;
  auto said = [&] {
    ui::MESSAGE(xl.LastError(), "Export This Report", ui::Icon::Exclamation);
    return -1;
  };
  if (!xl.INIT() || !xl.NEWWORKBOOK()) return said();
  const report::ExportLayout layout = lines.layout();
  const int headingRows = static_cast<int>(std::min<std::size_t>(layout.headingRows, lines.lineCount()));
  // The rows that head columns: the top block and the lines the report
  // named; the sheet stays in view down to the first run of named ones.
  std::vector<bool> headingRow(lines.lineCount(), false);
  for (int r = 0; r < headingRows; ++r) headingRow[static_cast<std::size_t>(r)] = true;
  int frozenRows = headingRows;
  for (const std::size_t n : layout.headingLines) {
    if (n >= lines.lineCount()) continue;
    const int r = static_cast<int>(n);
    if (r >= headingRows && (frozenRows == headingRows || r == frozenRows)) frozenRows = r + 1;
    headingRow[n] = true;
  }
  auto kindOf = [&](int col) {
    return static_cast<std::size_t>(col) < layout.columns.size() ? layout.columns[static_cast<std::size_t>(col)]
                                                                 : ColumnKind::Typed;
  };
  // Every cell first, so each formula is written with the value it comes to
  // (readers that show stored results then show the report's figures). The
  // report's own formulas are formulas; every other cell is read by the
  // office kit's one rule (figures, dates, texts).
  std::vector<Written> cells;
  FormulaSheet sheet;
  // The look of each column's typed figures (below the headings), counted,
  // for the formulas among them.
  std::map<int, std::map<std::string, int>> looks;
  int lastCol = 0;
  for (std::size_t row = 0; row < lines.lineCount(); ++row) {
    const std::string line = lines.line(row);
    std::size_t col = 0, at = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', at);
      const std::string cell = rt::CLIP(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (!cell.empty()) {
        const int r = static_cast<int>(row), c = static_cast<int>(col);
        lastCol = std::max(lastCol, c);
        std::string_view formula;
        if (report::exportedFormula(cell, formula)) {
          sheet.setFormula(r, c, std::string(formula));
          cells.push_back({r, c, std::string(formula), true, false, {}});
        } else {
          std::string_view points, figure;
          const bool percent = report::exportedPercent(cell, points);
          const bool quantity = !percent && report::exportedQuantity(cell, figure);
          std::string text = rt::oneLine(percent ? points : quantity ? figure : std::string_view(cell));
          OIEXCEL::Cell read = OIEXCEL::ReadText(text);
          const bool heading = headingRow[row], asText = heading || (!percent && kindOf(c) == ColumnKind::Text);
          if (asText || read.kind == OIEXCEL::Cell::Kind::Text) read.kind = OIEXCEL::Cell::Kind::Text;
          // A percent in points, by the column or the cell's own mark, is
          // its hundredth in a percent format.
          if (read.kind == OIEXCEL::Cell::Kind::Number && (percent || kindOf(c) == ColumnKind::Percent) &&
              read.typed.find('%') == std::string::npos) {
            read.number /= 100;
            read.typed = "0" + decimals(placesOf(read.typed)) + "%";
          }
          if (read.kind == OIEXCEL::Cell::Kind::Number || read.kind == OIEXCEL::Cell::Kind::Date)
            sheet.setNumber(r, c, read.number);
          else
            sheet.setText(r, c, text);
          if (read.kind == OIEXCEL::Cell::Kind::Number) ++looks[c][read.typed];
          cells.push_back({r, c, std::move(text), false, quantity, std::move(read)});
        }
      }
      if (tab == std::string::npos) break;
      at = tab + 1;
      ++col;
    }
  }
  // The format a figure is shown in, by what its column holds.
  auto formatOf = [&](const Written& w) -> std::string {
    const std::string typed = w.formula ? std::string() : w.read.typed;
    if (!w.formula && typed.find('%') != std::string::npos) return typed;
    if (w.quantity) return kQuantity;
    switch (kindOf(w.col)) {
      case ColumnKind::Money:
        return typed.find("_);(") != std::string::npos ? typed : kMoney;
      case ColumnKind::Percent:
        if (w.formula) return kPointsPercent;
        return typed;
      case ColumnKind::Number:
        return w.formula ? kFigure : "#,##0" + decimals(placesOf(typed));
      default:
        break;
    }
    if (!w.formula) return typed;
    // A formula shows as the figures of its column mostly do.
    const auto it = looks.find(w.col);
    if (it == looks.end()) return kMoney;
    const auto most = std::max_element(it->second.begin(), it->second.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most->first.empty() ? kFigure : most->first;
  };
  const std::string corner = columnName(static_cast<std::size_t>(lastCol));
  if (headingRows > 0) {
    const std::string headings = "A1:" + corner + std::to_string(headingRows);
    if (!xl.SETNUMBERFORMAT(headings, "@") || !xl.SETCELLFONTSTYLE(headings, "Bold")) return said();
  }
  for (std::size_t r = static_cast<std::size_t>(headingRows); r < headingRow.size(); ++r) {
    if (!headingRow[r]) continue;
    const std::string row = "A" + std::to_string(r + 1) + ":" + corner + std::to_string(r + 1);
    if (!xl.SETNUMBERFORMAT(row, "@") || !xl.SETCELLFONTSTYLE(row, "Bold")) return said();
  }
  for (const Written& w : cells) {
    const std::string address = columnName(static_cast<std::size_t>(w.col)) + std::to_string(w.row + 1);
    bool ok = false;
    if (w.formula) {
      const std::optional<double> v = sheet.value(w.row, w.col);
      ok = xl.SETNUMBERFORMAT(address, formatOf(w)) &&
           (v ? xl.WRITEFORMULA(address, w.text, *v) : xl.WRITEFORMULA(address, w.text));
    } else if (w.read.kind == OIEXCEL::Cell::Kind::Text) {
      ok = (headingRow[static_cast<std::size_t>(w.row)] || xl.SETNUMBERFORMAT(address, "@")) && xl.WRITETOCELL(address, rt::Value(w.text));
    } else if (w.read.kind == OIEXCEL::Cell::Kind::Number) {
      const std::string format = formatOf(w);
      ok = (format.empty() || xl.SETNUMBERFORMAT(address, format)) && xl.WRITETOCELL(address, rt::Value(w.read.number));
    } else {
      ok = xl.WRITETOCELL(address, rt::Value(w.text));
    }
    if (!ok) return said();
  }
  // The headings stay in view and print on every page; the sheet prints as
  // wide as one page.
  if (frozenRows > 0 && !xl.FREEZEPANES("A" + std::to_string(frozenRows + 1))) return said();
  if (!xl.FITTOPAGES(1, 0, headingRows > 0 ? "1:" + std::to_string(headingRows) : std::string())) return said();
  if (!xl.SAVEAS(path, OIEXCEL::FormatWorkbook)) return said();
  xl.CLOSEWORKBOOK();
  xl.KILL();
  return 0;
}

void InstallWorkbookExport() { report::setWorkbookWriter(&WriteWorkbookExport); }

}  // namespace kits
