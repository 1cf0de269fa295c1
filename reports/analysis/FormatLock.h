#pragma once
// Saved analysis formats as the browse and the form keep them: the owner's
// lock, the hand-over to the dispatcher, copying a format with its lists.
#include <cstdint>
#include <string>

#include "data/tables/JCLIMITS.h"

namespace tlyjc::analysis {

extern const char* const kAnalysisReport;  // JCL:Report of the family

// The user whose lock keeps the signed-on user from changing or deleting
// `format`; empty when the lock does not hold (not locked, the user's own,
// or an owner who is blank or no longer a user).
std::string FormatLockOwner(const JCLIMITS_Record& format);

// REPORTFILTER, DECIMALVARIABLE, JOBLISTQ, GROUPQ and the change-order
// accumulators for printing `format`.
void PrepareAnalysisHandOver(const JCLIMITS_Record& format);

// Inserts "Copy of" the format with a new id, owned by the signed-on user,
// unlocked, with copies of its list rows, in one transaction; false (said)
// when nothing could be written.
bool DuplicateFormat(std::uint32_t sourceId, std::uint32_t& newId);

// A format saved with id 0 gets a real id, its list rows moving with it.
bool GiveFormatAnId(JCLIMITS_Record& format);

}  // namespace tlyjc::analysis
