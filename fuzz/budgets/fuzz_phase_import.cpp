// Billing-phase import files: any layout code and any file text must be read
// without a crash, and a file that reads gives one row per data line. And
// a line's fields keep their values whatever characters come before them:
// the input's text as the first field, in each format, moves neither the
// fields after it nor their figures.
// Input: the first line is the layout code, its first character the format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/Strings.h"
#include "rt/Utf8.h"
#include "tables/budgets/PhaseImport.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// `first` (any text without the format's separators) then phase 701,
// amount 12.50 and unit LS.
void fieldsAfter(const std::string& first) {
  using namespace tlyjc::budgets;
  const std::size_t width = rt::charCount(first);
  for (const char format : {'C', 'T', 'F'}) {
    std::string code = "D00P03A05U02";
    std::string line = first;
    if (format == 'F') {
      if (width > 99) continue;
      code = "D" + std::string(width < 10 ? "0" : "") + std::to_string(width) + "P03A05U02";
      line += "70112.50LS";
    } else {
      const char sep = format == 'C' ? ',' : '\t';
      line += std::string(1, sep) + "701" + sep + "12.50" + sep + "LS";
    }
    const auto fields = tlyjc::DecodeLayout(code);
    const SplitLine s = SplitImportLine(line, format, fields);
    check(s.unclosedField == 0 && s.values.size() == 4);
    check(s.values[0] == first && s.values[1] == "701" && s.values[2] == "12.50" && s.values[3] == "LS");
    const PhaseFile file = ReadPhaseFile(line + "\r\n", format, false, fields);
    check(file.error.empty() && file.rows.size() == 1);
    check(file.rows[0].phase == "701" && file.rows[0].amount.toString() == "12.50" && file.rows[0].unitName == "LS");
  }
}

}  // namespace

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
  check(tlyjc::DecodeLayout(tlyjc::budgets::EncodePhaseLayout(fields)).size() == kept);
  const auto file = tlyjc::budgets::ReadPhaseFile(text, format, (size & 1) != 0, fields);
  check(file.error.empty() || file.rows.empty());
  for (auto row : file.rows) tlyjc::budgets::DerivePhaseFigures(row);

  // The whole input as one line's first field: its text as an import reads
  // it, without what separates or quotes fields.
  rt::ImportText decoded;
  if (size <= 400 && rt::decodeImportText(in, decoded)) {
    std::string first;
    for (char c : decoded.text)
      if (c != ',' && c != '\t' && c != '"' && !rt::isControlChar(c)) first += c;
    // A file's leading U+FEFF is its encoding mark, never a field's text.
    while (first.rfind("\xEF\xBB\xBF", 0) == 0) first.erase(0, 3);
    fieldsAfter(first);
  }
  return 0;
}
