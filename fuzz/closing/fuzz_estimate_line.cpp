// Splitting one estimate line by each format and checking it: any bytes, any
// layout, never a crash or a field outside the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tables/closing/EstimateFile.h"

namespace {
class NoCodes : public tlyjc::EstimateCatalog {
 public:
  // Parity lets input reach both outcomes: "0100" is a known code and "010" is not, vendor 8
  // exists and 7 does not.
  bool HasCostCode(std::string_view c) const override { return c.size() % 2 == 0; }
  bool HasVendor(std::uint32_t v) const override { return v % 2 == 0; }
  int CostCodeLength() const override { return 4; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char format = "CTF"[data[0] % 3];
  const std::size_t split = data[1] % 64;
  std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  // Layout items take three characters each, so 70 in the second byte gives split 6 and 18 layout
  // bytes; a shorter rest all becomes layout, leaving the line empty.
  const std::string layoutText = rest.substr(0, split * 3 < rest.size() ? split * 3 : rest.size());
  const std::string line = rest.substr(layoutText.size());
  const auto layout = tlyjc::DecodeLayout(layoutText);
  const auto fields = tlyjc::SplitEstimateFields(line, format, layout);
  if (fields.size() != layout.size()) __builtin_trap();
  for (const auto& f : fields)
    if (f.size() > line.size()) __builtin_trap();
  tlyjc::EstimateSource src;
  src.format = format;
  src.layout = layout;
  // Shares its byte with split, yet stays independent: 6, 70 and 134 all give split 6, but rules
  // 0, 1 and 2.
  src.dictionaryRule = data[1] % 3;
  NoCodes codes;
  tlyjc::ReadEstimateBytes(line, src, codes);
  return 0;
}
