/*
 * Collects the purchase-order lines of one job, brings those of single-job orders into line with
 * their order, and writes the differences back to PODETAIL on request. The read realigns a line as
 * soon as its fields are filled and sets its misaligned mark. The rewrite works from those marks
 * and from the row version stored in the line, so it needs lines that came from the read. Both go
 * through table buffers, which their TableScope covers for the length of the call.
 */
#include "reports/analysis/PurchaseOrderLines.h"

#include "data/tables/PODETAIL.h"
#include "data/tables/POMASTER.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/RowUpdate.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetRun.h"

namespace tlyjc::analysis {
namespace {

// Refreshes the line from the POD buffer, so a getLine must have succeeded just before. The
// order's own fields and the misaligned mark stay as they are.
void take(PurchaseOrderLine& l) {
  l.version = PODETAIL.currentVersion();
  l.detailId = POD.DetailID;
  l.lineType = POD.LineType.clip();
  l.jobId = POD.JobID.clip();
  l.costCode = POD.CostCode.clip();
  l.amount = POD.Amount.value();
  l.invoiced = POD.AmountInvoiced.value();
}

// The line of id `detailId` into the buffer (error 35 when it is gone).
void getLine(std::int32_t detailId) {
  db::CLEAR(PODETAIL);
  POD.DetailID = detailId;
  db::GET(PODETAIL, POD_KEYDETAILID);
}

}  // namespace

bool RealignWithOrder(PurchaseOrderLine& l) {
  if (!l.singleJob) return false;
  const std::string code = rt::CLIP(rt::SUB(l.orderCode, 1, 14));
  bool changed = false;
  // The three calls run one after another, so a difference in the type does not stop the job and
  // cost code from being set.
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
    bool singleJob;
    std::string job, code;
  };
  // The job's orders, then the lines of them all in one read: only the
  // fields the count and the rewrite's check take.
  std::vector<Order> orders;
  // Grows in step with orders: the position the second read hands back with a row finds that row's
  // order.
  std::vector<rt::Value> ids;
  db::TableScope tables{POMASTER, PODETAIL};
  if (!db::eachKeyRow(POM_KEYJOBID, {"POID", "JobPO", "JobID", "CostCode"}, {rt::Value(job)},
                      [&](const db::ColumnRow& r) {
                        ids.emplace_back(r.integer(0));
                        orders.push_back({r.integer(1) == 1, std::string(r.text(2)), std::string(r.text(3))});
                      }))
    return false;
  return db::eachKeyRowOfMany(
      POD_KEYPOID, {"DetailID", "LineType", "JobID", "CostCode", "Amount", "AmountInvoiced", db::kRowVersion}, {}, ids,
      {}, [&](std::size_t at, const db::ColumnRow& r) {
        const Order& o = orders[at];
        PurchaseOrderLine& l = lines.emplace_back();
        l.singleJob = o.singleJob;
        l.orderJob = o.job;
        l.orderCode = o.code;
        l.detailId = static_cast<std::int32_t>(r.integer(0));
        l.lineType = r.text(1);
        l.jobId = r.text(2);
        l.costCode = r.text(3);
        l.amount = r.decimal(4);
        l.invoiced = r.decimal(5);
        l.version = r.integer(6);
        // Comes last because it compares the order's values with the line fields filled just
        // above.
        l.misaligned = RealignWithOrder(l);
      });
}

RealignOutcome RewriteMisalignedLines(std::vector<PurchaseOrderLine>& lines) {
  RealignOutcome out;
  bool any = false;
  for (const PurchaseOrderLine& l : lines) any = any || l.misaligned;
  if (!any) return out;
  db::TableScope tables{PODETAIL};
  // The work is done on a copy, so a transaction that fails halfway leaves the caller's entries
  // untouched.
  std::vector<PurchaseOrderLine> asTheyStand = lines;
  int written = 0, others = 0;
  const bool done = budgets::RunAllOrNothing(
      {&PODETAIL},
      [&]() -> std::string {
        for (PurchaseOrderLine& l : asTheyStand) {
          if (!l.misaligned) continue;
          getLine(l.detailId);
          const int e = rt::ERRORCODE();
          // The versions are compared only after a successful read; after a failed one the buffer
          // holds no row to compare.
          if (e == rt::kRecordNotFound || (e == 0 && PODETAIL.currentVersion() != l.version)) {
            // Changed or removed by another user since it was read: theirs stands.
            ++others;
            if (e == 0) {
              take(l);
            } else {
              // A removed line stays in the list with zero amounts and a blank code, so it adds
              // nothing to the sums.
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
          // The row can still change between the version test above and this write. That ends as
          // the same outcome: the row is read again and its new values are taken.
          if (rt::ERRORCODE() == rt::kRecordChanged) {
            ++others;
            rt::clearError();
            getLine(l.detailId);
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
