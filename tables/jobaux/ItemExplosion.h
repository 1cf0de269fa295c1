#pragma once
// Item explosion shared by the job item breakdown and the budget line's
// "Recalculate Budget from Price File": an item's bill of materials read
// from INASMBLY, each member priced from its preferred vendor, exploded into
// a tree of members and rolled up where an assembly has no price of its own.
//
//   auto aq = AssemblyQueue.lock();  auto bq = BreakdownQueue.lock();
//   if (LoadAssemblyQueue()) return failed();   // INASMBLY, priced; a read failed
//   AssemblyIndex index;                        // members of each assembly
//   BreakdownQueue.free();
//   ExplosionRun run{index};
//   run.explode(JCC.ItemID, /*parent*/ 0, /*level*/ 1, /*quantity*/ 1.0, nullptr);
//   run.finish();                              // tree order and roll-up
//
// Both queues are single instances shared by all threads: hold both locks
// across a whole build and read. Item ids keep all 25 characters.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/ReadFailure.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Queue.h"

namespace tlyjc {

// One bill-of-materials row with its member's price and preferred vendor.
struct AssemblyRow {
  rt::FString<25> AQItemID;        // the assembly
  rt::FString<25> AQMemberItemID;  // the member
  double AQQuantity = 0;           // members per one assembly
  rt::FString<10> AQUnitName;
  rt::Dec<15, 4> AQUnitPrice;      // preferred vendor's price, else the item's own cost
  std::uint8_t AQIsBundle = 0;     // the member is an assembly ("B")
  std::int32_t AQVendorID = 0;
  rt::FString<50> AQVendorName;
  rt::FString<20> AQVendorCatalog;
  // ours: the member's description (blank when the item is not on file)
  rt::FString<60> AQMemberDescription;
};

// One row of an explosion tree.
struct BreakdownRow {
  std::int32_t SQRecordID = 0;  // order of creation, 1, 2, ...
  rt::FString<60> SQDesc;
  std::uint8_t SQIsBundle = 0;
  std::uint8_t SQExpanded = 0;
  std::uint8_t SQLevel = 0;
  rt::Dec<15, 2> SQQuantity;
  rt::FString<8> SQUnitName;
  rt::Dec<15, 4> SQUnitPrice;
  rt::Dec<15, 2> SQExtendedPrice;
  rt::FString<25> SQLevelItem[5];  // SQLevel1Item .. SQLevel5Item: the row's path
  std::int32_t SQVendorID = 0;
  rt::FString<50> SQVendorName;
  rt::FString<20> SQVendorCatalog;
  // ours: the SQRecordID of the row's parent (0 for a top row)
  std::int32_t SQParentID = 0;
};

extern rt::SharedQueue<AssemblyRow> AssemblyQueue;
extern rt::SharedQueue<BreakdownRow> BreakdownQueue;

// An item master row as the explosion reads it; blank when not on file.
struct ItemInfo {
  bool found = false;
  rt::FString<60> description;
  rt::FString<1> type;
  rt::FString<8> unit;
  rt::Decimal cost;  // default purchase price
  bool isAssembly() const { return type == "B"; }
};
ItemInfo ReadItem(std::string_view itemId);

// The preferred vendor of an item: of its INVENDOR rows the one with the
// lowest priority, the first one met winning a tie; with `pricedOnly` only
// rows whose cost is not zero count.
struct PreferredVendor {
  bool found = false;
  std::int32_t vendorId = 0;
  rt::FString<50> vendorName;  // blank when the vendor is not in APVENDOR
  rt::FString<20> catalog;
  rt::FString<8> purchaseUnit;
  rt::Decimal cost;
};
PreferredVendor FindPreferredVendor(std::string_view itemId, bool pricedOnly = false);

// Empties AssemblyQueue and fills it from every INASMBLY row in file order,
// each member priced (4 places) from its preferred vendor, else from its own
// cost. Hold AssemblyQueue.lock(). Answers the read that failed (the queue
// then empty, the thread's error that read's), none when all were read.
[[nodiscard]] std::optional<db::ReadFailure> LoadAssemblyQueue();

// The members of each assembly: AssemblyQueue positions in queue order.
class AssemblyIndex {
 public:
  AssemblyIndex();  // from AssemblyQueue as it stands (hold its lock)
  const std::vector<std::size_t>& members(std::string_view itemId) const;

 private:
  std::unordered_map<std::string, std::vector<std::size_t>> members_;
};

// One explosion into BreakdownQueue (hold its lock; empty it first).
class ExplosionRun {
 public:
  // Called for every member that is not an assembly: the row added and the
  // unrounded quantity along its path.
  using LeafFn = std::function<void(const BreakdownRow& row, double quantity)>;

  explicit ExplosionRun(const AssemblyIndex& index, std::uint8_t expanded = 0) : index_(index), expanded_(expanded) {}

  // Adds a row of its own (a budget line) and answers its SQRecordID.
  std::int32_t addRow(BreakdownRow row);
  // Adds the members of `itemId` at `level` below `parentId` (0: none),
  // depth first, each with quantity `quantity` × its member quantity and
  // `path` (the parent's item ids) followed by its own id; assemblies below
  // level 5 are exploded further.
  void explode(std::string_view itemId, std::int32_t parentId, int level, double quantity,
               const std::vector<std::string>& path, const LeafFn& leaf);
  // Puts BreakdownQueue in tree order (every row followed by its members,
  // the members of a row by item id, rows of equal item in order of
  // creation; top rows by their level-1 item) and rolls up every assembly
  // row without a price of its own from its direct members, deepest first.
  void finish();
  int rows() const { return counter_; }

 private:
  const AssemblyIndex& index_;
  std::uint8_t expanded_;
  std::int32_t counter_ = 0;
  std::vector<BreakdownRow> rows_;
};

}  // namespace tlyjc
