#pragma once
// The two names of a budget line in other tables. The entry mask is the one
// form every table that points at a line uses: CLIP(code) & type & CLIP(group)
// in 14 characters. Masks are built and compared here and nowhere else.
#include <optional>
#include <string>
#include <string_view>

#include "rt/FString.h"

namespace calc {

using EntryMaskText = rt::FString<14>;
using RecordIdText = rt::FString<24>;

EntryMaskText entryMask(std::string_view costCode, std::string_view costType, std::string_view groupCode);

// Job id (10) & cost code (10) & cost type (1) & group (3), each padded.
RecordIdText recordId(std::string_view jobId, std::string_view costCode, std::string_view costType,
                      std::string_view groupCode);

// True when `code` (a 14-character code of another table) names the line
// whose mask is `mask`. Trailing blanks never decide.
bool sameEntryMask(std::string_view code, const EntryMaskText& mask);

// The record id of the line a 14-character code names in a job: the code's
// first `costCodeLength` characters padded to 10, then its next four (type
// and group). Tables that store the mask (change-order and phase lines)
// find their budget line this way.
RecordIdText recordIdFromMask(std::string_view jobId, std::string_view mask, int costCodeLength);

// The owner id of a budget line's notes: CLIP(job id) & mask, up to 24
// characters, never cut.
std::string noteOwnerId(std::string_view jobId, const EntryMaskText& mask);

// The record id of a labor line's material line: its 21st character, the
// cost type, made "M" (characters, whatever the job id holds); nullopt for
// an id too short to hold a type.
std::optional<std::string> materialRecordId(std::string_view laborRecordId);

// Parts of a record id.
struct RecordIdParts {
  std::string_view jobId, costCode, costType, groupCode;
};
RecordIdParts splitRecordId(std::string_view recordId);

}  // namespace calc
