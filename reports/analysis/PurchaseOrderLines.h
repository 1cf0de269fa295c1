#pragma once
// The purchase-order lines a job's commitments are counted from: every line
// of every order written for the job (found by the order's job, whatever job
// a line names), read once per job. A line of a single-job order whose type,
// job or cost code differs from its order is realigned with it: in memory
// for the count, and in the table in one transaction before the report
// counts it.
#include <cstdint>
#include <string>
#include <vector>

#include "rt/Decimal.h"

namespace tlyjc::analysis {

struct PurchaseOrderLine {
  std::int32_t detailId = 0;
  // The row's version as read (a rewrite checks it).
  std::int64_t version = -1;
  // The order's: every line is charged to its job and code (JobPO = 1).
  bool singleJob = false;
  std::string orderJob, orderCode;
  // The line's fields as they count (realigned in memory when they were
  // out of line).
  std::string lineType, jobId, costCode;
  rt::Decimal amount, invoiced;
  bool misaligned = false;
};

// The job's orders' lines in order and line order, each single-job order's
// lines realigned in memory (misaligned marks them): the orders in one read,
// their lines in another. False when a read failed (the thread's error
// tells which).
bool ReadJobOrderLines(const std::string& job, std::vector<PurchaseOrderLine>& lines);

// The three fields a single-job order's line takes from its order: type
// "Job", the order's job and the first 14 characters of its cost code.
// True when any of them differed.
bool RealignWithOrder(PurchaseOrderLine& line);

struct RealignOutcome {
  int written = 0;      // rows rewritten
  int changedByOthers = 0;  // rows another user changed since they were read: left as they are
  bool failed = false;  // nothing written (said to the user)
};

// Rewrites the misaligned lines of `lines` in one transaction, each under
// its row-version check and only its three fields. A row another user
// changed (or removed) since it was read keeps that change, and its entry
// in `lines` takes the row as it now stands. Any other failure, or a
// transaction that cannot begin, leaves every row as it was and is told;
// the entries keep their realigned values.
RealignOutcome RewriteMisalignedLines(std::vector<PurchaseOrderLine>& lines);

}  // namespace tlyjc::analysis
