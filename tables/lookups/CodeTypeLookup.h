#pragma once
// A cost code, cost type and group packed into one text the way a budget
// line's entry mask holds them: the clipped code, the type letter, the
// three-character group.
#include <functional>
#include <string>
#include <string_view>

namespace tlyjc {

struct CodeTypeGroup {
  std::string code;   // clipped
  std::string type;   // one letter (blank when the text holds none)
  std::string group;  // three characters
};

std::string PackCodeTypeGroup(std::string_view code, std::string_view type, std::string_view group);

// Takes a packed text apart. The code may be shorter than the company's
// code length (it was clipped when packed), so the type letter is looked for
// after each possible code length, longest first: a length whose code
// `known` answers true for wins, else the first whose next character is a
// cost-type letter, else the fixed positions (code in the first `codeLength`
// characters).
CodeTypeGroup UnpackCodeTypeGroup(std::string_view packed, int codeLength,
                                  const std::function<bool(std::string_view code)>& known = {});

bool IsCostTypeLetter(std::string_view type);

}  // namespace tlyjc
