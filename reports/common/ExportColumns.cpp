#include "reports/common/ExportColumns.h"

#include "report/ReportExport.h"

namespace tlyjc {

std::string OneCell(std::string_view text) { return report::exportText(text); }

std::string JoinColumns(const std::vector<std::string>& columns) {
  std::string out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) out += '\t';
    report::appendExportText(out, columns[i]);
  }
  return out;
}

std::string JoinColumns(const std::vector<ExportCell>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) out += '\t';
    if (cells[i].formula()) out += report::exportFormula(cells[i].value());
    else report::appendExportText(out, cells[i].value());
  }
  return out;
}

}  // namespace tlyjc
