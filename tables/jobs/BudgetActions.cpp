/*
 * Reads and rewrites a job's budget lines, and builds purchase orders from them. Most functions
 * first gather record ids by walking a key, then load and change the lines one at a time, so the
 * walk is not disturbed by its own writes. Both steps go through the shared JCC record buffer,
 * which means a caller's current line is generally overwritten. Writes to budget lines run in a
 * JobBatch and take effect at its commit; an early return leaves without committing. The order
 * functions work in two steps: gathered lines can be looked over before they are written.
 */
#include "tables/jobs/BudgetActions.h"

#include <algorithm>
#include <functional>
#include <map>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "frame/HandOver.h"
#include "frame/UserLog.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/JobItems.h"
#include "tables/jobs/JobBatch.h"

namespace tlyjc::jobs {

void HandOverDepartment(const std::string& department) {
  const std::string d = rt::CLIP(department);
  // The first department handed over stays: a segment already filled is not replaced, and a blank
  // or "CON" is not passed on.
  if (!DepartmentSegment.get().clip().empty() || d.empty() || d == "CON") return;
  DepartmentSegment.set(rt::FString<5>(d));
}

namespace {

// Judges the line now in JCC. A line without a job counts as owned, so a blank leftover can be
// removed from whichever job is being cleaned.
bool ownedBy(const std::string& job) {
  const std::string j = JCC.JobID.clip();
  return j.empty() || rt::sameTextNoCase(j, job);
}

// Replaces JCC with the line of this id. On false the error code is still set, so a caller that
// carries on has to clear it.
bool fetchLine(std::int32_t primaryId) {
  CLEAR(JCC);
  JCC.PrimaryRecordID = primaryId;
  db::GET(JCCOST, JCC_KEYPRIMARYRECORDID);
  return rt::ERRORCODE() == 0;
}

// The change function gets the position in ids, not the id, so it can look up values held in a
// parallel vector. It edits JCC between the read and the write. The caller must commit; the first
// failure stops the loop.
bool rewriteLines(JobBatch& batch, const std::vector<std::int32_t>& ids, const std::function<void(std::size_t)>& change) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!fetchLine(ids[i])) return batch.fail(" Getting JCCost");
    change(i);
    db::PUT(JCCOST);
    if (batch.failed(" Saving JCCost")) return false;
  }
  return true;
}

}  // namespace

// The pick function judges the line in JCC, and without one all lines of the job are taken. It may
// also collect values as it goes, as RecalculateChangeOrders does.
std::vector<std::int32_t> JobBudgetLineIds(const std::string& job, const std::function<bool()>& pick) {
  std::vector<std::int32_t> ids;
  CLEAR(JCC);
  JCC.JobID = job;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    // The key keeps a job's lines together, so the first other job ends the walk, as does the end
    // of the table. The error left by the latter is cleared below.
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clip(), job)) break;
    if (!pick || pick()) ids.push_back(JCC.PrimaryRecordID);
  }
  rt::clearError();
  return ids;
}

bool RewriteBudgetLines(const std::string& job, const std::vector<std::int32_t>& ids,
                        const std::function<void(std::size_t)>& change) {
  JobBatch batch({&JCCOST});
  if (!batch.ok()) return false;
  batch.keepsTotalsOf(job);
  return rewriteLines(batch, ids, change) && batch.commit();
}

bool RemoveStrayBudgetRows(const std::string& job) {
  std::vector<std::int32_t> stray = JobBudgetLineIds(job, [] { return JCC.RecordID.clip().empty(); });
  // An empty job walks the lines that belong to no job. These go if either the entry mask or the
  // record id is blank, while the job's own lines go only for a blank record id.
  for (std::int32_t id : JobBudgetLineIds("", [] { return JCC.EntryMask.clip().empty() || JCC.RecordID.clip().empty(); }))
    stray.push_back(id);
  CLEAR(JCC);
  JCC.PrimaryRecordID = 0;
  db::GET(JCCOST, JCC_KEYPRIMARYRECORDID);
  const bool zero = rt::ERRORCODE() == 0 && ownedBy(job);
  rt::clearError();
  if (stray.empty() && !zero) return true;
  JobBatch batch({&JCCOST});
  if (!batch.ok()) return false;
  batch.keepsTotalsOf(job);
  if (zero) stray.push_back(0);
  for (std::int32_t id : stray) {
    // Id 0 can be in the list twice, once from a walk and once from the separate check. The second
    // read then finds nothing and is passed over rather than failing the batch.
    if (!fetchLine(id)) {
      rt::clearError();
      continue;
    }
    db::DELETE(JCCOST);
    if (batch.failed(" Deleting JCCost")) return false;
  }
  return batch.commit();
}

