/*
 * Decides whether a column label names a field of the table, testing the label's prefix before the
 * whole label is looked up.
 */
#include "frame/TableSortView.h"

#include "rt/Strings.h"

namespace tlyjc {

bool TableSortView::HasField(std::string_view label) const {
  const std::size_t colon = label.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view prefix = label.substr(0, colon);
    const std::string_view own = file_.decl().prefix ? file_.decl().prefix : "";
    if (!rt::sameTextNoCase(prefix, own)) return false;
  }
  return file_.meta().findField(label) >= 0;
}

}  // namespace tlyjc
