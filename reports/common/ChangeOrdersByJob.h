#pragma once
// The change orders of every job, read once per run and kept by job (job ids
// alike without case), each job's in the order of its job key; with their
// detail lines by change order when asked. For the reports that print the
// change orders of job after job: one pass per table, as stored (no seek per
// row), instead of one walk per job and change order.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reports/common/JobSlots.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"

namespace tlyjc {

struct ChangeOrderHeader {
  std::int32_t coid = 0;
  std::string changeOrderId, status, description;  // clipped
  rt::Date origination = 0;
  rt::Decimal approved;
};

struct ChangeOrderLine {
  std::string costCode;  // cost code and cost type, clipped
  rt::Decimal revision;  // budget revision amount
};

// One job's approved change orders, in the order of its job key: when each
// was made and its approved amount (the contract figures of the reports that
// leave out change orders made outside their dates).
struct ApprovedChangeOrder {
  rt::Date origination = 0;
  rt::Decimal amount;
};
std::vector<ApprovedChangeOrder> ApprovedChangeOrdersOf(std::string_view job);

// The budget a report prints as of a date window's end. A budget line's
// stored current budget holds the lines of its approved and internal change
// orders (saving one of those statuses applies them; pending and rejected
// ones never reach it), so the window takes off exactly those made after its
// end: one made before its start is part of the budget the window starts
// with. Every family's budget back-out asks this; the caller decides whether
// its window applies.
bool BudgetHoldsChangeOrder(std::string_view status);
bool BudgetAsOfLeavesOut(std::string_view status, rt::Date made, rt::Date windowEnd);

// The contract a report prints as of a date window's end. The job's stored
// current contract holds every approved change order (saving one approved
// adds it; no other status does), so the window takes off the approved ones
// made after its end: one made before its start is part of the contract the
// window starts with. Every family's contract back-out asks this.
bool ContractAsOfLeavesOut(std::string_view status, rt::Date made, rt::Date windowEnd);

class ChangeOrdersByJob {
 public:
  // Each change order's lines in the order of their change-order key, or in
  // any order (read as stored, without a seek per line) for a caller that
  // only sums them.
  enum class LineOrder { Key, Any };
  // `statuses`: only the change orders of these statuses are kept (as
  // stored, case and all), every one when empty.
  explicit ChangeOrdersByJob(bool withLines, LineOrder order = LineOrder::Key,
                             std::vector<std::string> statuses = {});

  const std::vector<ChangeOrderHeader>& of(std::string_view job) const;
  const std::vector<ChangeOrderLine>& linesOf(std::int32_t coid) const;
  // Every kept header, job after job.
  template <typename Visit>
  void eachHeader(Visit&& visit) const {
    for (const Job& job : jobs_)
      for (const ChangeOrderHeader& h : job.headers) visit(h);
  }

 private:
  struct Job {
    std::vector<ChangeOrderHeader> headers;
    std::vector<std::int64_t> rowIds;  // of the headers, which order them in the key
  };
  JobSlots slots_;  // each job's place in jobs_
  std::vector<Job> jobs_;
  std::unordered_map<std::int32_t, std::vector<ChangeOrderLine>> lines_;
};

}  // namespace tlyjc
