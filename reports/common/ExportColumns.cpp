#include "reports/common/ExportColumns.h"

namespace tlyjc {

std::string JoinColumns(const std::vector<std::string>& columns) {
  std::string out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) out += '\t';
    out += columns[i];
  }
  return out;
}

}  // namespace tlyjc
