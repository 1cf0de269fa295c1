#pragma once
// Work in progress by project manager: a job's figures, its manager and
// department captions, and the group totals.
#include <string>

#include "data/tables/JCLIMITS.h"
#include "reports/wip/WipFigures.h"

namespace tlyjc::wip {

struct ManagerFigures {
  Money costs, budget, contract, earned, billed, wip;
  Pct2 percent;  // the stored percent complete; earned is figured from it
};

// A manager, department or report total: sums of the job figures; the
// percent is the group's cost over its budget.
struct ManagerTotals {
  Money costs, budget, contract, earned, billed, wip;
  Pct2 percent;
  void add(const ManagerFigures& job);
};

struct ManagerCaption {
  std::string caption;         // the manager's name (with the department when in use)
  std::string department;      // the job's department id when departments are in use
  std::string departmentText;  // its description, "Not Defined" or "No Department"
  std::string sortLast, sortFirst;
};


}  // namespace tlyjc::wip
