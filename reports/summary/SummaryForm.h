#pragma once
// Pieces of the summary limits form that hold outside the window: the
// finishing steps of a save and the pickers' lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/JCLIMITS.h"

namespace tlyjc::summary {

// OK's and Save and Print's finishing steps on `f`: a reversed job range or
// date range is put in order, committed costs are off under a date or period
// window, the MTD checks fold into JCL:GJournal, the kind and the day of the
// save are set.
void FinishSummaryFormat(JCLIMITS_Record& f, bool includeMtd, bool fiscalYtd);

struct PersonnelRow {
  std::string name;
  std::uint32_t employee = 0;
};
// "All" (0) first, then the project managers (or superintendents) of PREMP
// in record order; inactive ones only when asked.
std::vector<PersonnelRow> ManagerRows(bool superintendents, bool includeInactive);
// "All" first, then the DROPLIST values of `fieldName` ("JCH Salesman").
std::vector<std::string> DropListNames(std::string_view fieldName);
// The first 15 characters of a fiscal period's description; blank when there
// is no such period.
std::string FiscalPeriodDescription(std::int64_t period);

}  // namespace tlyjc::summary
