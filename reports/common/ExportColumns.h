#pragma once
// A report's export line made of its columns.
#include <string>
#include <vector>

namespace tlyjc {

// An export line of these columns, separated by tabs.
std::string JoinColumns(const std::vector<std::string>& columns);

}  // namespace tlyjc
