#pragma once
// A field report worksheet format (a JCLIMITS row of the kind "Field
// Report"): its defaults.
#include "data/tables/JCLIMITS.h"

namespace tlyjc::field {

extern const char* const kFieldReport;  // JCL:Report of the family

// A new format, and Load Defaults: every cost type, estimated quantities, a
// page per job, active jobs only, everything else all or off, owned by the
// signed-on user. The title and the id are kept.
void DefaultFieldReportFormat(JCLIMITS_Record& f);

}  // namespace tlyjc::field
