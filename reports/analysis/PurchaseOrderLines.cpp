#include "reports/analysis/PurchaseOrderLines.h"

#include "data/tables/PODETAIL.h"
#include "data/tables/POMASTER.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetRun.h"

namespace tlyjc::analysis {
namespace {

std::string up(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }

void take(PurchaseOrderLine& l) {
  l.row = PODETAIL.currentRow();
  l.version = PODETAIL.currentVersion();
  l.detailId = POD.DetailID;
  l.lineType = POD.LineType.clip();
  l.jobId = POD.JobID.clip();
  l.costCode = POD.CostCode.clip();
  l.amount = POD.Amount.value();
  l.invoiced = POD.AmountInvoiced.value();
}

}  // namespace

bool RealignWithOrder(PurchaseOrderLine& l) {
  if (!l.singleJob) return false;
  const std::string code = rt::CLIP(rt::SUB(l.orderCode, 1, 14));
  bool changed = false;
  auto set = [&](std::string& field, const std::string& value) {
    if (field != value) field = value, changed = true;
  };
  set(l.lineType, "Job");
  set(l.jobId, rt::CLIP(rt::SUB(l.orderJob, 1, 10)));
  set(l.costCode, code);
  return changed;
}

bool ReadJobOrderLines(const std::string& job, std::vector<PurchaseOrderLine>& lines) {
  lines.clear();
  struct Order {
    std::uint32_t id;
    bool singleJob;
    std::string job, code;
  };
  std::vector<Order> orders;
  db::TableScope tables{POMASTER, PODETAIL};
  bool ok = true;
  db::CLEAR(POMASTER);
  POM.JobID = job;
  db::SET(POM_KEYJOBID, POM_KEYJOBID);
  for (;;) {
    db::NEXT(POMASTER);
    if (rt::ERRORCODE() || up(POM.JobID.clip()) != up(job)) break;
    orders.push_back({POM.POID, POM.JobPO == 1, POM.JobID.clip(), POM.CostCode.clip()});
  }
  if (rt::ERRORCODE() && rt::ERRORCODE() != rt::kRecordNotAvailable) ok = false;
  for (const Order& o : orders) {
    if (!ok) break;
    db::CLEAR(PODETAIL);
    POD.POID = o.id;
    db::SET(POD_KEYPOID, POD_KEYPOID);
    for (;;) {
      db::NEXT(PODETAIL);
      if (rt::ERRORCODE() || POD.POID != o.id) break;
      PurchaseOrderLine l;
      l.singleJob = o.singleJob;
      l.orderJob = o.job;
      l.orderCode = o.code;
      take(l);
      l.misaligned = RealignWithOrder(l);
      lines.push_back(std::move(l));
    }
    if (rt::ERRORCODE() && rt::ERRORCODE() != rt::kRecordNotAvailable) ok = false;
  }
  const rt::ErrorState e = rt::saveError();
  tables.close();  // before the read's own error is put back
  if (ok) rt::clearError();
  else rt::restoreError(e);
  return ok;
}

RealignOutcome RewriteMisalignedLines(std::vector<PurchaseOrderLine>& lines) {
  RealignOutcome out;
  bool any = false;
  for (const PurchaseOrderLine& l : lines) any = any || l.misaligned;
  if (!any) return out;
  db::TableScope tables{PODETAIL};
  std::vector<PurchaseOrderLine> asTheyStand = lines;
  int written = 0, others = 0;
  const bool done = budgets::RunAllOrNothing(
      {&PODETAIL},
      [&]() -> std::string {
        for (PurchaseOrderLine& l : asTheyStand) {
          if (!l.misaligned) continue;
          PODETAIL.getRow(l.row);
          const int e = rt::ERRORCODE();
          if (e == rt::kRecordNotFound || (e == 0 && (PODETAIL.currentVersion() != l.version || POD.DetailID != l.detailId))) {
            // Changed or removed by another user since it was read: theirs stands.
            ++others;
            if (e == 0) {
              take(l);
            } else {
              l.amount = l.invoiced = rt::Decimal();
              l.costCode.clear();
            }
            l.misaligned = false;
            rt::clearError();
            continue;
          }
          if (e) return budgets::RowFailure("Getting PODetail", std::to_string(l.detailId));
          POD.LineType = l.lineType;
          POD.JobID = l.jobId;
          POD.CostCode = l.costCode;
          db::PUT(PODETAIL);
          if (rt::ERRORCODE() == rt::kRecordChanged) {
            ++others;
            rt::clearError();
            PODETAIL.getRow(l.row);
            if (rt::ERRORCODE()) return budgets::RowFailure("Getting PODetail", std::to_string(l.detailId));
            take(l);
            l.misaligned = false;
            continue;
          }
          if (rt::ERRORCODE()) return budgets::RowFailure("Saving PODetail", std::to_string(l.detailId));
          ++written;
        }
        return {};
      },
      "The purchase order lines");
  if (done) {
    lines = std::move(asTheyStand);
    out.written = written;
    out.changedByOthers = others;
  } else {
    out.failed = true;
  }
  return out;
}

}  // namespace tlyjc::analysis
