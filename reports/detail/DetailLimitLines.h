#pragma once
// What a detail listing says about its format: the limit-description lines
// (the first fourteen become LIMIT1 to LIMIT14) and, when nothing was
// printed, the likely reasons. The detail listing and the listing by
// employee word, order and choose them differently.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"

namespace tlyjc::detail {

// Who is reading: the signed-on user's payroll right and the manager
// restriction of the pass.
struct LimitReader {
  bool payrollRight = true;
  std::uint32_t forcedManager = 0;
};

// The detail listing's lines, every one (the caller keeps fourteen).
std::vector<std::string> DetailLimitLines(const JCLIMITS_Record& f, const LimitReader& reader);
// The listing by employee's lines.
std::vector<std::string> EmployeeLimitLines(const JCLIMITS_Record& f, const LimitReader& reader);

// The job cost and billing detail's lines, and the daily detail's (its own
// wording and order, no unposted, customer or overtime lines).
std::vector<std::string> CombinedLimitLines(const JCLIMITS_Record& f, const LimitReader& reader);
std::vector<std::string> DailyLimitLines(const JCLIMITS_Record& f, const LimitReader& reader);

// The page of reasons when no job printed: the detail listing's and the
// listing by employee's. `tablesEmpty`: JCCOST or GLTRANS has no rows.
std::vector<std::string> DetailEmptyReasons(const JCLIMITS_Record& f, bool tablesEmpty);
std::vector<std::string> EmployeeEmptyReasons(const JCLIMITS_Record& f, bool tablesEmpty);
// JCCOST or GLTRANS has no rows.
bool DetailTablesEmpty();

}  // namespace tlyjc::detail
