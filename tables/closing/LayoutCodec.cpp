/*
 * Converts an import layout between its stored text and a list of items, and item letters to the
 * names users pick and back. An item takes three characters, a letter and a two-digit length, so
 * "C06D30" is a cost code of 6 and a description of 30. Both lookups use one table, and what they
 * don't find becomes "Not Used" or 'N'.
 */
#include "tables/closing/LayoutCodec.h"

#include <cctype>

#include "rt/Strings.h"

namespace tlyjc {

namespace {
struct Named {
  char letter;
  const char* name;
};
// The order here is the order of the choices offered.
constexpr Named kBudgetItems[] = {
    {'C', "Cost Code"}, {'T', "Type"},          {'G', "Group Code"},    {'D', "Description"},
    {'Q', "Quantity"},  {'U', "Unit Name"},     {'P', "Cost per Unit"}, {'B', "Budget Amount"},
    {'S', "Subcontractor ID"}, {'I', "Item ID"}, {'Y', "Qty Update Source"}, {'N', "Not Used"},
};
}  // namespace

const std::vector<std::string>& BudgetContentsNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& n : kBudgetItems) v.emplace_back(n.name);
    return v;
  }();
  return names;
}

const std::vector<std::string>& PhaseContentsNames() {
  static const std::vector<std::string> names = {"Phase Number", "Description", "Contract Amount",
                                                 "Quantity",     "Unit Name",   "Unit Price",
                                                 "GL Account",   "Retainage Percent", "Not Used"};
  return names;
}

std::string ContentsName(char letter) {
  for (const auto& n : kBudgetItems)
    if (n.letter == letter) return n.name;
  return "Not Used";
}

char ContentsLetter(std::string_view name) {
  const std::string clipped = rt::CLIP(name);
  for (const auto& n : kBudgetItems)
    if (clipped == n.name) return n.letter;
  return 'N';
}

std::vector<LayoutItem> DecodeLayout(std::string_view text) {
  const std::string s = rt::CLIP(text);
  std::vector<LayoutItem> items;
  // An incomplete item at the end is ignored: "C06D3" gives one item.
  for (std::size_t i = 0; i + 3 <= s.size(); i += 3) {
    LayoutItem item;
    item.letter = s[i];
    int len = 0;
    // Stops at the first non-digit, so "D1x" has length 1.
    for (std::size_t k = i + 1; k < i + 3 && std::isdigit(static_cast<unsigned char>(s[k])); ++k) len = len * 10 + (s[k] - '0');
    item.length = len;
    items.push_back(item);
  }
  return items;
}

std::string EncodeLayout(const std::vector<LayoutItem>& items) {
  std::string s;
  std::size_t n = 0;
  for (const auto& item : items) {
    // Items beyond the limit are dropped.
    if (++n > kMaxImportItems) break;
    // Lengths are clamped, -3 to 0; the limit must not exceed 99, or two digits could not hold it.
    const int len = item.length < 0 ? 0 : item.length > kMaxImportItemLength ? kMaxImportItemLength : item.length;
    s += item.letter;
    s += static_cast<char>('0' + len / 10);
    s += static_cast<char>('0' + len % 10);
  }
  return s;
}

}  // namespace tlyjc
