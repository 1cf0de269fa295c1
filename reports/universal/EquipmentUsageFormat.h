#pragma once
// Saved equipment usage formats (JCLIMITS rows of the kind "Equipment Usage
// by Job"): their defaults and how the browse and the form print one.
#include "data/tables/JCLIMITS.h"

namespace tlyjc::universal {

extern const char* const kEquipmentUsageReport;  // JCL:Report of the family

// A new format's values (grouped by equipment, level chosen later, light
// green bars, the signed-on user as owner); `keepTitleAndId` is the form's
// "Load Defaults".
void DefaultEquipmentUsageFormat(JCLIMITS_Record& f, bool keepTitleAndId = false);

// Prints the format of `id`; the preview switch is back on afterwards.
void PrintEquipmentUsageFormat(std::uint32_t id);

}  // namespace tlyjc::universal
