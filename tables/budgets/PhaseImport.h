#pragma once
// Billing phases read from a text file: the source's field layout, the split
// of a line into fields, the conversion of each field and the figures
// derived from the other two. All pure: no table, no window.
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"
#include "tables/closing/LayoutCodec.h"

namespace tlyjc::budgets {

// The contents of a billing-phase layout letter ("Phase Number" for 'P',
// "Unit Price" for 'p'; "Not Used" for 'N' and any letter outside the table)
// and back ('N' for a text outside the table). The names are
// PhaseContentsNames() of the shared layout codec.
std::string PhaseContentsName(char letter);
char PhaseContentsLetter(std::string_view name);

// One layout entry: its letter and its width (the shared codec's item).
using PhaseField = LayoutItem;
// The layout as saved: letters outside the table become 'N'.
std::string EncodePhaseLayout(const std::vector<PhaseField>& fields);
// First character of each entry in a fixed-position line.
std::vector<int> PhaseStartPositions(const std::vector<PhaseField>& fields);

// The values of one line's fields in layout order (one per entry; missing
// fields empty). Format 'C' comma-delimited, 'T' tab-delimited, any other
// letter fixed position. A quoted comma-delimited field without its closing
// quote sets `unclosedField` (1-based) and stops the split.
struct SplitLine {
  std::vector<std::string> values;
  int unclosedField = 0;
};
SplitLine SplitImportLine(std::string_view line, char format, const std::vector<PhaseField>& fields);

// One previewed phase.
struct PhaseRow {
  std::string phase, unitName, description, glAccount;
  rt::Decimal quantity, amount, unitPrice, retainage;
};

// Converts the values into a row; false with `error` naming the field when a
// number does not read or does not fit (amount and quantity 15 digits with
// 2 decimals, retainage 5 with 2).
bool ConvertPhaseFields(const std::vector<std::string>& values, const std::vector<PhaseField>& fields, PhaseRow& row,
                        std::string& error);

// Fills in a missing unit price, amount or quantity from the other two (at
// most one; nothing when two or more are missing).
void DerivePhaseFigures(PhaseRow& row);

// The lines of a file's text, whatever their length, ended by CR LF or LF.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// The most phases a job holds: they are numbered by a SHORT.
constexpr std::size_t kMostPhases = 32767;

// A whole file read by a source: its rows, or the first bad line's message
// ("Line 4, field 3 (Contract Amount): ...") and no rows. A file that is not
// text, or holds more than kMostPhases phases, is refused whole.
struct PhaseFile {
  std::vector<PhaseRow> rows;
  std::string error;
};
PhaseFile ReadPhaseFile(std::string_view text, char format, bool header, const std::vector<PhaseField>& fields);

}  // namespace tlyjc::budgets