// Looks at the line in JCC. Negative amounts count as postings too, and units alone are enough.
bool BudgetLineHasPostings() {
  return rt::Decimal(JCC.CostToDate) != rt::Decimal(0) || rt::Decimal(JCC.UnitsToDate) != rt::Decimal(0);
}

// Expects the line to delete in JCC and copies its keys first, since the buffer is loaded again
// later. Notes, log entry and line share one batch, so a failure at any step leaves the line
// uncommitted.
bool DeleteBudgetLine() {
  const std::int32_t id = JCC.PrimaryRecordID;
  const std::string job = JCC.JobID.clip(), mask = JCC.EntryMask.clip();
  JobBatch batch({&JCCOST, &NOTES, &USERLOG});
  if (!batch.ok()) return false;
  batch.keepsTotalsOf(job);
  std::vector<std::uint32_t> notes;
  CLEAR(NOTE);
  NOTE.FileName = "JCCost";
  NOTE.EntityID = job + mask;
  // The owner is read back from the field, so the comparison uses the text as the field holds it.
  // Job "1001" with mask "03-100" gives "100103-100".
  const std::string owner = NOTE.EntityID.clip();
  db::SET(NOTE_KEYENTITYID, NOTE_KEYENTITYID);
  for (;;) {
    db::NEXT(NOTES);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(NOTE.FileName.clip(), "JCCost") || NOTE.EntityID.clip() != owner) break;
    notes.push_back(NOTE.RecordID);
  }
  rt::clearError();
  for (std::uint32_t n : notes) {
    CLEAR(NOTE);
    NOTE.RecordID = n;
    db::GET(NOTES, NOTE_KEYRECORDID);
    if (!rt::ERRORCODE()) db::DELETE(NOTES);
    if (batch.failed(" Deleting Notes")) return false;
  }
  if (UserActivityLogged() &&
      !LogUserActivity("JC Job Setup", "Deleted Budget Line Item: Job " + job + ", Cost Code " + mask))
    return batch.fail(" Inserting UserLog");
  if (!fetchLine(id)) return batch.fail(" Getting JCCost");
  db::DELETE(JCCOST);
  if (batch.failed(" Deleting JCCost")) return false;
  return batch.commit();
}

int SetAllBudgetLinesActive(const std::string& job, bool active) {
  // The lines are picked inside the batch, whose commit refuses a pick over
  // lines it could not all read.
  JobBatch batch({&JCCOST});
  if (!batch.ok()) return -1;
  batch.keepsTotalsOf(job);
  const std::uint8_t from = active ? 1 : 0;
  // Only lines in the opposite state are picked, so the result counts real changes: with 12 lines
  // of which 3 are inactive, activating returns 3. Zero means nothing needed changing, -1 that
  // nothing was committed.
  const std::vector<std::int32_t> ids = JobBudgetLineIds(job, [from] { return JCC.Inactive == from; });
  const bool written = rewriteLines(batch, ids, [active](std::size_t) { JCC.Inactive = active ? 0 : 1; }) && batch.commit();
  return written ? static_cast<int>(ids.size()) : -1;
}

std::string ActivationMessage(int count) {
  std::string text = "Changes were made to ";
  if (count == 1) return text + "one budget record.";
  if (count > 1) return text + std::to_string(count) + " budget records.";
  return text + "no budget records.";
}

