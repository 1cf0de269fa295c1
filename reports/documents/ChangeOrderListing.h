#pragma once
// "Change Order Listing": the change orders of many jobs from one saved
// format, job by job (by billing phase when asked), in detail or one line
// each, with each job's totals by change-order type and running totals.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"

namespace tlyjc::documents {

// One selected change order as the listing sorts it.
struct ListedChangeOrder {
  std::int32_t coid = 0;
  std::string changeOrderId;  // clipped
  rt::Date origination = 0;
  std::string description;  // the first 30 characters
  std::string status;       // clipped
  std::string job;          // clipped
  std::string fullDescription, user, memo;  // the memo only when the format prints it
  rt::Decimal approved, requested;
  std::int32_t phaseLink = 0;
  std::int32_t phaseSort = 0;  // 2000000000: no phase (after every phase of the job)
};

// Job, then phase (when grouping), then the format's order: 'O' origination
// date, 'D' description, 'S' status, each followed by the change-order id;
// anything else the change-order id alone. Ties keep their order.
void SortListedChangeOrders(std::vector<ListedChangeOrder>& rows, const JCLIMITS_Record& format);

// The lines describing the format, in the order the report prints them
// (the first 12 go to the page footer). `forcedManager` is the manager-only
// restriction of the run (0 none).
std::vector<std::string> ChangeOrderListingLimitLines(const JCLIMITS_Record& format, std::uint32_t forcedManager);

}  // namespace tlyjc::documents
