#pragma once
// The dictionary of codes listing: cost codes, workers' compensation,
// certified payroll and liability crafts, billing crafts, each a short list
// in three columns or (the cost codes) a comprehensive block per code.
#include <string>
#include <vector>

#include "reports/common/ReportRun.h"

namespace tlyjc::listings {

// The format's limit lines (before the open bounds are completed).
std::vector<std::string> CodeListingLimitLines(const JCLIMITS_Record& f);

ReportRunSettings CodeListingRunSettings();
int PrintCodeListing();

}  // namespace tlyjc::listings
