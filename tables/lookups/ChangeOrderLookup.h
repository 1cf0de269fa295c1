#pragma once
// The change-order lookup's list: each change order of a job with its
// detail lines below it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"

namespace tlyjc {

struct ChangeOrderRow {
  std::string description;  // COQ:DESCRIPTION (50)
  std::string vendor;       // COQ:VENDOR (30)
  rt::Decimal budget, costToDate;
  std::int64_t codid = 0;   // 0 on a change order's own row
  std::string changeOrderNo;  // COQ:CHANGEORDERNO
  std::string costCode;       // COQ:COSTCODE (14), blank on a change order's row
};

// The rows for `job`; with `subcontractOnly` a detail whose budget line is
// not a subcontract line (or has none) is left out, its change order's row
// stays. Nothing when a read failed (told).
[[nodiscard]] std::optional<std::vector<ChangeOrderRow>> ChangeOrderRows(std::string_view job, bool subcontractOnly);

}  // namespace tlyjc
