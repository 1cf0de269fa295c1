// A user-defined analysis format's column list: any text must be read and
// laid out without a crash, never past the 500-character field, with the
// heading lines inside their 256 characters and one cell per known code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reports/analysis/ColumnDesigner.h"
#include "reports/analysis/UserColumns.h"
#include "reports/common/ExportColumns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto entries = tlyjc::analysis::ReadColumnLayout(in);
  if (entries.size() > 72) __builtin_trap();
  for (const auto& e : entries)
    if (e.code.empty() || e.code.size() > 5 || e.width < 0 || e.width > 99) __builtin_trap();
  const auto layout = tlyjc::analysis::LayOutUserColumns(in, (size & 1) != 0);
  if (layout.columns.size() != entries.size()) __builtin_trap();
  if (layout.heading1.size() > 256 || layout.heading2.size() > 256) __builtin_trap();
  std::size_t known = 0;
  for (const auto& p : layout.columns) known += p.column != nullptr;
  tlyjc::ExportLines lines;
  tlyjc::ExportRow row(&lines);
  tlyjc::analysis::UserColumnRow(layout, row,
                                 [](const tlyjc::analysis::UserColumn& c, tlyjc::ExportRow& r) { r.text(c.code); });
  lines.add(row);
  if (lines.size() != 1) __builtin_trap();
  const std::string line = lines.line(0);
  std::size_t tabs = 0;
  for (char ch : line) tabs += ch == '\t';
  if (tabs != known) __builtin_trap();
  // The limits form reads what it writes back.
  std::string stored(in);
  tlyjc::analysis::ColumnDesigner d;
  d.load(stored);
  std::string packed = d.pack();
  tlyjc::analysis::ColumnDesigner again;
  again.load(packed);
  if (again.pack() != packed) __builtin_trap();
  return 0;
}
