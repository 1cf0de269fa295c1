#pragma once
// The ledger filter of the job cost and billing detail: the format's limits
// as one expression over the ledger row (GLT:) with its job (JCH:) joined.
// Values never become expression text: each is a bound name (LOC:V1 ...)
// carried beside the filter, so a job id holding a quote or " or " stays a
// value. `shown` is the filter as a user reads it, values written in.
//
// A list limit whose list is empty selects nothing (" and 0=1"), as a
// manager without jobs does.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/CustomFilter.h"

namespace tlyjc::detail {

struct CombinedFilterInputs {
  std::vector<std::string> jobs;          // the format's job list
  std::vector<std::string> costCodes;     // its cost-code list rows
  std::vector<std::uint32_t> customers;   // its customer list rows
  std::vector<std::uint32_t> employees;   // its employee list
  std::vector<std::uint32_t> vendors;     // its vendor list
  // The jobs the format's project manager and superintendent both manage
  // (each that is named), in id order; read only when either is named.
  std::vector<std::string> managedJobs;
  bool departmentsInUse = false;          // SYSTEMS UseDepartments
  int jobIdLength = 10;                   // JOBIDLEN
};

struct CombinedFilter {
  CustomFilter filter;  // the text evaluated on each ledger row, with its values
  std::string shown;    // the same with the values written in
};

// Builds the filter from `f`; a by-employee letter ('E' or 'e') turns the
// row's type boxes to labor alone, as the report then prints.
CombinedFilter BuildCombinedFilter(JCLIMITS_Record& f, const CombinedFilterInputs& in);

// The inputs as the format's list rows, JCMANAGER, SYSTEMS and JOBIDLEN
// give them.
CombinedFilterInputs CombinedFilterInputsOf(const JCLIMITS_Record& f);

}  // namespace tlyjc::detail
