#pragma once
// "Job Contract Totals by Classification": per job category and
// classification, the jobs whose construction began in the current and in
// the prior fiscal year, with their contract volume.
#include <cstdint>
#include <string>
#include <vector>

#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"

namespace tlyjc::listings {

// The ends of the current, the prior and the year before the prior fiscal
// year: the last day of the month of `yearEnd`, and of that month one and
// two years earlier.
struct FiscalYears {
  rt::Date current = 0, prior = 0, beforePrior = 0;
  // 1 in the current year, 2 in the prior year, 0 in neither.
  int yearOf(rt::Date begun) const;
};
FiscalYears FiscalYearsEnding(rt::Date yearEnd);

// The heading of a job category's group ("Commercial Jobs").
std::string CategoryTitle(std::string_view category);

ReportRunSettings TotalsByClassRunSettings();
int PrintJobTotalsByClass();

}  // namespace tlyjc::listings
