#pragma once
// The sorting pass of the detail listings: from a saved detail format (read
// by its id, bounds completed in the pass's own copy) it files every selected
// line of the ledger and of the unposted sources into the detail sort queues,
// job by job and cost code by cost code, then completes the job totals.
//
// The pass is driven in steps so that a window can run it in slices:
//
//   DetailPass pass(TheDetailQueues());
//   if (pass.start(id, TODAY()))
//     while (pass.nextJob())
//       while (pass.nextCode()) {}
//   pass.finish();
//
// Reads per run: the budget lines counted in one narrow walk, each job's
// budget lines and its ledger lines in one statement each in key order, the
// unposted timesheets and invoices once (kept by job), each job's
// purchase-order lines once; names, invoices and payroll transactions once
// per id.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/detail/DetailQueues.h"
#include "rt/DateTime.h"

namespace tlyjc::detail {

// What the progress window shows while a pass runs.
struct SortProgress {
  std::int64_t total = 0;  // job-and-code pairs of the selected budget lines
  std::int64_t count = 0;  // pairs gathered
  std::string job, code;   // the budget line walked
  std::uint32_t recordId = 0;
  std::int64_t period = 0;
};

class DetailPass {
 public:
  explicit DetailPass(DetailQueues& queues);
  ~DetailPass();
  DetailPass(const DetailPass&) = delete;
  DetailPass& operator=(const DetailPass&) = delete;

  // Empties the result queues, reads the format and completes it, files an
  // entry for every selected budget line and fills the group, employee and
  // vendor lists. False when no format has the id (nothing is gathered).
  bool start(std::uint32_t formatId, rt::Date today);
  // The next job that passes the format's job tests, its income and
  // receipts gathered; false after the last job.
  bool nextJob();
  // Gathers the next cost code of the job; false when the job has no more.
  bool nextCode();
  // The rest of the job's codes are left out (a Cancel answered "print
  // anyway").
  void skipRestOfJob();
  // The job totals (contract, budget, current figures, change-order
  // cut-off, gross profit).
  void finish();

  // The manager restriction applied (0: none); set by the caller.
  std::uint32_t forcedManager = 0;
  // Each job's entries go to the queues' scratch file once it is gathered
  // (DetailQueues::setAsideJob), so that a pass over every job holds one
  // job's entries; set by the caller before start().
  bool setAside = false;
  const JCLIMITS_Record& format() const;
  const SortProgress& progress() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs `pass` on format `formatId` under the progress window "Sorting
// Records" (Cancel asks whether to print what was gathered); false when the
// user chose to print nothing.
bool RunSortingPass(DetailPass& pass, std::uint32_t formatId);

// The format's letter asks for the by-employee listing (E or e).
bool HandsToEmployeeListing(const JCLIMITS_Record& f);

}  // namespace tlyjc::detail
