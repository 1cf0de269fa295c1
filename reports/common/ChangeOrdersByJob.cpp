/*
 * Reads change orders and decides which of them count toward a job's contract or budgets at a
 * given date. One job's approved amounts can be read directly by key, at each call; the class
 * instead reads the tables once, in its constructor, and answers from memory, so later changes to
 * the tables do not show in it. Headers are grouped by job and lines by change order id, and a
 * failed read is handed to ReadFailed.
 */
#include "reports/common/ChangeOrdersByJob.h"

#include <algorithm>

#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "db/ColumnReader.h"
#include "db/StoredOrderRead.h"
#include "rt/FString.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"
#include "tables/codes/ChangeOrderEffect.h"

namespace tlyjc {

std::vector<ApprovedChangeOrder> ApprovedChangeOrdersOf(std::string_view job) {
  std::vector<ApprovedChangeOrder> out;
  if (!db::eachKeyRow(JCCOH_KEYJOBID, {"Status", "OriginationDate", "ApprovedAmt"}, {rt::Value(std::string(job))},
                      [&](const db::ColumnRow& r) {
                        if (CountsTowardContract(r.text(0)))
                          out.push_back({static_cast<rt::Date>(r.integer(1)), r.decimal(2)});
                      }))
    ReadFailed("JCCOH");
  return out;
}

// The statuses are read as the writers that apply a change order read them.
bool BudgetHoldsChangeOrder(std::string_view status) { return CountsTowardBudgets(status); }

// A change order made on the window's last day stays in: with an end of 31 March, one of 31 March
// gives false and one of 1 April gives true. A status that does not count toward the budgets gives
// false at any date, as there is no amount to take out.
bool BudgetAsOfLeavesOut(std::string_view status, rt::Date made, rt::Date windowEnd) {
  return BudgetHoldsChangeOrder(status) && made > windowEnd;
}

bool ContractAsOfLeavesOut(std::string_view status, rt::Date made, rt::Date windowEnd) {
  return CountsTowardContract(status) && made > windowEnd;
}

ChangeOrdersByJob::ChangeOrdersByJob(bool withLines, LineOrder order, std::vector<std::string> statuses) {
  // The order has to match the field list given to eachStoredRow below, since the values serve as
  // column positions.
  enum { JobId, Id, Number, Status, Description, Origination, Approved };
  const auto add = [&](const db::ColumnRow& r) {
    const std::string_view status = r.text(Status);
    // A row left out costs no more of its columns than its status.
    if (!statuses.empty() && std::find(statuses.begin(), statuses.end(), status) == statuses.end()) return;
    // A new job gets the next free slot, equal to the size of jobs_, and its entry is added at
    // once: with three jobs held, a fourth gets slot 3. The two have to grow together, or slots
    // would point at other jobs.
    const auto at = static_cast<std::size_t>(slots_.slot(r.text(JobId)));
    if (at == jobs_.size()) jobs_.emplace_back();
    Job* into = &jobs_[at];
    ChangeOrderHeader& h = into->headers.emplace_back();
    h.coid = static_cast<std::int32_t>(r.integer(Id));
    h.changeOrderId = r.text(Number);
    h.status = status;
    h.description = r.text(Description);
    h.origination = static_cast<rt::Date>(r.integer(Origination));
    h.approved = r.decimal(Approved);
    // Runs parallel to headers, one id for each, and the sort below relies on that.
    into->rowIds.push_back(r.rowId());
  };
  const bool read = db::eachStoredRow(JCCOH_Decl,
                                      {"JobID", "COID", "ChangeOrderID", "Status", "Description", "OriginationDate",
                                       "ApprovedAmt"},
                                      add);
  if (!read) ReadFailed("JCCOH");
  // The job key holds the job id alone (compared without case, as the map
  // groups), so its order within a job is the row ids' order; a server hands
  // rows out in no particular order.
  for (Job& job : jobs_) {
    if (std::is_sorted(job.rowIds.begin(), job.rowIds.end())) continue;
    // Positions are sorted rather than rows, because headers and row ids are separate lists. Row
    // ids 30, 10, 20 give the positions 1, 2, 0, and the headers are moved in that order.
    std::vector<std::size_t> at(job.rowIds.size());
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
    std::sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) { return job.rowIds[a] < job.rowIds[b]; });
    std::vector<ChangeOrderHeader> sorted;
    sorted.reserve(at.size());
    for (const std::size_t i : at) sorted.push_back(std::move(job.headers[i]));
    job.headers = std::move(sorted);
    // Sorted last, since the comparison above reads the ids at their old positions.
    std::sort(job.rowIds.begin(), job.rowIds.end());
  }
  if (!withLines) return;
  const std::vector<std::string> fields = {"COID", "CostCode", "BudgetRevisionAmt"};
  const auto addLine = [&](const db::ColumnRow& r) {
    lines_[static_cast<std::int32_t>(r.integer(0))].push_back({std::string(r.text(1)), r.decimal(2)});
  };
  // The change-order key keeps every row, so both reads give the same lines.
  if (!(order == LineOrder::Any ? db::eachStoredRow(JCCOD_Decl, fields, addLine)
                                : db::eachKeyRow(JCCOD_KEYCOID, fields, {}, addLine)))
    ReadFailed("JCCOD");
}

const std::vector<ChangeOrderHeader>& ChangeOrdersByJob::of(std::string_view job) const {
  // Static, so the reference returned for an unknown job outlives the call.
  static const std::vector<ChangeOrderHeader> none;
  const std::int32_t at = slots_.find(job);
  return at < 0 ? none : jobs_[static_cast<std::size_t>(at)].headers;
}

// An empty list can mean an unknown id, a change order without lines, or an object built without
// lines; the caller cannot tell these apart.
const std::vector<ChangeOrderLine>& ChangeOrdersByJob::linesOf(std::int32_t coid) const {
  static const std::vector<ChangeOrderLine> none;
  const auto it = lines_.find(coid);
  return it == lines_.end() ? none : it->second;
}

}  // namespace tlyjc
