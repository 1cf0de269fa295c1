// Reading a whole estimate file (line ends, header, blank and long lines)
// with a fixed layout: every line is either previewed or listed as an error
// under a number within the file's lines, its message at most 61
// characters of well-formed text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rt/Utf8.h"
#include "tables/closing/EstimateFile.h"

namespace {
class Codes : public tlyjc::EstimateCatalog {
 public:
  bool HasCostCode(std::string_view c) const override { return c == "0100"; }
  bool HasVendor(std::uint32_t v) const override { return v == 7; }
  int CostCodeLength() const override { return 4; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  tlyjc::EstimateSource src;
  src.format = "CTF"[data[0] % 3];
  src.header = (data[0] & 4) != 0;
  src.layout = tlyjc::DecodeLayout(data[0] & 8 ? "C04T01Q08P08B10D20" : "C00T00Q00P00B00S00U00I00Y00G00");
  Codes codes;
  const auto lines = tlyjc::SplitEstimateLines(bytes);
  const auto r = tlyjc::ReadEstimateBytes(bytes, src, codes);
  for (const auto& e : r.errors)
    if (e.LineNo < 1 || e.LineNo > lines.size() || rt::charCount(e.Message) > 61 || !rt::isUtf8(e.Message))
      __builtin_trap();
  for (const auto& p : r.preview)
    if (p.LineNo < 1 || p.LineNo > lines.size()) __builtin_trap();
  return 0;
}
