#include "frame/TableSortView.h"

#include <cctype>

namespace tlyjc {

bool TableSortView::HasField(std::string_view label) const {
  const std::size_t colon = label.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view prefix = label.substr(0, colon);
    const std::string_view own = file_.decl().prefix ? file_.decl().prefix : "";
    if (prefix.size() != own.size()) return false;
    for (std::size_t i = 0; i < own.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(prefix[i])) != std::toupper(static_cast<unsigned char>(own[i])))
        return false;
  }
  return file_.meta().findField(label) >= 0;
}

}  // namespace tlyjc
