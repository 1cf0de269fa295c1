#pragma once
// What the work-in-progress reports share: their run settings (the summary
// family's PDF flags, layouts in "reports/wip/tlyjcwip", the nothing-to-print
// text counting budget lines), a band printed with its bar, and the run of a
// report that reads every job before it prints any.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "data/tables/ARINV.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "db/TableScope.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SummaryJobs.h"

namespace tlyjc::wip {

ReportRunSettings WipReportSettings(const char* procedure, const char* report, const char* progress);

// Prints `band` after its readability bar.
void PrintBand(ReportRun& run, const char* band);

// A report that prints its jobs in an order of its own: it reads every job
// of the selection first (twenty slices' worth of jobs a slice, so Cancel
// is heard; each such slice's entries handed to the body together, for
// what it reads of several jobs at once), sorts the entries once all are
// read, then prints a few a slice, and closes with its totals when it
// printed any. The job's lines, ledger rows and invoices stay open from the
// start of the reading to the end of the report.
template <typename Entry>
class CollectedJobsReport : public ReportBody {
 public:
  bool step(ReportRun& run) override {
    if (!collected_) {
      const std::size_t from = entries_.size();
      bool last = false;
      for (int n = 0; n < run.jobsPerSlice() * 20; ++n) {
        if (!jobs_->next()) {
          last = true;
          break;
        }
        entries_.push_back(collect(run));
        run.progress(jobs_->read(), jobs_->total());
      }
      if (entries_.size() > from) collected(run, from);
      if (last) {
        collected_ = true;
        sortEntries(run.limits().format());
      }
      return true;
    }
    for (int n = 0; n < run.jobsPerSlice() && next_ < entries_.size(); ++n) printEntry(run, next_++);
    if (next_ < entries_.size()) return true;
    if (!entries_.empty()) finish(run);
    return false;
  }

 protected:
  // The jobs to read; the report's tables open for the rest of the run.
  void startCollecting(std::unique_ptr<SummaryJobs> jobs) {
    jobs_ = std::move(jobs);
    tables_.open({JCCOST, GLTRANS, ARINV});
    entries_.clear();
    collected_ = false;
    next_ = 0;
  }
  // Nothing to read: the report prints nothing.
  void collectNothing() {
    entries_.clear();
    collected_ = true;
    next_ = 0;
  }
  // The entry of the job in the JCHEADER buffer.
  virtual Entry collect(ReportRun& run) = 0;
  // After a slice's jobs are collected, the entries from `from` on: what
  // is read for several jobs at once.
  virtual void collected(ReportRun&, std::size_t /*from*/) {}
  virtual void sortEntries(const JCLIMITS_Record& format) = 0;
  virtual void printEntry(ReportRun& run, std::size_t n) = 0;
  // After the last entry.
  virtual void finish(ReportRun& run) = 0;

  std::vector<Entry> entries_;

 private:
  std::unique_ptr<SummaryJobs> jobs_;
  db::TableScope tables_;
  bool collected_ = false;
  std::size_t next_ = 0;
};

}  // namespace tlyjc::wip
