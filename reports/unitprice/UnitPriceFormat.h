#pragma once
// A unit price format (a JCLIMITS row of the kind "Unit Price Report"): its
// defaults and which of the two reports it prints.
#include "data/tables/JCLIMITS.h"

namespace tlyjc::unitprice {

extern const char* const kUnitPriceReport;  // JCL:Report of the family

// A new format, and Load Defaults: the labor report, a page per job,
// everything else all or off, owned by the signed-on user. The title and
// the id are kept.
void DefaultUnitPriceFormat(JCLIMITS_Record& f);

// 'E' prints the equipment report, anything else the labor report.
bool PrintsEquipment(const JCLIMITS_Record& f);

}  // namespace tlyjc::unitprice
