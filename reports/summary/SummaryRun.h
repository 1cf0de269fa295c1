#pragma once
// What the summary reports share on the run frame (reports/common/
// ReportRun.h) besides the family's job selection, limit lines and unposted
// documents (reports/common/SummaryJobs.h, SummaryLimitLines.h,
// UnpostedByJob.h): their settings, the sort of the collected jobs and the
// family's rules for percentages and export figures.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SummaryJobs.h"
#include "rt/Decimal.h"

namespace tlyjc::summary {

// The two kinds of summary report: the first copies its printed lines to
// the export queue and offers "Export This Report"; the second does not.
enum class SummaryKind { Exports, NoExport };

struct SummaryReportOptions {
  SummaryKind kind = SummaryKind::Exports;
  bool landscape = false;  // SetLandscape on JCL:Orientation "L"
  bool colours = true;     // ApplyReportColours
};

// Run settings of a summary report whose layouts are `report` and
// `progress` of the summary module's resource.
ReportRunSettings SummaryReportSettings(const char* procedure, const char* report, const char* progress,
                                        SummaryReportOptions options = {});

// One slice of a summary report's job loop: hands each next job of the
// selection (in the JCHEADER buffer) to `job` and counts it in the progress
// window; after the last job drops the selection, calls `last` and answers
// false (the run ends).
bool StepSummaryJobs(ReportRun& run, std::unique_ptr<SummaryJobs>& selection, const std::function<void()>& job,
                     const std::function<void()>& last = {});

// Colours `controls` of the report by the status of the job `jobId` as it
// stands now (read again: the collected figures may be older).
void ColourByJobStatus(report::Report& r, const std::string& jobId, std::initializer_list<const char*> controls);

// Sorts collected jobs: classification first when grouping
// (JCL:PrintNotes), then name (JCL:APJournal 1) or id.
template <typename Entry>
void SortJobs(std::vector<Entry>& jobs, const JCLIMITS_Record& f) {
  const bool grouped = f.PrintNotes != 0, byName = f.APJournal == 1;
  std::stable_sort(jobs.begin(), jobs.end(), [&](const Entry& a, const Entry& b) {
    if (grouped && a.classification != b.classification) return a.classification < b.classification;
    return byName ? a.name < b.name : a.jobId < b.jobId;
  });
}

// The family's limit lines in rank order, without the lines of `dropped`
// ranks (limits a report's figures never apply).
std::vector<std::string> SummaryLinesWithout(const JCLIMITS_Record& f, std::uint32_t forcedManager,
                                             std::vector<int> dropped);

// A percentage whose divisor is zero is 0.
rt::Decimal PercentOf(const rt::Decimal& part, const rt::Decimal& whole);

}  // namespace tlyjc::summary
