#pragma once
// Saved universal job report formats (APLIMITS rows of the kind "Universal
// Job Report"): their defaults.
#include "data/tables/APLIMITS.h"

namespace tlyjc::universal {

extern const char* const kUniversalReport;  // APL:Report of the family

// A new format's values: the kind, "Preview" output, portrait.
void DefaultUniversalFormat(APLIMITS_Record& f);

// "Load Defaults": the from-job, dates, fiscal periods, orientation, the
// switches and the output back to their defaults; the to-job, job choice,
// separate runs, title, owner, lock and chosen reports stay.
void LoadUniversalDefaults(APLIMITS_Record& f);

}  // namespace tlyjc::universal
