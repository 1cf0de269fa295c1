#pragma once
// The layout string of an import source and the contents names of its items
// (no table access: the fuzz target links it alone).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tlyjc {

// --- the layout string (JCL:JobList): 3 characters an item, the contents
// letter and the length in two digits ("C10T01D40").
constexpr std::size_t kMaxImportItems = 166;
constexpr int kMaxImportItemLength = 99;
struct LayoutItem {
  char letter = 'N';
  int length = 0;
  bool operator==(const LayoutItem&) const = default;
};
// The whole items of the string's non-blank part. A length that is not two
// digits reads as its leading number (0 when none).
std::vector<LayoutItem> DecodeLayout(std::string_view text);
// Items beyond kMaxImportItems are left out; lengths are kept within 0..99.
std::string EncodeLayout(const std::vector<LayoutItem>& items);

// Contents names of the budget items ("Cost Code|Type|…|Not Used") and of the
// billing-phase items.
const std::vector<std::string>& BudgetContentsNames();
const std::vector<std::string>& PhaseContentsNames();
// "Cost Code" for 'C'; "Not Used" for 'N' and any letter not in the table.
std::string ContentsName(char letter);
// 'C' for "Cost Code"; 'N' for a name not in the table.
char ContentsLetter(std::string_view name);

}  // namespace tlyjc
