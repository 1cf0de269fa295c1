#include "kits/WorkbookExport.h"

#include "kits/OIEXCEL.h"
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
  if (!xl.INIT() || !xl.NEWWORKBOOK()) {
    ui::MESSAGE(xl.LastError(), "Export This Report", ui::Icon::Exclamation);
    return -1;
  }
  for (std::size_t row = 0; row < lines.lineCount(); ++row) {
    const std::string line = lines.line(row);
    std::size_t col = 0, at = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', at);
      const std::string cell = rt::CLIP(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (!cell.empty()) {
        const std::string address = columnName(col) + std::to_string(row + 1);
        // The report's own formulas are formulas; every other cell is read
        // by the office kit's one rule (figures, dates, texts).
        std::string_view formula;
        const bool ok = report::exportedFormula(cell, formula) ? xl.WRITEFORMULA(address, formula)
                                                               : xl.WRITETOCELL(address, rt::Value(rt::oneLine(cell)));
        if (!ok) {
          ui::MESSAGE(xl.LastError(), "Export This Report", ui::Icon::Exclamation);
          return -1;
        }
      }
      if (tab == std::string::npos) break;
      at = tab + 1;
      ++col;
    }
  }
  if (!xl.SAVEAS(path, OIEXCEL::FormatWorkbook)) {
    ui::MESSAGE(xl.LastError(), "Export This Report", ui::Icon::Exclamation);
    return -1;
  }
  xl.CLOSEWORKBOOK();
  xl.KILL();
  return 0;
}

void InstallWorkbookExport() { report::setWorkbookWriter(&WriteWorkbookExport); }

}  // namespace kits
