#pragma once
// The job listing: the jobs a format selects, as a three-column directory of
// ids and names, or a block per job of the sections the format switches on.
#include <string>
#include <vector>

#include "reports/common/ReportRun.h"
#include "reports/listings/ColumnPlaces.h"

namespace tlyjc::listings {

// The run settings of the listing ("Job Listing.pdf", the export's first
// nine limit lines, "Nothing to Print" counted from JCHEADER).
ReportRunSettings JobListingRunSettings();

// The format's limit lines, in the listing's order.
std::vector<std::string> JobListingLimitLines(const JCLIMITS_Record& stored, std::uint32_t forcedManager);

// The report of the format whose id REPORTFILTER holds.
int PrintJobListing();

}  // namespace tlyjc::listings
