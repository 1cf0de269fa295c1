#pragma once
// Pieces the detail listings share with each other and with the detail
// variants: the run settings of the family, the order of the lines, the
// per-unit text and the export formatting.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/ReportRun.h"
#include "reports/detail/DetailQueues.h"
#include "rt/Picture.h"

namespace tlyjc::detail {

// The run frame as the detail listings use it: `procedure` ("PrintJCDetail"),
// the layouts of resources/reports/detail/tlyjcdet, "n of N records
// processed", landscape 1.2 times as wide, the limit lines cleared at the end.
ReportRunSettings DetailRunSettings(const char* procedure, const char* report, const char* progress);

// "12.50 per Hour": the currency text, " per " and the unit made singular
// ("Hours" Hour, "Boxes" Box, "Pieces" Piece, "Each" as it is; a unit of
// two letters, "ls" or "ea", is an abbreviation kept as it is).
std::string PerUnitText(const rt::Decimal& perUnit, const std::string& unit);

// A value formatted, then left-justified and clipped ("left" in the exports).
std::string Left(const std::string& formatted);
// A figure formatted by `picture`, then Left; a zero (most of a detail
// line's columns) takes the picture's zero text, formatted once a thread.
std::string LeftFigure(const rt::Decimal& v, const char* picture);
// The same text appended to `out`, formatted there in place: an export row
// is built without a text a figure.
void AppendLeftFigure(std::string& out, const rt::Decimal& v, const rt::Picture& picture);

// A stable sort of the lines that moves each line once: their positions are
// sorted, then the lines taken in that order (a line is hundreds of bytes,
// a merge sort would move it at every pass).
template <typename Less>
void StableSortLines(std::vector<SortLine>& lines, Less less) {
  if (lines.size() < 2) return;
  std::vector<std::uint32_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return less(lines[a], lines[b]); });
  std::vector<SortLine> sorted;
  sorted.reserve(lines.size());
  for (const std::uint32_t at : order) sorted.push_back(lines[at]);
  lines.swap(sorted);
}

// The order of the detail listing's lines (job, code, then by the format's
// detail sorting) and of the listing by employee's (job, employee, ...); a
// sorting value other than blank and 1 to 4 keeps the order of filing.
void SortForDetail(std::vector<SortLine>& lines, char sorting);
void SortForEmployee(std::vector<SortLine>& lines, char sorting);

// The six cost-type captions of the company (labor, material, subcontract,
// equipment, general, burden), as the first SYSTEMS row names them; the
// plain names when there is no such row.
std::array<std::string, 6> CostTypeCaptions();

// The note of a ledger line (NOTES of "GLTrans" and the line's id).
struct LedgerNote {
  bool found = false;
  rt::Date date = 0;
  std::string user, heading, text;
};
LedgerNote NoteOfLedgerLine(std::uint32_t recordId);
// The export line of a note.
std::string NoteExportLine(const LedgerNote& n);

// The colour of a job's header by its status (red closed, green inactive).
std::int32_t JobStatusColourOf(const std::string& job);

// The format letter as the listings read it: lower-case d, l and s are their
// upper-case letters (the form never stores them; a row that holds one
// prints as its letter), e stays e.
char ListingLetter(const JCLIMITS_Record& f);

}  // namespace tlyjc::detail
