#pragma once
// Saved analysis formats as the browse and the form keep them: the family's
// kind and the hand-over to the dispatcher; the lock, copying and ids are
// every family's (reports/common/SavedFormat.h).
#include "data/tables/JCLIMITS.h"
#include "reports/common/SavedFormat.h"

namespace tlyjc::analysis {

extern const char* const kAnalysisReport;  // JCL:Report of the family

using tlyjc::DuplicateFormat;
using tlyjc::FormatLockOwner;
using tlyjc::GiveFormatAnId;

// REPORTFILTER, DECIMALVARIABLE, JOBLISTQ, GROUPQ and the change-order
// accumulators for printing `format`.
void PrepareAnalysisHandOver(const JCLIMITS_Record& format);

}  // namespace tlyjc::analysis
