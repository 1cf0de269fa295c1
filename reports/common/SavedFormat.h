#pragma once
// Saved report formats (rows of the family's format table, JCLIMITS unless
// said, with their LIMLIST list rows and MEMLIMIT favourites) as every
// family's browse and limits form keep them: the owner's lock, copying a
// format with its lists, giving a format saved with id 0 a real id, and
// putting a format's lists back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "reports/common/FormatTable.h"

namespace tlyjc {

// The job-cost format `id` as stored, into `format` (and the JCL buffer);
// false, `format` untouched, when there is none.
bool ReadStoredFormat(std::uint32_t id, JCLIMITS_Record& format);

// The format's LIMLIST rows in key order: every list, or those of `type`.
std::vector<LIMLIST_Record> FormatListRows(std::uint32_t limitId, std::string_view type = {},
                                           const FormatTable& table = JobCostFormats());

// The user whose lock keeps the signed-on user from changing or deleting
// `format`; empty when the lock does not hold (not locked, the user's own,
// or an owner who is blank or no longer a user).
std::string FormatLockOwner(const JCLIMITS_Record& format);
// The same for the row in the table's buffer.
std::string FormatLockOwner(const FormatTable& table);

// Inserts "Copy of" the format with a new id, owned by the signed-on user,
// unlocked, with copies of its list rows (unless `withLists` is false), in
// one transaction; false (said) when nothing could be written.
bool DuplicateFormat(std::uint32_t sourceId, std::uint32_t& newId, bool withLists = true,
                     const FormatTable& table = JobCostFormats());

// A format saved with id 0 gets a real id, its list rows moving with it.
bool GiveFormatAnId(JCLIMITS_Record& format);

// Replaces the format's list rows by `rows` (none: the lists are removed).
void RestoreListRows(std::uint32_t id, const std::vector<LIMLIST_Record>& rows,
                     const FormatTable& table = JobCostFormats());

// Removes the format's list rows and every user's favourite of it.
void DeleteFormatListsAndFavourites(std::uint32_t id, const FormatTable& table = JobCostFormats());

}  // namespace tlyjc
