#pragma once
// The job selection every summary and work-in-progress report shares: the
// open bounds of the format completed in the run's own copy, then a walk of
// the jobs in id order from the range's first job with the common tests
// (job list, customers, user-defined tests, bonding, status, department,
// managers, salesman, foreman, estimator, category, job date, billing type).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tables/ARCUST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/LIMLIST.h"
#include "db/TableScope.h"
#include "reports/common/RunLimits.h"

namespace db {
class KeyCursor;
}

namespace tlyjc {

// Completes the open bounds in the run's copy of the format (never written
// back) as every run does (CompleteRunLimits: no job range means every job),
// and the job-date window's (CompleteJobDateWindow).
void CompleteSummaryBounds(JCLIMITS_Record& format);

struct SummaryJobOptions {
  // Work in progress by manager: with a date window, a job created after
  // the window's end is left out (tested after the estimator).
  bool createdByWindowEnd = false;
  // Cost by type: under a period window with closed jobs not asked for, a
  // closed job stays only when it closed after the window (tested after
  // the status).
  bool closedAfterPeriodWindow = false;
  // The JCHEADER fields the report reads of each job. When named, the walk
  // reads only these and the fields of the tests the format sets (every
  // field when a user-defined job test may name any), and the buffer's other
  // fields are blank (cleared when the walk starts: a report that reads
  // other jobs into the buffer while it walks names no fields); when not,
  // each job's whole row.
  std::vector<std::string> jobFields;
  // Whether the report reads the job's customer from the ARCUST buffer; when
  // not, the customer is read only for a user-defined test.
  bool customers = true;
  // The job listings' status tests instead of the summary's: only jobs
  // tagged for closing (JCJournal), inactive jobs skipped (Skip), closed
  // jobs skipped (Unfinished).
  bool listingStatus = false;
};

class SummaryJobs {
 public:
  // The jobs of a run's limits (their format completed, their manager
  // limit), as the run frame hands them to its body.
  explicit SummaryJobs(const RunLimits& limits, SummaryJobOptions options = {});
  // `format` is a completed copy of a format (a walk a report makes of its
  // own: the listings' by name); `forcedManager` the manager restriction of
  // the user (0 none).
  SummaryJobs(const JCLIMITS_Record& format, std::uint32_t forcedManager, SummaryJobOptions options = {});
  // A walk of a run's own over a completed copy of its format, limited by
  // the run's manager limit.
  SummaryJobs(const JCLIMITS_Record& format, ManagerLimit managers, SummaryJobOptions options = {});
  ~SummaryJobs();
  SummaryJobs(const SummaryJobs&) = delete;
  SummaryJobs& operator=(const SummaryJobs&) = delete;

  // The next job that passes, in the JCHEADER buffer (its customer in
  // ARCUST's, blank when it has none, each customer read once per run,
  // unless the report reads none); false after the last.
  bool next();
  // Jobs read so far and the rows of JCHEADER, for the progress window.
  std::int64_t read() const { return read_; }
  std::int64_t total() const { return total_; }
  // The common tests on the job in the JCHEADER buffer.
  bool passes();
  // Whether the job range or list can take half of the company's jobs or
  // more (always without either), so that a report reads better what it
  // needs of every job in one pass than job by job. Asked before the walk.
  bool selectsMostJobs() const;
  // The fields a narrow walk reads: the report's and its active tests'.
  std::vector<std::string> walkedFields() const;
  // Whether a user-defined job test may read any field of the job.
  bool testsAnyField() const { return jobUserDefined_; }

 private:

  const JCLIMITS_Record& f_;
  SummaryJobOptions options_;
  ManagerLimit managers_;
  bool jobUserDefined_ = false, customerUserDefined_ = false;
  bool started_ = false, ended_ = false, cleared_ = false;
  std::unique_ptr<db::KeyCursor> narrow_;
  std::unordered_map<std::uint32_t, ARCUST_Record> customers_;
  std::string jobTo_;
  bool bonding_ = false, people_ = false;
  std::string department_, category_;  // upper case; clipped as set
  std::int64_t read_ = 0, total_ = 0;
  // The jobs, their customers and the format's lists, open for the walk's
  // life.
  db::TableScope tables_{JCHEADER, ARCUST, LIMLIST};
};

}  // namespace tlyjc
