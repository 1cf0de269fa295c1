#pragma once
// A purchase option (change-order rows under the job id "Options") put into
// a job.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"

namespace tlyjc::budgets {

struct OptionLine {
  bool notBudgeted = false;  // the job has no blank-group line for the item yet
  std::string costCode;      // code & type
  std::string description;   // the dictionary's, blank when not in it
  rt::Decimal amount;
};
// The option's items as the window lists them, and their total; nothing
// (the thread's error set) when they could not be read.
[[nodiscard]] std::optional<std::vector<OptionLine>> PurchaseOptionLines(std::int32_t coid, std::string_view job,
                                                                         rt::Decimal& total);

// Way 'C' (a new approved change order raising change orders and current
// budgets) or 'N' (original and current budgets), all or nothing. An option
// not on file is refused with a message.
bool InsertPurchaseOption(std::int32_t coid, char way, std::string_view job);

}  // namespace tlyjc::budgets
