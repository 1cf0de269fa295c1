#pragma once
// What the job form's tab lists keep beside their rows: the sums and counts
// shown under them, the colours of budget lines and change orders, the
// count text, and the main-manager rule applied after the manager form.
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/Decimal.h"
#include "ui/ListSource.h"

namespace tlyjc::jobs {

struct BudgetFigures {
  rt::Decimal original, current, costToDate;
  std::int64_t lines = 0;
};
// Sums over the job's budget lines; false (figures untouched) on a read error.
bool ReadBudgetFigures(const std::string& job, BudgetFigures& out);

struct ChangeOrderFigures {
  std::int64_t count = 0;
  rt::Decimal internalBudget, approvedContract, approvedBudget, pendingContract, pendingBudget, rejectedContract,
      rejectedBudget, totalContract, totalBudget;
};
// Every change order adds to the count; its status ("Internal" budget only,
// "Approved", "Pending", "Rejected") picks the status sums; any other status
// adds to none. The grand totals are the sums of the status rows above them
// (an internal order changes no contract, so its amount is in no contract
// sum).
bool ReadChangeOrderFigures(const std::string& job, ChangeOrderFigures& out);

// Sum of the contract amounts of the phases a phase list shows (the draw
// list leaves out change-order phases while change orders are tracked in
// the scheduled values) and their count.
bool ReadPhaseFigures(const std::string& job, bool drawList, bool changeOrdersInPhase, rt::Decimal& total,
                      std::int64_t& count);

// "0 Records", "1 Record", "1,250 Records".
std::string RecordCountText(std::int64_t n);

// Row colours: a budget line over its budget red, else an inactive one green;
// change orders by status (Internal blue, Pending green, Rejected red).
ui::CellStyle BudgetLineStyle(const rt::Decimal& costToDate, const rt::Decimal& currentBudget, bool inactive);
ui::CellStyle ChangeOrderStyle(std::string_view status);

// After the manager form saved a row as the job's main project manager or
// superintendent (NewMainManagerID / NewMainSuperID), the job's other rows
// lose that mark and the job buffer's manager name becomes the employee's.
// Both markers are cleared. True when a marker was acted on; a row whose
// mark cannot be cleared is reported by `failed` (the row's record id).
bool ApplyMainManagerMarkers(std::int32_t* failed = nullptr);

}  // namespace tlyjc::jobs
