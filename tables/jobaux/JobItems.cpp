/*
 * Works out which inventory items a job's budget lines need and how far purchase orders cover
 * them, and leaves the answer in shared queues. BuildJobItemBreakdown walks the job's JCCOST
 * lines, runs their items through an ExplosionRun and sums what is needed in MaterialQueue. Vendor
 * texts, ordered quantities and the visible tree follow in that order, once the walk is done. The
 * queues stay locked while these steps read or change them.
 */
#include "tables/jobaux/JobItems.h"

#include <optional>
#include <unordered_map>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadFailure.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

rt::SharedQueue<MaterialRow> MaterialQueue;
rt::SharedQueue<BreakdownDisplayRow> BreakdownDisplayQueue;
rt::SharedQueue<OrderLineRow> OrderLineQueue;

void SetMaterialTag(MaterialRow& row, bool on) {
  row.MQFlag = on ? 1 : 0;
  row.MQFlagIcon = on ? 2 : 1;
}

namespace {

// Adds `quantity` of an item to the required items, a new row when the item
// is not there yet.
class Requirements {
 public:
  // Two budget lines needing 3 and 4.5 of one item leave a single row with 7.5 and the first
  // line's cost code.
  void add(const std::string& itemId, double quantity, const rt::FString<14>& costCode) {
    auto it = at_.find(itemId);
    if (it != at_.end()) {
      MaterialRow& r = MaterialQueue.at(it->second);
      r.MQQuantity = r.MQQuantity.value() + rt::Decimal::fromDouble(quantity);
      return;
    }
    const ItemInfo item = ReadItem(itemId);
    MaterialRow r;
    r.MQItemID = itemId;
    r.MQDescription = item.description;
    r.MQUnit = item.unit;
    r.MQQuantity = quantity;
    r.MQCostCode = costCode;
    MaterialQueue.buffer() = r;
    MaterialQueue.add();
    at_[itemId] = MaterialQueue.records();
  }

 private:
  // Item id to 1-based position in MaterialQueue. Positions hold only while no row is deleted or
  // moved, so the queue must not be sorted during the walk.
  std::unordered_map<std::string, std::size_t> at_;
};

// Runs once after the walk, so an item is looked up once however many lines need it. A preferred
// vendor wins, then the item's own non-zero cost; with neither, price and vendor id stay 0.
void describeVendors() {
  for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) {
    MaterialRow& r = MaterialQueue.at(i);
    const PreferredVendor v = FindPreferredVendor(r.MQItemID.clipped());
    if (v.found) {
      r.MQVendorID = v.vendorId;
      r.MQVendorName = v.vendorName;
      r.MQVendorString = "Vendor (" + std::to_string(v.vendorId) + ") " + r.MQVendorName.clip();
      r.MQVendorPrice = v.cost;
      r.MQUnit = v.purchaseUnit;
      r.MQVendorCatalog = v.catalog;
    } else {
      const ItemInfo item = ReadItem(r.MQItemID.clipped());
      if (item.found && !item.cost.isZero()) {
        r.MQVendorString = "Default Purchase Price";
        r.MQVendorPrice = item.cost;
      } else {
        r.MQVendorString = "No Vendor Information Found";
      }
    }
    r.MQItemString = "Item (" + r.MQItemID.clip() + ") " + r.MQDescription.clip();
  }
}

}  // namespace

std::map<std::string, OrderedItem> OrderedOnJob(std::string_view jobId) {
  std::map<std::string, OrderedItem> out;
  const rt::FString<10> job(jobId);
  const db::ManagerScope files{Relate_PODETAIL};
  // The walk overwrites the global POD buffer, so the caller's record is kept here and put back
  // before returning.
  const PODETAIL_Record kept = POD;
  db::CLEAR(PODETAIL);
  POD.JobID = job;
  db::SET(POD_KEYJOBID, POD_KEYJOBID);
  for (;;) {
    db::NEXT(PODETAIL);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(POD.JobID.clipped(), job.clipped())) break;
    if (POD.LineType != "Job" || POD.ItemID.clipped().empty()) continue;
    OrderedItem& o = out[POD.ItemID.clip()];
    o.ordered = o.ordered + POD.QtyOrdered.value();
    o.received = o.received + POD.QtyRcvdNotInvoiced.value() + POD.QtyInvoiced.value();
  }
  // Running off the end leaves an error on the thread; without this the caller could take it for a
  // failure.
  rt::clearError();
  POD = kept;
  return out;
}

void CountOrderedQuantities(std::string_view jobId) {
  auto lock = MaterialQueue.lock();
  const std::map<std::string, OrderedItem> ordered = OrderedOnJob(jobId);
  for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) {
    MaterialRow& r = MaterialQueue.at(i);
    const auto it = ordered.find(r.MQItemID.clip());
    const OrderedItem o = it == ordered.end() ? OrderedItem{} : it->second;
    r.MQPOQuantity = o.ordered;
    r.MQReconciled = o.received;
    // With 10 ordered, 4 received but not invoiced and 3 invoiced, received is 7 and 3 remain;
    // over-delivery makes this negative.
    r.MQBackordered = o.ordered - o.received;
  }
}

