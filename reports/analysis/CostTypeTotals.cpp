/*
 * Gathers subtotals by cost type in a shared queue and prints them as rows. An entry is fetched or
 * created in the queue's buffer for the caller to add to; printing copies the entries out in order
 * and passes each through the caller's callback into the row bound to the band. Printing leaves
 * the entries in the queue.
 */
#include "reports/analysis/CostTypeTotals.h"

#include "data/tables/SYSTEMS.h"
#include "report/Report.h"
#include "reports/common/ReportRun.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

rt::SharedQueue<CostTypeTotalsRow> CostTypeTotalsQueue;

int CostTypeOrder(const std::string& type) {
  static const std::string order = "LMSEGB";
  // Positions count from 0, so one is added to keep 0 for no match: "S" is found at 2 and gives 3.
  // Empty, longer or lowercase text gives 0.
  const auto at = type.size() == 1 ? order.find(type[0]) : std::string::npos;
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void TakeCostTypeEntry(const std::string& type) {
  static const rt::QueueKey<CostTypeTotalsRow> key{rt::asc(&CostTypeTotalsRow::CostType)};
  CostTypeTotalsQueue.CostType = type;
  if (CostTypeTotalsQueue.get(key)) return;
  CostTypeTotalsQueue.clearBuffer();
  // Clearing the buffer also wiped the type set for the lookup, so it is set again before the add.
  CostTypeTotalsQueue.CostType = type;
  std::string text;
  switch (CostTypeOrder(type)) {
    case 1: text = SYS.UDCOSTTYPEL.clip(); break;
    case 2: text = SYS.UDCOSTTYPEM.clip(); break;
    case 3: text = SYS.UDCOSTTYPES.clip(); break;
    case 4: text = SYS.UDCOSTTYPEE.clip(); break;
    case 5: text = SYS.UDCOSTTYPEG.clip(); break;
    case 6: text = SYS.UDCOSTTYPE.clip(); break;
    default: break;
  }
  // A letter outside the six has no caption.
  if (CostTypeOrder(type) != 0) CostTypeTotalsQueue.CTQDescription = text + " Subtotal:";
  CostTypeTotalsQueue.CTQSort = static_cast<std::uint8_t>(CostTypeOrder(type));
  CostTypeTotalsQueue.add(key);
  CostTypeTotalsQueue.get(key);
}

std::vector<CostTypeTotalsRow> CostTypeRowsInOrder() {
  static const rt::QueueKey<CostTypeTotalsRow> byOrder{rt::asc(&CostTypeTotalsRow::CTQSort)};
  std::vector<CostTypeTotalsRow> rows;
  // The lock covers both the sort, which reorders the shared queue itself, and the copying by
  // 1-based position.
  auto lock = CostTypeTotalsQueue.lock();
  CostTypeTotalsQueue.sort(byOrder);
  for (std::size_t i = 1; i <= CostTypeTotalsQueue.records(); ++i) rows.push_back(CostTypeTotalsQueue.at(i));
  return rows;
}

void PrintCostTypeRows(ReportRun& run, CostTypeTotalsRow& shown,
                       const std::function<std::string(CostTypeTotalsRow& entry)>& line, bool emptyLineAfter) {
  for (CostTypeTotalsRow entry : CostTypeRowsInOrder()) {
    const std::string text = line(entry);
    // Copied only after the callback, so that figures it finishes in the entry reach the printed
    // band.
    shown = entry;
    run.bar("?COSTTYPETOTALS");
    run.report().print("?COSTTYPETOTALS");
    run.exportLine(text);
    if (emptyLineAfter) run.exportLine("");
  }
}

void PrintCostTypeRows(ReportRun& run, CostTypeTotalsRow& shown,
                       const std::function<void(CostTypeTotalsRow& entry, ExportRow& row)>& line,
                       bool emptyLineAfter) {
  for (CostTypeTotalsRow entry : CostTypeRowsInOrder()) {
    ExportRow& row = run.exportRow();
    line(entry, row);
    shown = entry;
    run.bar("?COSTTYPETOTALS");
    run.report().print("?COSTTYPETOTALS");
    run.exportLine(row);
    if (emptyLineAfter) run.exportLine("");
  }
}

void BindCostTypeRow(report::Report& r, const CostTypeTotalsRow& row) {
// One bind per field in the list, so a field added there is bound too. The row must outlive the
// printing.
#define TLY_BIND_COSTTYPE_FIELD(type, name, ...) r.bindField(#name, row.name);
  TLY_FIELDS_COSTTYPETOTALS(TLY_BIND_COSTTYPE_FIELD)
#undef TLY_BIND_COSTTYPE_FIELD
}

}  // namespace tlyjc::analysis
