#include "reports/common/ExportColumns.h"

#include "report/ReportExport.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Picture.h"

namespace tlyjc {

std::string OneCell(std::string_view text) { return report::exportText(text); }

namespace {
template <typename Number>
void appendFigure(std::string& out, const Number& v, const rt::Picture& picture) {
  const std::size_t at = out.size();
  picture.formatTo(out, v);
  const std::string_view text = rt::trimView(std::string_view(out).substr(at));
  const std::size_t from = static_cast<std::size_t>(text.data() - out.data()), size = text.size();
  if (from != at) out.erase(at, from - at);
  out.resize(at + size);
}
}  // namespace

void AppendFigure(std::string& out, const rt::Decimal& v, const rt::Picture& picture) { appendFigure(out, v, picture); }
void AppendFigure(std::string& out, double v, const rt::Picture& picture) { appendFigure(out, v, picture); }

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