std::optional<db::ReadFailure> BuildJobItemBreakdown(std::string_view jobId) {
  // Every read of the build: the lines' walk and the orders' too.
  const db::ReadMark reads = db::readMark();
  auto aq = AssemblyQueue.lock();
  auto bq = BreakdownQueue.lock();
  {
    auto mq = MaterialQueue.lock();
    MaterialQueue.free();
    BreakdownQueue.free();
    if (std::optional<db::ReadFailure> failed = LoadAssemblyQueue()) return failed;
    const AssemblyIndex index;
    ExplosionRun run(index);
    Requirements needs;
    const rt::FString<10> job(jobId);
    {
      const db::ManagerScope files{Relate_JCCOST};
      db::CLEAR(JCCOST);
      JCC.JobID = job;
      db::SET(JCC_KEYJOBCODETYPE, JCC_KEYJOBCODETYPE);
      for (;;) {
        db::NEXT(JCCOST);
        if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clipped(), job.clipped())) break;
        const std::string item(JCC.ItemID.clipped());
        const rt::FString<14> mask = JCC.EntryMask;
        BreakdownRow line;
        line.SQDesc = "Cost Code " + JCC.EntryMask.clip() + " - " + JCC.Description.clip();
        line.SQIsBundle = item.empty() ? 0 : 1;
        line.SQLevel = 1;
        line.SQQuantity = JCC.CurrentUnitBudget.value();
        line.SQUnitName = JCC.UnitName;
        // Without budgeted units the price is 0, which avoids a division by zero; otherwise 100.00
        // over 3 units gives 33.3333.
        line.SQUnitPrice = JCC.CurrentUnitBudget.isZero()
                               ? rt::Decimal()
                               : rt::Decimal::divide(JCC.CurrentBudget.value(), JCC.CurrentUnitBudget.value(), 4);
        line.SQExtendedPrice = JCC.CurrentBudget;
        line.SQLevelItem[0] = item;
        const std::int32_t id = run.addRow(line);
        if (item.empty()) continue;
        const double unitBudget = JCC.CurrentUnitBudget.toDouble();
        if (index.members(item).empty()) {
          // An item without members is needed itself, when it is on file.
          if (ReadItem(item).found) needs.add(item, unitBudget, mask);
          continue;
        }
        run.explode(item, id, 2, unitBudget, {item}, [&](const BreakdownRow& row, double quantity) {
          // Slot SQLevel - 1 holds the row's own item: a level 3 row has it in slot 2.
          needs.add(row.SQLevelItem[row.SQLevel - 1].clip(), quantity, mask);
        });
      }
    }
    run.finish();
    describeVendors();
  }
  CountOrderedQuantities(jobId);
  RebuildVisibleTree();
  std::optional<db::ReadFailure> failed = db::readFailureSince(reads);
  // Later steps such as OrderedOnJob clear the thread's error, so the failed read's own error is
  // put back for the caller.
  if (failed) rt::restoreError(failed->error);
  return failed;
}

// Expects parents ahead of their descendants in BreakdownQueue. A collapsed bundle at level 2 sets
// hideBelow to 2, so the rows after it at level 3 or deeper are skipped until one at level 2 or 1
// appears.
void RebuildVisibleTree() {
  auto bq = BreakdownQueue.lock();
  auto dq = BreakdownDisplayQueue.lock();
  BreakdownDisplayQueue.free();
  int hideBelow = 0;  // while > 0: rows deeper than this level are hidden
  for (std::size_t i = 1; i <= BreakdownQueue.records(); ++i) {
    const BreakdownRow& r = BreakdownQueue.at(i);
    if (hideBelow && r.SQLevel > hideBelow) continue;
    hideBelow = 0;
    BreakdownDisplayRow d;
    const int level = r.SQLevel;
    // A plain row at level 2 gets 8 spaces; an expanded bundle there gets 4 plus a four-character
    // marker, so both texts start at the same position.
    if (!r.SQIsBundle) {
      d.DQDescription = std::string(static_cast<std::size_t>(level * 4), ' ') + r.SQDesc.clip();
    } else if (r.SQExpanded == 1) {
      d.DQDescription = std::string(static_cast<std::size_t>((level - 1) * 4), ' ') + "-   " + r.SQDesc.clip();
    } else {
      d.DQDescription = std::string(static_cast<std::size_t>((level - 1) * 4), ' ') + "+  " + r.SQDesc.clip();
      hideBelow = level;
    }
    d.DQQuantity = r.SQQuantity;
    d.DQUnitName = r.SQUnitName;
    d.DQUnitPrice = r.SQUnitPrice;
    d.DQExtendedPrice = r.SQUnitPrice.value() * r.SQQuantity.value();
    d.DQSQRecordID = r.SQRecordID;
    BreakdownDisplayQueue.buffer() = d;
    BreakdownDisplayQueue.add();
  }
}

}  // namespace tlyjc
