#pragma once
// The field report worksheet: for each selected job and budget line the
// budget, the cost to date and the last reported figures of the company's
// completion method, with blanks for the new ones.
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/ReportRun.h"

namespace tlyjc::field {

// Whether a line's group is an entry of the format's Groups text: the code
// (not blank) standing alone between the text's ends, spaces and commas; a
// three-character code counts wherever it stands; after an occurrence that
// does not count the scan goes on after the next comma.
bool GroupListed(std::string_view groups, std::string_view code);

// A cost code inside the format's code range: blank bounds are open, and a
// range given high to low is read low to high.
bool CodeInRange(std::string_view code, std::string_view from, std::string_view to);

// The format's limit lines in the family's order (the 13th and 14th are
// kept, never printed).
std::vector<std::string> WorksheetLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager);

ReportRunSettings WorksheetRunSettings();

}  // namespace tlyjc::field

extern "C" void PRINTFIELDREPORTS();
