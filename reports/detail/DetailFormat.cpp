/*
 * Holds the rules of a saved detail format apart from its form and its reports. The form starts a
 * row with the defaults and upgrades an older one when it is shown; a run completes the open
 * bounds, which upgrades the row first, and reads the list rows and group pieces as plain vectors.
 * Nothing here writes to a file: the functions change only the record they are given, so storing
 * it is left to the caller.
 */
#include "reports/detail/DetailFormat.h"

#include <cctype>

#include "data/tables/LIMLIST.h"
#include "reports/common/RunLimits.h"
#include "reports/common/SavedFormat.h"
#include "rt/Strings.h"

namespace tlyjc::detail {

const char* const kDetailReport = "Job Detail Listing";
const char* const kDetailFavourite = "J/C Detail Listing";
const char* const kDetailPdfName = "\\Job Cost Detail Listing.pdf";

const DetailLetter kDetailLetters[7] = {
    {'D', "Detail Listing"},     {'L', "Detail Listing (Summarize Labor)"},
    {'S', "Summary Listing"},    {'E', "Detail by Employee"},
    {'e', "Summary by Employee"}, {'B', "Job Cost && Billing Detail"},
    {'A', "Daily by Cost Code"},
};

const char* const kJobDateKinds[12] = {
    "No Job Date Limit",           "Job Entry Date",       "Construction Start Date", "Estimated Completion Date",
    "Substantial Completion Date", "Actual Completion Date", "Contract Date",         "Last Application Date",
    "Loan Date",                   "Loan Due Date",        "Last Billing Date",       "Closing Date",
};

// The id and title are copied out before the clear, which would wipe them. Fields not set below
// keep their cleared value.
void DefaultDetailFormat(JCLIMITS_Record& f, const std::string& owner) {
  const std::uint32_t id = f.LimitID;
  const auto title = f.ReportTitle;
  JCLIMITS_Meta().clear(&f);
  f.LimitID = id;
  f.ReportTitle = title;
  f.Report = kDetailReport;
  f.TypeL = f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = f.TypeIncome = 1;
  f.Skip = 1;
  f.PrintAmounts = 1;
  f.DetailSummary = "D";
  f.APJournal = f.SJournal = f.PRJournal = f.JCJournal = f.GJournal = f.ECJournal = 1;
  f.BondingSort = "T";
  f.UserID = owner;
  f.BarColor = 14155735;
}

const char* DetailProcedureOfLetter(char letter) {
  // The cast matters because toupper is undefined for a negative char.
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'D':
    case 'L':
    case 'S':
    case 'E':
      return "PRINTJCDETAILBUILD";
    case 'B':
      return "PRINTJCDETAILCOMBINED";
    default:
      return "PRINTJCDETAILBYDAY";
  }
}

bool ByEmployee(const JCLIMITS_Record& f) { return f.DetailSummary[0] == 'E' || f.DetailSummary[0] == 'e'; }

bool DetailLetterPrintsLines(const JCLIMITS_Record& f) {
  return f.DetailSummary[0] == 'D' || f.DetailSummary[0] == 'L';
}

void UpgradeDetailFormat(JCLIMITS_Record& f) {
  if (f.PaginateJobs == 0) return;
  f.PrintTransactionNotes = 1;
  f.PaginateJobs = 0;
}

void CompleteDetailBounds(JCLIMITS_Record& f, rt::Date today) {
  UpgradeDetailFormat(f);
  // Labor alone is forced here whatever types were saved, since the form disables them for this
  // format.
  if (ByEmployee(f)) {
    f.TypeL = 1;
    f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = f.TypeIncome = 0;
  }
  // Choice 2, a list, opens the range too, so a From and To left over from an earlier range cannot
  // narrow the list.
  if (f.SelectedCostCodes != 1) {
    f.CostCodeFrom = "";
    f.CostCodeTo = kOpenTextEnd;
  }
  CompleteRunLimits(f, today);
  // An open journal end is open: every journal number the field holds.
  if (f.SelectedJournals && f.JournalTo.isZero()) f.JournalTo = rt::Decimal(9999999);
  if (f.SelectedAccounts && f.AccountTo.clip().empty()) f.AccountTo = std::string(12, 'Z');
}

std::vector<ListEntry> FormatList(std::uint32_t limitId, const char* type) {
  std::vector<ListEntry> out;
  for (const LIMLIST_Record& r : FormatListRows(limitId, type))
    out.push_back({std::string(r.StringValue.clip()), r.NumericValue});
  return out;
}

bool FormatHasListRows(std::uint32_t limitId) { return !FormatListRows(limitId).empty(); }

// " abcd, ,12" gives "abc" and "12": the first piece loses its lead space and its fourth
// character, the blank one is dropped.
std::vector<std::string> GroupPieces(const std::string& groups) {
  std::vector<std::string> out;
  std::size_t start = 0;
  const std::string text = rt::CLIP(groups);
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string piece = text.substr(start, comma - start);
    const std::size_t lead = piece.find_first_not_of(' ');
    piece = lead == std::string::npos ? std::string() : piece.substr(lead);
    piece = rt::SUB(piece, 1, 3);  // never cut inside a character
    piece = rt::CLIP(piece);
    if (!piece.empty()) out.push_back(piece);
    // After the last piece `comma` is the text's size, so this steps past it and ends the loop.
    start = comma + 1;
  }
  return out;
}

}  // namespace tlyjc::detail
