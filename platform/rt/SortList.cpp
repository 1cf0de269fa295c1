/*
 * Splits a sort order in one pass that tracks the open quote and the bracket depth, and hands each
 * piece to addItem, which takes off the sign and drops what is blank.
 */
#include "rt/SortList.h"

namespace rt {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void addItem(std::vector<SortItem>& out, std::string_view item) {
  item = trim(item);
  bool desc = false;
  if (!item.empty() && (item.front() == '-' || item.front() == '+')) {
    desc = item.front() == '-';
    // Trimmed again, so "- JCC:Budget" gives the same item as "-JCC:Budget".
    item = trim(item.substr(1));
  }
  if (!item.empty()) out.push_back({std::string(item), desc});
}

}  // namespace

std::vector<SortItem> parseSortList(std::string_view text) {
  std::vector<SortItem> out;
  int depth = 0;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      // A doubled quote inside a literal closes and reopens it, which leaves the state right.
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      addItem(out, text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last item has no comma after it.
  addItem(out, text.substr(start));
  return out;
}

}  // namespace rt
