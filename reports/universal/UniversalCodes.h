#pragma once
// The reports a universal job report format can name: 33 two-digit codes,
// each one report of a family printed through that family's launcher, and
// how a format's code string reads (codes at odd positions, in print order).
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tlyjc::universal {

enum class Family { Summary, Analysis, Bonding, Detail, Payables, Receivables };

struct ReportCode {
  const char* code;      // "01" .. "33"
  const char* title;     // as the form lists it
  Family family;
  const char* kind;      // the temporary format's Report field
  const char* letter;    // the family's letter field ("" for payables and receivables)
  const char* launcher;  // the family's launcher, called by name
};

// The 33 codes in code order (the form's master list).
const std::vector<ReportCode>& ReportCodes();
// The code's entry; null for a pair that is no code.
const ReportCode* FindReportCode(std::string_view code);

// One entry of a format's report list: a pair of its code string.
struct ListedReport {
  std::string code;
  int position = 0;              // 1, 3, 5 … in the code string
  const ReportCode* report = nullptr;  // null: an unknown code, which runs nothing
  std::string title() const { return report ? report->title : std::string(); }
};

// The pairs at positions 1, 3, 5 … of the code string without trailing
// blanks; a last single character is ignored. A code may stand twice.
std::vector<ListedReport> ReadReportCodes(std::string_view codes);

// The position of `code` among the pairs of the string (odd positions only);
// 0 when it is not there. The form shows a code as included at this place.
int CodePosition(std::string_view codes, std::string_view code);

// "UniversalReport03.pdf": the part file of the pair at `position`.
std::string PartFileName(int position);
// "Universal Report for Job J100.pdf", or for one run over all the selected
// jobs "Universal Report for Multiple Jobs.pdf"; an id's characters a file
// name cannot hold become '-' ("2026/01" gives "…for Job 2026-01.pdf").
std::string MergedFileName(std::string_view job, bool allJobs);
// MergedFileName for a job of one run, unique among the names `taken` by
// the run's jobs before it: where two ids give one name ("A-B" and "A/B")
// the later gets " (2)", " (3)" … before ".pdf". Names compare without case,
// as a desktop's file names may; the name is added to `taken`.
std::string RunMergedFileName(std::string_view job, bool allJobs, std::set<std::string>& taken);

}  // namespace tlyjc::universal
