#pragma once
// The item breakdown of a job: what inventory items its budget lines need
// through their bills of materials, and how much of each the job's purchase
// orders already cover.
//
//   tlyjc::BuildJobItemBreakdown(JCH.JobID);     // fills the queues below
//   tlyjc::RebuildVisibleTree();                 // BreakdownDisplayQueue
//
// The queues are single instances of the library: hold a queue's lock()
// across a sequence that reads or changes it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/ReadFailure.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Queue.h"
#include "tables/jobaux/ItemExplosion.h"

namespace tlyjc {

// One item the job needs.
struct MaterialRow {
  std::uint8_t MQFlag = 0;       // 1 tagged for purchase orders
  std::int16_t MQFlagIcon = 0;   // 1 "~Checkoff.ico", 2 "~Checkon.ico", 0 none
  rt::FString<25> MQItemID;
  rt::FString<50> MQDescription;
  rt::Dec<15, 2> MQQuantity;     // needed by the job
  std::int32_t MQVendorID = 0;   // preferred vendor, 0 none
  rt::FString<50> MQVendorName;
  rt::Dec<15, 2> MQVendorPrice;
  rt::FString<8> MQUnit;
  rt::Dec<15, 2> MQPOQuantity;   // "Issued"
  rt::Dec<15, 2> MQReconciled;   // "Received"
  rt::Dec<15, 2> MQBackordered;  // "Not Received"
  rt::Dec<15, 2> MQOnHand;
  rt::FString<80> MQItemString;
  rt::FString<80> MQVendorString;
  rt::FString<14> MQCostCode;    // entry mask of the first budget line needing it
  rt::FString<20> MQVendorCatalog;
};

// One visible row of the tree list.
struct BreakdownDisplayRow {
  rt::FString<70> DQDescription;
  rt::Dec<15, 2> DQQuantity;
  rt::FString<8> DQUnitName;
  rt::Dec<15, 4> DQUnitPrice;
  rt::Dec<15, 2> DQExtendedPrice;
  std::int32_t DQSQRecordID = 0;
};

// A proposed purchase-order line.
struct OrderLineRow {
  std::uint8_t POQTag = 0;
  std::int32_t POQTagIcon = 1;  // 1 "~Checkoff.ico", 2 "~Checkon.ico"
  std::int32_t POQVendorID = 0;
  rt::FString<60> POQVendorName;
  rt::FString<25> POQItemID;
  rt::FString<50> POQItemDescription;
  rt::FString<8> POQUnit;
  rt::Dec<15, 2> POQQtyNeeded;
  rt::Dec<15, 2> POQQtyOrdered;
  rt::Dec<15, 2> POQQtyPicked;
  rt::Dec<15, 2> POQQtyOnHand;
  rt::Dec<15, 2> POQQtyThisOrder;
  // ours: the job and budget line the line is charged to
  rt::FString<10> POQJobID;
  rt::FString<14> POQCostCode;
  rt::Dec<15, 2> POQVendorPrice;
  rt::FString<20> POQVendorCatalog;
};

extern rt::SharedQueue<MaterialRow> MaterialQueue;
extern rt::SharedQueue<BreakdownDisplayRow> BreakdownDisplayQueue;
extern rt::SharedQueue<OrderLineRow> OrderLineQueue;

// Rebuilds every queue of the breakdown for the job. Answers the read that
// failed (the queues then incomplete, the thread's error that read's),
// none when all were read.
[[nodiscard]] std::optional<db::ReadFailure> BuildJobItemBreakdown(std::string_view jobId);
// What the job's purchase-order lines charged to "Job" hold of one item.
struct OrderedItem {
  rt::Decimal ordered, received;  // received: received not invoiced + invoiced
};
// Every item on order for the job, by item id (the walk's reads noted as
// every read is, db/ReadFailure.h).
std::map<std::string, OrderedItem> OrderedOnJob(std::string_view jobId);
// Recounts Issued, Received and Not Received of every MaterialQueue row
// from OrderedOnJob.
void CountOrderedQuantities(std::string_view jobId);
// BreakdownDisplayQueue from BreakdownQueue and each row's expanded state.
void RebuildVisibleTree();
// Sets the tag of a MaterialQueue row (the buffer) with its icon.
void SetMaterialTag(MaterialRow& row, bool on);

// One purchase-order line to write.
struct OrderRequest {
  std::string jobId;
  std::int32_t vendorId = 0;
  std::string itemId, description, unit, costCode, catalog;
  std::string code1, code2;  // the item's two codes (orders from budget lines)
  rt::Decimal price;
  rt::Decimal quantity;
  // Set: what was on order of the item for the job when the caller read it.
  // Inside the orders' transaction `quantity` is lowered by what has been
  // ordered since (at another station), and a line left with nothing to
  // order is not written.
  std::optional<rt::Decimal> orderedWhenRead;
  rt::Decimal orderedMeanwhile;  // what was ordered since, taken off `quantity`
  bool stored = false;           // set when the line was written with its order
};
struct OrderRun {
  bool started = false;              // the transaction started (else nothing was written)
  bool committed = false;            // false: rolled back, nothing written
  std::vector<std::int32_t> vendors;  // one order per vendor, in order of creation
};
// Writes one new order per vendor with one line per request, in one
// transaction with the order numbers taken from SYSTEMS. A line's open
// amount is its extended amount, so the job's commitments count it from the
// start; an order's totals are those of its stored lines. Failures are reported as they happen, a
// transaction that cannot start too (a lost connection to the company's
// server as lost).
// `afterLine`, when given, runs inside the transaction after each stored line
// (with its POD:DetailID); when it answers false the error is shown with
// " Saving JCCost" and every order is rolled back.
using OrderLineHook = std::function<bool(const OrderRequest&, std::int32_t detailId)>;
// Item orders: taxed at the company's purchase tax rate, with the vendor's
// terms and the user's ordering text.
OrderRun WritePurchaseOrders(std::vector<OrderRequest>& lines, const OrderLineHook& afterLine = {});
// Orders from budget lines, the same run: untaxed, ordered by the user's
// first and last name, with the item's two codes on each line.
OrderRun WriteBudgetLinePurchaseOrders(std::vector<OrderRequest>& lines, const OrderLineHook& afterLine);
// Tells which lines' items had been ordered at another station since they
// were read (their `orderedMeanwhile`), once; nothing when none had.
void TellOrderedMeanwhile(const std::vector<OrderRequest>& lines);

// "Create Purchase Orders for Tagged Items": orders for the tagged items of
// the job that have a vendor and are not fully ordered yet, then the
// question whether to view them; answers the number of orders created.
int CreatePurchaseOrdersForTaggedItems(std::string_view jobId);

// The next purchase-order number of the company as digits, raised in
// SYSTEMS; blank when automatic numbering is off. Call it inside the
// transaction that writes the order (SYSTEMS among its files), so that two
// stations never take the same number. `failed` is set when SYSTEMS could
// not be read or written (the failure has been reported).
std::string TakeNextPurchaseOrderNumber(bool& failed);

}  // namespace tlyjc
