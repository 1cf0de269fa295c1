#pragma once
// The jobs a job listing format selects, for the listing and its labels
// alike: the range (by id, or by the names of its two jobs in the name
// order), the list, tagged, inactive and closed jobs, managers, salesman,
// foreman and estimator, job date, category, billing type, either customer
// and the user-defined tests. A blank last job and no range bound nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/RunLimits.h"

namespace tlyjc::listings {

// Calls `take` for each selected job in job id order, with its id, name,
// first customer and the `fields` named in the JCHEADER buffer (its other
// fields blank). `progress` gets the jobs read and the rows of JCHEADER now
// and then. `format` is the format as set (its range's names), `limits` the
// run's (their jobs and manager limit).
void SelectListedJobs(const JCLIMITS_Record& format, const RunLimits& limits, const std::function<void()>& take,
                      const std::function<void(std::int64_t, std::int64_t)>& progress = {},
                      const std::vector<std::string>& fields = {});

}  // namespace tlyjc::listings
