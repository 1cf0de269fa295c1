// The layout string of an import source: decoding any text and encoding the
// items again gives the same items, within 166 items of lengths 0..99.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tables/closing/LayoutCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto items = tlyjc::DecodeLayout(text);
  const std::string encoded = tlyjc::EncodeLayout(items);
  if (encoded.size() % 3 != 0 || encoded.size() > tlyjc::kMaxImportItems * 3) __builtin_trap();
  const auto again = tlyjc::DecodeLayout(encoded);
  if (items.size() > tlyjc::kMaxImportItems) items.resize(tlyjc::kMaxImportItems);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].letter == ' ' && i + 1 == items.size()) break;  // a blank letter at the end is clipped off
    if (i >= again.size() || again[i].letter != items[i].letter || again[i].length != items[i].length) __builtin_trap();
    (void)tlyjc::ContentsName(items[i].letter);
  }
  return 0;
}
