#include "kits/WorkbookExport.h"

#include <optional>
#include <vector>

#include "kits/OIEXCEL.h"
#include "kits/SheetFormula.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"
#include "ui/Dialogs.h"

namespace kits {

namespace {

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

}  // namespace

int WriteWorkbookExport(const report::ExportSource& lines, const std::string& path) {
  OIEXCEL xl;
  auto said = [&] {
    ui::MESSAGE(xl.LastError(), "Export This Report", ui::Icon::Exclamation);
    return -1;
  };
  if (!xl.INIT() || !xl.NEWWORKBOOK()) return said();
  // Every cell first, so each formula is written with the value it comes to
  // (readers that show stored results then show the report's figures). The
  // report's own formulas are formulas; every other cell is read by the
  // office kit's one rule (figures, dates, texts).
  struct Written {
    int row, col;
    std::string text;
    bool formula;
  };
  std::vector<Written> cells;
  FormulaSheet sheet;
  for (std::size_t row = 0; row < lines.lineCount(); ++row) {
    const std::string line = lines.line(row);
    std::size_t col = 0, at = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', at);
      const std::string cell = rt::CLIP(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (!cell.empty()) {
        const int r = static_cast<int>(row), c = static_cast<int>(col);
        std::string_view formula;
        if (report::exportedFormula(cell, formula)) {
          sheet.setFormula(r, c, std::string(formula));
          cells.push_back({r, c, std::string(formula), true});
        } else {
          std::string text = rt::oneLine(cell);
          const OIEXCEL::Cell read = OIEXCEL::ReadText(text);
          if (read.kind == OIEXCEL::Cell::Kind::Number || read.kind == OIEXCEL::Cell::Kind::Date)
            sheet.setNumber(r, c, read.number);
          else
            sheet.setText(r, c, text);
          cells.push_back({r, c, std::move(text), false});
        }
      }
      if (tab == std::string::npos) break;
      at = tab + 1;
      ++col;
    }
  }
  for (const Written& w : cells) {
    const std::string address = columnName(static_cast<std::size_t>(w.col)) + std::to_string(w.row + 1);
    bool ok = false;
    if (w.formula) {
      const std::optional<double> v = sheet.value(w.row, w.col);
      ok = v ? xl.WRITEFORMULA(address, w.text, *v) : xl.WRITEFORMULA(address, w.text);
    } else {
      ok = xl.WRITETOCELL(address, rt::Value(w.text));
    }
    if (!ok) return said();
  }
  if (!xl.SAVEAS(path, OIEXCEL::FormatWorkbook)) return said();
  xl.CLOSEWORKBOOK();
  xl.KILL();
  return 0;
}

void InstallWorkbookExport() { report::setWorkbookWriter(&WriteWorkbookExport); }

}  // namespace kits