rt::Decimal ApprovedChangeOrderTotal(const std::string& job) {
  rt::Decimal sum;
  CLEAR(JCCOH);
  JCCOH.JobID = job;
  db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOH);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCCOH.JobID.clip(), job)) break;
    // The status must match exactly, and "Internal" change orders stay out of this sum although
    // they do count in the budget lines. A job without approved ones gives zero.
    if (JCCOH.Status.clip() == "Approved") sum = sum + rt::Decimal(JCCOH.ApprovedAmt);
  }
  rt::clearError();
  return sum;
}

bool RecalculateChangeOrders(const std::string& job, const rt::Decimal& originalContract, rt::Decimal& contract) {
  // Read inside the batch, whose commit refuses sums over change orders or
  // lines it could not all read.
  JobBatch batch({&JCCOST});
  if (!batch.ok()) return false;
  batch.keepsTotalsOf(job);
  // Statuses of the job's change orders, read once.
  std::map<std::int32_t, std::string> status;
  CLEAR(JCCOH);
  JCCOH.JobID = job;
  db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOH);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCCOH.JobID.clip(), job)) break;
    status[JCCOH.COID] = JCCOH.Status.clip();
  }
  rt::clearError();
  std::vector<std::string> codes;
  const std::vector<std::int32_t> ids = JobBudgetLineIds(job, [&codes] {
    // The three parts joined form the code that change order details carry, such as "0310" + "M" +
    // "2" = "0310M2". Since each line is accepted, codes, ids and later revisions share the same
    // positions.
    codes.push_back(JCC.CostCode.clip() + JCC.CostType.clip() + JCC.GroupCode.clip());
    return true;
  });
  std::vector<std::pair<rt::Decimal, rt::Decimal>> revisions;
  for (const std::string& code : codes) {
    rt::Decimal amount, units;
    CLEAR(JCCOD);
    JCCOD.JobID = job;
    JCCOD.CostCode = code;
    db::SET(JCCOD_KEYJOBCOSTCODE, JCCOD_KEYJOBCOSTCODE);
    for (;;) {
      db::NEXT(JCCOD);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(JCCOD.JobID.clip(), job) ||
          !rt::sameTextNoCase(JCCOD.CostCode.clip(), code))
        break;
      auto it = status.find(JCCOD.COID);
      // Details of a change order that is unknown or in another status are left out. With 500
      // approved, 200 internal and 300 pending, the line's revision is 700.
      if (it == status.end() || (it->second != "Approved" && it->second != "Internal")) continue;
      amount = amount + rt::Decimal(JCCOD.BudgetRevisionAmt);
      units = units + rt::Decimal(JCCOD.QuantityRevisionAmt);
    }
    rt::clearError();
    revisions.emplace_back(amount, units);
  }
  const rt::Decimal approved = ApprovedChangeOrderTotal(job);
  const bool written = rewriteLines(batch, ids, [&revisions](std::size_t i) {
    const auto& [amount, units] = revisions[i];
    JCC.ChangeOrders = amount;
    JCC.ChangeOrderUnits = units;
    // The budget is rebuilt from the original figure, not added to the current one, so running
    // this twice gives the same result. An original of 10000 with revisions of 700 becomes 10700;
    // type "S" starts from the contract amount.
    JCC.CurrentBudget = rt::Decimal(JCC.CostType.clip() == "S" ? JCC.OriginalContract : JCC.OriginalBudget) + amount;
  });
  if (!written || !batch.commit()) return false;
  // Set only after the commit, so a failed run leaves the caller's contract amount as it was.
  contract = originalContract + approved;
  return true;
}

