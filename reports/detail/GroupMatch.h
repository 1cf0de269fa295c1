#pragma once
// The format's group codes and patterns against a line's group code. An
// entry without "*" or "?" matches its own code only. "?" stands for any one
// character of the three-character code (blanks too: "1??" matches "1X");
// "*" for any run of characters of the code without its trailing blanks
// ("1*" every code beginning with 1, "*C" every code ending with C, "A*C"
// those that do both, "*" alone every code). Excluding groups drops exactly
// the codes including them would keep.
#include <string>
#include <string_view>
#include <vector>

namespace tlyjc::detail {

bool GroupEntryMatches(std::string_view entry, std::string_view group);

// The group limit of a format: `entries` (DetailGroupQueue), `exclude`
// (JCL:ChangeOrderDetail 1). Including, a line without a group fails, and
// so does every line when no entry is left (a group text of commas only).
bool GroupPasses(const std::vector<std::string>& entries, bool exclude, std::string_view group);

}  // namespace tlyjc::detail
