#pragma once
// Saved equipment usage formats (JCLIMITS rows of the kind "Equipment Usage
// by Job"): their defaults and how the browse and the form print one.
#include "data/tables/JCLIMITS.h"

namespace tlyjc::universal {

extern const char* const kEquipmentUsageReport;  // JCL:Report of the family

// A new format's values (grouped by equipment, totals only, light green
// bars, the signed-on user as owner). The format keeps its id, which the
// table gave it when the form opened; `keepTitle` is the form's "Load
// Defaults".
void DefaultEquipmentUsageFormat(JCLIMITS_Record& f, bool keepTitle = false);

// The grouping and level as the form's options show them: a grouping other
// than by cost code is by equipment, a level other than every charge is
// totals only (as the report prints them).
void ShownEquipmentUsageChoices(JCLIMITS_Record& f);

// Prints the format of `id`; the preview switch is back on afterwards.
void PrintEquipmentUsageFormat(std::uint32_t id);

}  // namespace tlyjc::universal
