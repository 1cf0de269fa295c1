#pragma once
// What the job form's Budget and Change Orders tabs do to a job's budget
// lines and change orders. Every routine that writes does it in one
// transaction: a failure is shown and leaves nothing changed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rt/Decimal.h"

namespace tlyjc::jobs {

// The job's department handed to the budget-line form before Add and
// Change: once set it is kept while the form stays open; blank and "CON"
// are never handed over.
void HandOverDepartment(const std::string& department);

// Removes budget rows no form can reach: a primary id 0, a blank record id,
// or a blank job with a blank entry mask; only rows of `job` or of no job.
bool RemoveStrayBudgetRows(const std::string& job);

// A budget line with posted cost or units stays.
bool BudgetLineHasPostings();  // the JCC buffer
// Deletes the budget line in the JCC buffer with its notes and, when
// activity is logged, its log row.
bool DeleteBudgetLine();

// The job's budget lines (their record ids) in the key's order that `pick`
// chooses with the line in the JCC buffer; every line without a pick.
std::vector<std::int32_t> JobBudgetLineIds(const std::string& job, const std::function<bool()>& pick = {});
// Each line read, changed by `change` (given its index in `ids`) in the JCC
// buffer and written back, with the job's totals (JobTotals), in one
// transaction; a failed read or write is shown and everything rolls back.
bool RewriteBudgetLines(const std::string& job, const std::vector<std::int32_t>& ids,
                        const std::function<void(std::size_t)>& change);

// Activate All (true) or Deactivate All: answers how many lines changed, -1
// when nothing was written.
int SetAllBudgetLinesActive(const std::string& job, bool active);
// "Changes were made to one budget record." and its other counts.
std::string ActivationMessage(int count);

// Change orders of each budget line counted again from the approved and
// internal change orders; answers the new current contract (original plus
// approved), or false when nothing was written.
bool RecalculateChangeOrders(const std::string& job, const rt::Decimal& originalContract, rt::Decimal& contract);
// Sum of the approved change orders' amounts.
rt::Decimal ApprovedChangeOrderTotal(const std::string& job);

// --- purchase orders from budget lines
struct BudgetOrderLine {
  std::int32_t vendor = 0;
  std::string entryMask, itemId, description, unit, catalog, code1, code2;
  rt::Decimal unitCost, quantity;
};
// The order lines the job's budget lines that name an item give: the line's
// own vendor when the item has it, else every vendor of the item's best rank.
// Lines whose vendor row has no units per purchase unit are left out and
// named in `skipped` (entry masks).
std::vector<BudgetOrderLine> GatherBudgetOrderLines(const std::string& job, std::vector<std::string>& skipped);
// Writes one order per vendor and points each budget line at its order
// line, all in one transaction (numbers included). Answers the number of
// orders written, -1 when nothing was.
int WriteBudgetOrders(const std::string& job, std::vector<BudgetOrderLine>& lines);

}  // namespace tlyjc::jobs
