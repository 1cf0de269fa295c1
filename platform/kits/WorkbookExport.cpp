#include "kits/WorkbookExport.h"

#include <cctype>
#include <optional>
#include <vector>

#include "kits/OIEXCEL.h"
#include "kits/SheetFormula.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace kits {

namespace {

// "1,234.5" or "-12" as the number it shows; false for any other text.
bool numberOf(const std::string& text, double& out) {
  std::string plain;
  bool digit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = true;
      plain += c;
    } else if (c == ',' && digit) {
      continue;
    } else if ((c == '-' && i == 0) || c == '.') {
      plain += c;
    } else {
      return false;
    }
  }
  // "0100" keeps its leading zero as text (a job or code id).
  if (!digit || (plain.size() > 1 && plain[0] == '0' && plain[1] != '.')) return false;
  try {
    std::size_t used = 0;
    out = std::stod(plain, &used);
    return used == plain.size();
  } catch (...) {
    return false;
  }
}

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
  // (readers that show stored results then show the report's figures).
  struct Written {
    int row, col;
    std::string text;
    bool number;
    double value;
  };
  std::vector<Written> cells;
  FormulaSheet sheet;
  for (std::size_t row = 0; row < lines.lineCount(); ++row) {
    const std::string line = lines.line(row);
    std::size_t col = 0, at = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', at);
      std::string cell = rt::CLIP(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (!cell.empty()) {
        const int r = static_cast<int>(row), c = static_cast<int>(col);
        double number = 0;
        const bool isNumber = cell[0] != '=' && numberOf(cell, number);
        if (isNumber) sheet.setNumber(r, c, number);
        else if (cell.size() > 1 && cell[0] == '=') sheet.setFormula(r, c, cell);
        else sheet.setText(r, c, cell);
        cells.push_back({r, c, std::move(cell), isNumber, number});
      }
      if (tab == std::string::npos) break;
      at = tab + 1;
      ++col;
    }
  }
  for (const Written& w : cells) {
    const std::string address = columnName(static_cast<std::size_t>(w.col)) + std::to_string(w.row + 1);
    bool ok = false;
    if (w.number) {
      ok = xl.WRITETOCELL(address, rt::Value(w.value));
    } else if (w.text.size() > 1 && w.text[0] == '=') {
      const std::optional<double> v = sheet.value(w.row, w.col);
      ok = v ? xl.WRITEFORMULA(address, w.text, *v) : xl.WRITETOCELL(address, rt::Value(w.text));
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