std::vector<BudgetOrderLine> GatherBudgetOrderLines(const std::string& job, std::vector<std::string>& skipped) {
  std::vector<BudgetOrderLine> out;
  struct Line {
    std::string mask, item;
    std::int32_t vendor;
    rt::Decimal units;
  };
  std::vector<Line> lines;
  CLEAR(JCC);
  JCC.JobID = job;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clip(), job)) break;
    if (!JCC.ItemID.clip().empty())
      lines.push_back({JCC.EntryMask.clip(), JCC.ItemID.clip(), JCC.VendorNo, rt::Decimal(JCC.CurrentUnitBudget)});
  }
  rt::clearError();
  for (const Line& l : lines) {
    CLEAR(INM);
    INM.ItemID = l.item;
    db::GET(INMASTER, INM_KEYITEMID);
    if (rt::ERRORCODE()) {
      rt::clearError();
      // An item absent from the item master yields no order line and is not reported in skipped.
      continue;
    }
    std::vector<INVENDOR_Record> vendors;
    CLEAR(INV);
    INV.ItemID = l.item;
    db::SET(INV_KEYITEMID, INV_KEYITEMID);
    for (;;) {
      db::NEXT(INVENDOR);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(INV.ItemID.clip(), l.item)) break;
      vendors.push_back(INV);
    }
    rt::clearError();
    std::vector<INVENDOR_Record> chosen;
    for (const auto& v : vendors)
      if (v.VendorID == l.vendor) {
        chosen.push_back(v);
        break;
      }
    // When the line's own vendor does not supply the item, the lowest priority number decides, and
    // ties all stay: priorities 2, 1, 1 give two order lines for one budget line.
    if (chosen.empty() && !vendors.empty()) {
      std::uint8_t best = 255;
      for (const auto& v : vendors) best = std::min<std::uint8_t>(best, v.Priority);
      for (const auto& v : vendors)
        if (v.Priority == best) chosen.push_back(v);
    }
    for (const auto& v : chosen) {
      // Zero units per purchase unit would mean dividing by zero, so the line's mask is reported
      // to the caller instead.
      if (v.UnitsPerPurchaseUnit == 0) {
        skipped.push_back(l.mask);
        continue;
      }
      BudgetOrderLine o;
      o.vendor = v.VendorID;
      o.entryMask = l.mask;
      o.itemId = l.item;
      o.description = INM.Description.clip();
      o.code1 = INM.Code1.clip();
      o.code2 = INM.Code2.clip();
      o.unit = v.PurchaseUnit.clip();
      o.catalog = v.VendorCatalog.clip();
      o.unitCost = rt::Decimal(v.Cost);
      // Turns budget units into purchase units: 100 units at 12 per purchase unit become 8.33333.
      o.quantity = (l.units / rt::Decimal::fromDouble(v.UnitsPerPurchaseUnit)).rescaled(5);
      out.push_back(o);
    }
  }
  // Brings each vendor's lines together; the stable sort keeps the budget's order within a vendor.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.vendor < b.vendor; });
  return out;
}

int WriteBudgetOrders(const std::string& job, std::vector<BudgetOrderLine>& lines) {
  std::vector<OrderRequest> requests;
  for (const auto& l : lines) {
    OrderRequest r;
    r.jobId = job;
    r.vendorId = l.vendor;
    r.itemId = l.itemId;
    r.description = l.description;
    r.unit = l.unit;
    r.costCode = l.entryMask;
    r.catalog = l.catalog;
    r.code1 = l.code1;
    r.code2 = l.code2;
    r.price = l.unitCost;
    r.quantity = l.quantity.rescaled(4);
    requests.push_back(r);
  }
  // Each budget line remembers its newest order line, inside the orders'
  // transaction.
  const OrderRun run = WriteBudgetLinePurchaseOrders(requests, [&job](const OrderRequest& r, std::int32_t detailId) {
    CLEAR(JCC);
    JCC.JobID = job;
    JCC.EntryMask = r.costCode;
    // The budget line is found again by job and mask. Returning false reports that the link could
    // not be stored. If one line was ordered from two vendors, the later detail id replaces the
    // earlier.
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    if (rt::ERRORCODE()) return false;
    JCC.PurchaseOrderDetailID = detailId;
    db::PUT(JCCOST);
    return rt::ERRORCODE() == 0;
  });
  // -1 means the orders were not committed; otherwise the result counts vendors, not order lines.
  if (!run.started || !run.committed) return -1;
  return static_cast<int>(run.vendors.size());
}

}  // namespace tlyjc::jobs
