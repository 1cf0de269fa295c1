#pragma once
// A saved detail format: a JCLIMITS row of the kind "Job Detail Listing"
// with its LIMLIST rows. The values a new format starts with, the report each
// format letter prints through, and the open bounds a run completes in its
// own copy of the row.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "rt/DateTime.h"

namespace tlyjc::detail {

extern const char* const kDetailReport;     // JCL:Report of the family
extern const char* const kDetailFavourite;  // the favourites' family label
extern const char* const kDetailPdfName;    // "\Job Cost Detail Listing.pdf"

// The format letters in the order of the form's "Report Format" choice.
struct DetailLetter {
  char letter;
  const char* caption;
};
extern const DetailLetter kDetailLetters[7];

// A new format (and Load Defaults): the row cleared but for its id and
// title, then the family's starting values, owned by `owner`.
void DefaultDetailFormat(JCLIMITS_Record& f, const std::string& owner);

// The procedure that prints a format of `letter`, chosen on the upper-cased
// letter: D, L, S and E the sorting pass, B the job cost and billing detail,
// any other (blank included) the daily listing.
const char* DetailProcedureOfLetter(char letter);

// The by-employee listing (E or e) lists labor alone.
bool ByEmployee(const JCLIMITS_Record& f);
// Letters D and L (the detail lines print), exactly as stored.
bool DetailLetterPrintsLines(const JCLIMITS_Record& f);

// The job-date kinds in list order, 0 "No Job Date Limit" to 11.
extern const char* const kJobDateKinds[12];

// A format stored while "Print Transaction Notes" was kept in PaginateJobs
// (a byte the family has no other use for) has it moved to its own column.
void UpgradeDetailFormat(JCLIMITS_Record& f);

// The bounds a run completes before it selects (the format upgraded first): labor alone for E and e,
// no cost-code range every code, an open journal end the largest journal
// number, an open account end all "Z", and the open ends every run completes
// (CompleteRunLimits: jobs, customers, cost codes, dates, periods) on the
// run's day.
void CompleteDetailBounds(JCLIMITS_Record& f, rt::Date today);

// The format's list rows of `type` ("JobID", "CostCode", "CustomerID",
// "EmployeeID", "VendorID", "JCHeaderUD") in key order.
struct ListEntry {
  std::string text;  // clipped
  std::uint32_t number = 0;
};
std::vector<ListEntry> FormatList(std::uint32_t limitId, const char* type);
// The format owns at least one LIMLIST row.
bool FormatHasListRows(std::uint32_t limitId);

// The group pieces of JCL:Groups: each comma-separated piece left-justified
// and cut to 3 characters, blank pieces left out.
std::vector<std::string> GroupPieces(const std::string& groups);

}  // namespace tlyjc::detail
