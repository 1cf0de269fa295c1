// Billing-phase import files: any layout code and any file text must be read
// without a crash, and a file that reads gives one row per data line.
// Input: the first line is the layout code, its first character the format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/budgets/PhaseImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = in.find('\n');
  const std::string_view head = in.substr(0, nl == std::string_view::npos ? in.size() : nl);
  const std::string_view text = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
  const char format = head.empty() ? 'C' : head[0];
  const auto fields = tlyjc::DecodeLayout(head.empty() ? head : head.substr(1));
  // The layout survives a round trip through its saved form.
  const std::size_t kept = fields.size() < tlyjc::kMaxImportItems ? fields.size() : tlyjc::kMaxImportItems;
  if (tlyjc::DecodeLayout(tlyjc::budgets::EncodePhaseLayout(fields)).size() != kept) __builtin_trap();
  const auto file = tlyjc::budgets::ReadPhaseFile(text, format, (size & 1) != 0, fields);
  if (!file.error.empty() && !file.rows.empty()) __builtin_trap();
  for (auto row : file.rows) tlyjc::budgets::DerivePhaseFigures(row);
  return 0;
}
