#pragma once
// Pieces of the summary limits form that hold outside the window: the
// finishing steps of a save and the pickers' lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/FormatPickers.h"

namespace tlyjc::summary {

// OK's and Save and Print's finishing steps on `f`: a reversed job range or
// date range is put in order, committed costs are off under a date or period
// window, the MTD checks fold into JCL:GJournal, the kind and the day of the
// save are set.
void FinishSummaryFormat(JCLIMITS_Record& f, bool includeMtd, bool fiscalYtd);

using tlyjc::DropListNames;
using tlyjc::FiscalPeriodDescription;
using tlyjc::ManagerRows;
using tlyjc::PersonnelRow;

}  // namespace tlyjc::summary
