#include "reports/common/ChangeOrdersByJob.h"

#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "db/ColumnReader.h"
#include "db/StoredOrderRead.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc {
namespace {

std::string key(std::string_view job) { return rt::UPPER(std::string(rt::clipView(job))); }

}  // namespace

std::vector<ApprovedChangeOrder> ApprovedChangeOrdersOf(std::string_view job) {
  std::vector<ApprovedChangeOrder> out;
  if (!db::eachKeyRow(JCCOH_KEYJOBID, {"Status", "OriginationDate", "ApprovedAmt"}, {rt::Value(std::string(job))},
                      [&](const db::ColumnRow& r) {
                        if (r.text(0) == "Approved")
                          out.push_back({static_cast<rt::Date>(r.integer(1)), r.decimal(2)});
                      }))
    ReadFailed("JCCOH");
  return out;
}

ChangeOrdersByJob::ChangeOrdersByJob(bool withLines, LineOrder order) {
  enum { Job, Id, Number, Status, Description, Origination, Approved, Requested, Budget };
  std::string lastJob;
  std::vector<ChangeOrderHeader>* into = nullptr;
  const bool read = db::eachKeyRow(JCCOH_KEYJOBID,
                 {"JobID", "COID", "ChangeOrderID", "Status", "Description", "OriginationDate", "ApprovedAmt",
                  "RequestedAmt", "BudgetAmt"},
                 {}, [&](const db::ColumnRow& r) {
                   // Rows come grouped by job: one look-up per job, not per row.
                   if (!into || rt::UPPER(std::string(r.text(Job))) != lastJob) {
                     lastJob = key(r.text(Job));
                     into = &headers_[lastJob];
                   }
                   ChangeOrderHeader h;
                   h.coid = static_cast<std::int32_t>(r.integer(Id));
                   h.changeOrderId = r.text(Number);
                   h.status = r.text(Status);
                   h.description = r.text(Description);
                   h.origination = static_cast<rt::Date>(r.integer(Origination));
                   h.approved = r.decimal(Approved);
                   h.requested = r.decimal(Requested);
                   h.budget = r.decimal(Budget);
                   into->push_back(std::move(h));
                 });
  if (!read) ReadFailed("JCCOH");
  if (!withLines) return;
  const std::vector<std::string> fields = {"COID", "CostCode", "BudgetRevisionAmt"};
  const auto add = [&](const db::ColumnRow& r) {
    lines_[static_cast<std::int32_t>(r.integer(0))].push_back({std::string(r.text(1)), r.decimal(2)});
  };
  // The change-order key keeps every row, so both reads give the same lines.
  if (!(order == LineOrder::Any ? db::eachStoredRow(JCCOD_Decl, fields, add)
                                : db::eachKeyRow(JCCOD_KEYCOID, fields, {}, add)))
    ReadFailed("JCCOD");
}

const std::vector<ChangeOrderHeader>& ChangeOrdersByJob::of(const std::string& job) const {
  static const std::vector<ChangeOrderHeader> none;
  const auto it = headers_.find(key(job));
  return it == headers_.end() ? none : it->second;
}

const std::vector<ChangeOrderLine>& ChangeOrdersByJob::linesOf(std::int32_t coid) const {
  static const std::vector<ChangeOrderLine> none;
  const auto it = lines_.find(coid);
  return it == lines_.end() ? none : it->second;
}

}  // namespace tlyjc
