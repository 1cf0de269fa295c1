#include "kits/WorkbookExport.h"

#include <cctype>

#include "kits/OIEXCEL.h"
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
        double number = 0;
        const bool ok = cell[0] != '=' && numberOf(cell, number) ? xl.WRITETOCELL(address, rt::Value(number))
                                                                 : xl.WRITETOCELL(address, rt::Value(cell));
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
