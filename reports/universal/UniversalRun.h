#pragma once
// One run of a universal job report format: every chosen report for every
// job of the run, each through a temporary format of its family and the
// family's launcher, one report at a time so that the runner's window stays
// responsive between them. In PDF mode each job's reports become parts that
// are merged into one file per job and opened.
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/tables/APLIMITS.h"
#include "reports/universal/PartMerge.h"
#include "reports/universal/TemporaryFormat.h"
#include "reports/universal/UniversalCodes.h"

namespace tlyjc {

// The format PRINTUNIVERSALREPORTSERVER runs (APL:LimitID), set by its caller.
extern std::atomic<std::uint32_t> UniversalReportLimitID;

namespace universal {

// The jobs of a run in job id order: with "Separate Reports by Job" every job
// passing the format's range, list and user-defined tests (inactive and
// closed ones too); otherwise one run, for the job of a one-job range or
// over the format's own selection. Empty when jobs are run separately and
// none passes (and the range is not one job).
std::vector<RunJob> RunJobs(const APLIMITS_Record& u);

class UniversalRun {
 public:
  // Reads the format of `id` (a format saved as "All" with only a from-job
  // is stored back as a range of that job) and the jobs it runs for.
  explicit UniversalRun(std::uint32_t id);
  ~UniversalRun();
  UniversalRun(const UniversalRun&) = delete;
  UniversalRun& operator=(const UniversalRun&) = delete;

  bool found() const { return found_; }
  bool pdfMode() const { return pdf_; }
  const std::vector<RunJob>& jobs() const { return jobs_; }
  const std::vector<ListedReport>& reports() const { return reports_; }

  // Runs the next report (a job's last one merges the job's parts); false
  // once the run is over.
  bool step();
  // The job and report step() runs next, for the window.
  std::string jobText() const;
  std::string reportText() const;
  // Stops before the next report: what the current job made is merged and
  // opened, and finish() says the run was cancelled.
  void cancel();
  bool cancelled() const { return cancelled_; }
  // The run's end: the reports not available are named once, a cancel is
  // told, and the hand-over switches are back (UNIVERSALREPORT 0,
  // GLO:PRINTPREVIEW 1, the universal format in its buffer).
  void finish();

  // The merged files written, in job order.
  const std::vector<std::string>& mergedFiles() const { return merged_; }

 private:
  void runReport(const RunJob& job, const ListedReport& r);
  void endJob();
  std::string runFolder();

  APLIMITS_Record format_{};
  bool found_ = false;
  bool pdf_ = false;
  std::vector<RunJob> jobs_;
  std::vector<ListedReport> reports_;
  std::map<std::string, bool> available_;
  std::vector<std::string> unavailable_;
  std::size_t job_ = 0, report_ = 0;
  bool cancelled_ = false, finished_ = false, cancelMerged_ = false;
  bool stopped_ = false;  // a read failed and was told: nothing more runs
  bool managerTold_ = false;  // the manager's notice was given, and is held
  std::vector<PdfPart> parts_;
  std::vector<std::string> printedNothing_;
  // Reports that printed but whose PDF could not be written: "title: what
  // and why".
  std::vector<std::string> unwritten_;
  std::string folderFailure_;  // why the run's folder could not be made
  std::string folder_;
  std::vector<std::string> merged_;
  std::set<std::string> mergedNames_;  // the merged files' names the run gave, in upper case
};

}  // namespace universal
}  // namespace tlyjc
