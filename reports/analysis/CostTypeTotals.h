#pragma once
// The summary by cost type that closes a job in reports A, C, G and U: one
// entry per cost type met in the job, printed in the order L, M, S, E, G, B
// (another letter has no caption and comes first). Its quantities are kept
// as the lines store them and rounded once, where they print. Each column
// is a sum of the job's lines of the type: of the runtime's whole width
// (`CostTypeSum`, `CostTypeQuantity`), never a line's field size.
#include <string>
#include <vector>

#include "data/TableDecl.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Queue.h"
#include "rt/RowFields.h"

#define TLY_FIELDS_COSTTYPETOTALS(F) \
  F(TEXT, CostType, 1)               \
  F(TEXT, CTQDescription, 25)        \
  F(BYTE, CTQSort)                   \
  F(DECIMAL, CTQEstQuantity, 31, 4)   \
  F(DECIMAL, CTQQuantityToDate, 31, 4) \
  F(DECIMAL, CTQVariance, 31, 2)     \
  F(DECIMAL, CTQOverrun, 31, 2)      \
  F(DECIMAL, CTQOriginalBudget, 31, 2) \
  F(DECIMAL, CTQCurrentBudget, 31, 2) \
  F(DECIMAL, CTQRemainingBudget, 31, 2) \
  F(DECIMAL, CTQCostToDate, 31, 2)   \
  F(DECIMAL, CTQProjected, 31, 2)    \
  F(DECIMAL, CTQOrigVsCurrent, 31, 2) \
  F(DECIMAL, CTQOverUnder, 31, 2)     \
  F(TEXT, CTQHourlyRate, 30)         \
  F(DECIMAL, CTQCommitted, 31, 2)    \
  F(DECIMAL, CTQTotalCost, 31, 2)    \
  F(DECIMAL, CTQUncommitted, 31, 2)  \
  F(DECIMAL, CTQCommittedContract, 31, 2) \
  F(DECIMAL, CTQCommittedCostsToDate, 31, 2) \
  F(DECIMAL, CTQCostPerUnit, 31, 2)   \
  F(DECIMAL, CTQPaid, 31, 2)         \
  F(DECIMAL, CTQUnpaid, 31, 2)       \
  F(DECIMAL, CTQBalance, 31, 2)
TLY_RECORD_STRUCT(CostTypeTotalsRow, TLY_FIELDS_COSTTYPETOTALS)
TLY_ROW_FIELDS(CostTypeTotalsRow, TLY_FIELDS_COSTTYPETOTALS)

#include <functional>

namespace report {
class Report;
}
namespace tlyjc {
class ReportRun;
class ExportRow;
}

namespace tlyjc::analysis {

using CostTypeSum = rt::Dec<31, 2>;
using CostTypeQuantity = rt::Dec<31, 4>;

extern rt::SharedQueue<CostTypeTotalsRow> CostTypeTotalsQueue;

// The print order of a cost type (L 1 … B 6; 0 for another letter).
int CostTypeOrder(const std::string& type);

// The entry of `type` in the queue's buffer, added cleared with its
// description (the company's caption & " Subtotal:", from the SYSTEMS
// buffer) and print order when the job has none yet. The caller holds the
// queue's lock and puts the entry back.
void TakeCostTypeEntry(const std::string& type);

// The job's entries in print order.
std::vector<CostTypeTotalsRow> CostTypeRowsInOrder();

// The job's entries in print order, each into `shown` (the band's bound
// row) and printed as ?COSTTYPETOTALS with its bar; `line` may finish the
// entry first and answers its export line, followed by an empty one when
// `emptyLineAfter`.
void PrintCostTypeRows(ReportRun& run, CostTypeTotalsRow& shown,
                       const std::function<std::string(CostTypeTotalsRow& entry)>& line, bool emptyLineAfter = false);
// The same with `line` filling the entry's export row (typed cells).
void PrintCostTypeRows(ReportRun& run, CostTypeTotalsRow& shown,
                       const std::function<void(CostTypeTotalsRow& entry, ExportRow& row)>& line,
                       bool emptyLineAfter = false);

// Binds every field of `row` under its own name (CTQDescription,
// CTQCostToDate ...), read in place when the cost-type band prints.
void BindCostTypeRow(report::Report& r, const CostTypeTotalsRow& row);

}  // namespace tlyjc::analysis
