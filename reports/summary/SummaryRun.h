#pragma once
// What every summary report shares on the run frame (reports/common/
// ReportRun.h): its settings, the limit-description lines (each line on its
// own, so a report builds them in its own order), the open bounds completed
// in the run's copy of the format, the common job selection with a report's
// own tests, the unposted receivables read once per run, and the sort of
// the collected jobs.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "reports/common/ReportRun.h"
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

// ---- limit-description lines, one function per line (empty: no line)
namespace limits {
std::string Breadcrumb();
std::string Title(const JCLIMITS_Record& f);
std::string Jobs(const JCLIMITS_Record& f, const std::vector<LIMLIST_Record>& lists);
std::string Category(const JCLIMITS_Record& f);
std::string Dates(const JCLIMITS_Record& f);
std::string FiscalPeriods(const JCLIMITS_Record& f);
std::string JobDates(const JCLIMITS_Record& f);
std::string Department(const JCLIMITS_Record& f);
// The forced manager's line, or the project manager's and superintendent's.
std::vector<std::string> Personnel(const JCLIMITS_Record& f, std::uint32_t forcedManager);
std::vector<std::string> SalesmanForemanEstimator(const JCLIMITS_Record& f);
std::string Timesheets(const JCLIMITS_Record& f);
std::string Payables(const JCLIMITS_Record& f);
std::string Committed(const JCLIMITS_Record& f, const char* wording = "Cost to Date includes Committed Costs");
std::string Income(const JCLIMITS_Record& f);
std::string Customers(const JCLIMITS_Record& f, const std::vector<LIMLIST_Record>& lists);
std::string BillingType(const JCLIMITS_Record& f);
std::vector<std::string> UserDefined(const std::vector<LIMLIST_Record>& lists);
std::string ColourCoding(const JCLIMITS_Record& f);
}  // namespace limits

// Collects lines in order, skipping empty ones and cutting each to 100.
class LimitLines {
 public:
  LimitLines& add(std::string line);
  LimitLines& add(const std::vector<std::string>& lines);
  const std::vector<std::string>& lines() const { return lines_; }
  // LIMIT1..LIMIT14.
  void publish() const { SetLimitLines(lines_); }

 private:
  std::vector<std::string> lines_;
};

// The order of the cost-by-type report, the family's standard one.
std::vector<std::string> StandardLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager);

// Open upper bounds of the format completed in the run's copy: job range to
// ten "Z", customers to 99999999, dates to today + 1000 days, periods to
// the field's largest value; no job range runs from blank to ten "Z".
void CompleteOpenBounds(JCLIMITS_Record& f);

// The common job selection of the family over JCHEADER in id order. A job
// that passes is left in the JCHEADER buffer (its customer in ARCUST's).
class SummarySelection {
 public:
  // A report's own test, run right after the status test; false skips.
  using ExtraTest = std::function<bool(const JCLIMITS_Record&)>;

  SummarySelection(const JCLIMITS_Record& format, std::uint32_t forcedManager, ExtraTest afterStatus = {});
  ~SummarySelection();
  SummarySelection(const SummarySelection&) = delete;
  SummarySelection& operator=(const SummarySelection&) = delete;

  bool nextJob();
  // Jobs read and in the table (the progress of the pass).
  std::int64_t jobsRead() const { return read_; }
  std::int64_t jobsInAll() const { return inAll_; }
  // The tests on the job in the JCHEADER buffer.
  bool passes();

 private:
  bool listed(const char* type, const std::string& text, std::uint32_t number) const;
  bool managedBy(std::uint32_t employee) const;

  const JCLIMITS_Record& f_;
  std::uint32_t forced_;
  ExtraTest extra_;
  bool jobUserDefined_ = false, customerUserDefined_ = false;
  bool started_ = false, ended_ = false;
  std::string last_;
  std::int64_t read_ = 0, inAll_ = 0;
};

// Unposted receivables of the format's switch (JCL:TypeIncome 1 all
// batches, 2 non-repeating ones), dated inside the date window when there
// is one, read once and summed per job (upper-cased id).
struct UnpostedReceivables {
  std::map<std::string, rt::Decimal> billed, received;
  static UnpostedReceivables read(const JCLIMITS_Record& f);
  rt::Decimal billedFor(const std::string& job) const;
  rt::Decimal receivedFor(const std::string& job) const;
};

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

// A percentage whose divisor is zero is 0.
rt::Decimal PercentOf(const rt::Decimal& part, const rt::Decimal& whole);
// Amounts and percentages as the export lines write them.
std::string ExportAmount(const rt::Decimal& d);   // "n-15.2"
std::string ExportPercent(const rt::Decimal& d);  // "n-7.1~%~", never cut

}  // namespace tlyjc::summary
