#pragma once
// A sort order written as text ("-JCC:Budget, UPPER(JCC:CostCode)"): items
// at commas outside quotes and brackets, each ascending unless it starts
// with '-' ('+' is allowed). Views and browses read orders the same way.
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct SortItem {
  std::string expression;
  bool descending = false;
};

// Blank items are dropped.
std::vector<SortItem> parseSortList(std::string_view text);

}  // namespace rt
