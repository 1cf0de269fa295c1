/*
 * Loads the bill-of-materials rows into a shared queue with each member's price worked out, then
 * explodes one item into a tree of members in a second shared queue. LoadAssemblyQueue must run
 * first, since an AssemblyIndex records queue positions and an ExplosionRun reads rows through
 * that index. The run gathers its rows privately, and BreakdownQueue gets them only in finish,
 * which sorts them into tree order and totals assemblies without a price. Refilling AssemblyQueue
 * makes an existing index stale.
 */
#include "tables/jobaux/ItemExplosion.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/ReadFailure.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

rt::SharedQueue<AssemblyRow> AssemblyQueue;
rt::SharedQueue<BreakdownRow> BreakdownQueue;

// An empty id answers a blank ItemInfo without touching the file. The INM1 buffer is cleared
// before the key is set, and its fields are copied only after a successful fetch.
ItemInfo ReadItem(std::string_view itemId) {
  ItemInfo info;
  const std::string id(rt::clipView(itemId));
  if (id.empty()) return info;
  const db::ManagerScope files{Relate_INMASTERALIAS};
  db::CLEAR(INMASTERALIAS);
  INM1.ItemID = id;
  if (Access_INMASTERALIAS.TryFetch(INM1_KEYITEMID) == db::Level::Benign) {
    info.found = true;
    info.description = INM1.Description;
    info.type = INM1.ItemType;
    info.unit = INM1.StockingUnit;
    info.cost = INM1.Cost;
  }
  return info;
}

// Walks the item's rows from the first one with its id until the id changes or a read sets an
// error. Only a priority below the bound is taken, so with priorities 5, 2, 2 the second row is
// chosen, and a row of 1000 or more is not.
PreferredVendor FindPreferredVendor(std::string_view itemId, bool pricedOnly) {
  PreferredVendor best;
  const rt::FString<25> id(rt::clipView(itemId));
  if (rt::clipView(itemId).empty()) return best;
  int bound = 1000;
  {
    const db::ManagerScope files{Relate_INVENDOR};
    db::CLEAR(INVENDOR);
    INV.ItemID = id;
    db::SET(INV_KEYITEMID, INV_KEYITEMID);
    for (;;) {
      db::NEXT(INVENDOR);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(INV.ItemID.clipped(), id.clipped())) break;
      if (pricedOnly && INV.Cost.isZero()) continue;
      if (INV.Priority < bound) {
        bound = INV.Priority;
        best.found = true;
        best.vendorId = INV.VendorID;
        best.catalog = INV.VendorCatalog;
        best.purchaseUnit = INV.PurchaseUnit;
        best.cost = INV.Cost;
      }
    }
  }
  // The name is read only for the vendor finally chosen, not for each candidate met on the way. A
  // vendor that cannot be fetched keeps its id and cost but has a blank name.
  if (best.found) {
    const db::ManagerScope files{Relate_APVENDOR};
    db::CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(best.vendorId);
    if (Access_APVENDOR.TryFetch(APV_KEYVENDORID) == db::Level::Benign) best.vendorName = APV.VendorName;
  }
  return best;
}

namespace {

// A member of the bills, read and priced once however often it is met.
struct Member {
  std::string id;  // as the first bill row spells it
  ItemInfo item;
  PreferredVendor vendor;
  // Priority of the row held in vendor while the vendor file is read whole; it means something
  // only once vendor.found is set.
  int priority = 0;
};
// By the member's id in capitals: ids match whatever their case.
using Members = std::unordered_map<std::string, Member>;

// Prices many members at once: the item and vendor files read whole, one
// statement each, instead of three reads per member.
void PriceFromWholeFiles(Members& members) {
  // The numbers given to r.text and r.decimal are positions in this column list, so the two must
  // be changed together. A read that fails leaves members partly priced; LoadAssemblyQueue finds
  // the failure through its read mark and empties the queue.
  if (!db::eachKeyRow(INM1_KEYITEMID, {"ItemID", "Description", "ItemType", "StockingUnit", "Cost"}, {},
                 [&members](const db::ColumnRow& r) {
                   auto it = members.find(rt::UPPER(std::string(r.text(0))));
                   if (it == members.end() || it->second.item.found) return;
                   ItemInfo& i = it->second.item;
                   i.found = true;
                   i.description = r.text(1);
                   i.type = r.text(2);
                   i.unit = r.text(3);
                   i.cost = r.decimal(4);
                 }))
    return;
  // In key order, as a walk of an item's vendor rows meets them: the first
  // of equal priority wins; vendors quoting 0 do not count.
  if (!db::eachKeyRow(INV_KEYITEMID, {"ItemID", "VendorID", "Priority", "VendorCatalog", "PurchaseUnit", "Cost"}, {},
                 [&members](const db::ColumnRow& r) {
                   auto it = members.find(rt::UPPER(std::string(r.text(0))));
                   if (it == members.end()) return;
                   const rt::Decimal cost = r.decimal(5);
                   if (cost.isZero()) return;
                   Member& m = it->second;
                   const int priority = static_cast<int>(r.integer(2));
                   // An equal priority does not replace the row held, which is how the first one
                   // met wins.
                   if (m.vendor.found && priority >= m.priority) return;
                   m.priority = priority;
                   m.vendor.found = true;
                   m.vendor.vendorId = static_cast<std::int32_t>(r.integer(1));
                   m.vendor.catalog = r.text(3);
                   m.vendor.purchaseUnit = r.text(4);
                   m.vendor.cost = cost;
                 }))
    return;
  // Several members often share a vendor, so each vendor id is read once. A vendor with no row is
  // remembered as an empty name and is not looked up again.
  std::unordered_map<std::int32_t, std::string> names;
  for (auto& [key, m] : members) {
    if (!m.vendor.found) continue;
    auto name = names.find(m.vendor.vendorId);
    if (name == names.end()) {
      const auto rows = db::readColumns(APV_KEYVENDORID, {"VendorName"}, {{"VendorID", rt::Value(std::int64_t{m.vendor.vendorId})}});
      if (!rows) return;
      name = names.emplace(m.vendor.vendorId, rows->empty() ? std::string() : (*rows)[0][0].toText()).first;
    }
    m.vendor.vendorName = name->second;
  }
}

// From this many distinct members on, reading the item and vendor files
// whole is cheaper than reading each member's rows.
constexpr std::size_t kWholeFilesFrom = 200;

}  // namespace

// Works in three passes: copy the bills, price each distinct member, then build the queue rows in
// the order the bills were read. Copying first lets INASMBLY be released before the pricing reads
// begin.
std::optional<db::ReadFailure> LoadAssemblyQueue() {
  // Every read of the load, the walk of the bills and each member's price:
  // members priced from rows that could not be read would be priced wrong.
  const db::ReadMark reads = db::readMark();
  AssemblyQueue.free();
  struct BillRow {
    rt::FString<25> assembly, member;
    double quantity;
    rt::FString<10> unit;
    Member* priced = nullptr;
  };
  std::vector<BillRow> bill;
  {
    const db::ManagerScope files{Relate_INASMBLY};
    db::SET(INASMBLY);
    for (;;) {
      db::NEXT(INASMBLY);
      // This ends the walk at the end of the file and on a failed read alike; the check against
      // the read mark at the end tells the two apart.
      if (rt::ERRORCODE()) break;
      bill.push_back({INA.AssemblyID, INA.ComponentID, INA.Quantity, INA.Unit});
    }
  }
  Members members;
  members.reserve(bill.size());
  for (auto& b : bill) {
    const std::string id(b.member.clipped());
    auto it = members.try_emplace(rt::UPPER(id)).first;
    if (it->second.id.empty()) it->second.id = id;
    // The pointer stays good while more members are added, because an unordered_map does not move
    // its elements even when it rehashes. Erasing a member before the queue is built would break
    // it.
    b.priced = &it->second;
  }
  // The count is of distinct ids, not bill rows: 500 rows naming 150 members are still priced one
  // member at a time.
  if (members.size() >= kWholeFilesFrom) {
    PriceFromWholeFiles(members);
  } else {
    const db::ManagerScope files{Relate_INMASTERALIAS, Relate_INVENDOR, Relate_APVENDOR};
    // a member is priced as an item is: vendors quoting 0 do not count
    for (auto& [key, m] : members) {
      m.item = ReadItem(m.id);
      m.vendor = FindPreferredVendor(m.id, true);
    }
  }
  for (const auto& b : bill) {
    const Member& m = *b.priced;
    AssemblyRow& r = AssemblyQueue.buffer();
    r = AssemblyRow{};
    r.AQItemID = b.assembly;
    r.AQMemberItemID = b.member;
    r.AQQuantity = b.quantity;
    r.AQUnitName = b.unit;
    if (m.vendor.found) {
      r.AQUnitPrice = m.vendor.cost;
      r.AQVendorID = m.vendor.vendorId;
      r.AQVendorName = m.vendor.vendorName;
      r.AQVendorCatalog = m.vendor.catalog;
    } else {
      // Without a vendor the price is the item's own cost, which is zero when the item was not
      // found. For an assembly that zero is what lets finish total its members instead.
      r.AQUnitPrice = m.item.cost;
    }
    r.AQIsBundle = m.item.isAssembly() ? 1 : 0;
    r.AQMemberDescription = m.item.description;
    AssemblyQueue.add();
  }
  std::optional<db::ReadFailure> failed = db::readFailureSince(reads);
  if (failed) {
    // Rows built from incomplete prices are dropped, and the error is put back last so that the
    // caller sees the failed read's error, not one left by later calls.
    AssemblyQueue.free();
    rt::restoreError(failed->error);
  }
  return failed;
}

// Queue positions count from 1, unlike vector indexes, and are stored as they are for use with
// AssemblyQueue.at.
AssemblyIndex::AssemblyIndex() {
  for (std::size_t i = 1; i <= AssemblyQueue.records(); ++i)
    members_[std::string(AssemblyQueue.at(i).AQItemID.clipped())].push_back(i);
}

const std::vector<std::size_t>& AssemblyIndex::members(std::string_view itemId) const {
  // An item without members gets a reference to this shared empty vector, so the caller can loop
  // without a check and the reference stays valid.
  static const std::vector<std::size_t> none;
  auto it = members_.find(std::string(rt::clipView(itemId)));
  return it == members_.end() ? none : it->second;
}

// Ids start at 1, which leaves 0 free to mean "no parent". The row with id n is at rows_[n - 1].
std::int32_t ExplosionRun::addRow(BreakdownRow row) {
  row.SQRecordID = ++counter_;
  rows_.push_back(row);
  return row.SQRecordID;
}

// Level must be at least 1, as the path is cut to level - 1 entries. The stop after level 5 also
// ends the recursion when an assembly contains itself, directly or through others.
void ExplosionRun::explode(std::string_view itemId, std::int32_t parentId, int level, double quantity,
                           const std::vector<std::string>& path, const LeafFn& leaf) {
  if (level > 5) return;
  for (std::size_t pos : index_.members(itemId)) {
    const AssemblyRow a = AssemblyQueue.at(pos);  // a copy: the queue does not move, the vector may
    const std::string member(a.AQMemberItemID.clipped());
    // The full double is passed down and to leaf, while the row keeps two places: 0.5 of an
    // assembly needing 0.125 each passes on 0.0625. The row's extended price uses the row's own
    // quantity.
    const double q = quantity * a.AQQuantity;
    BreakdownRow r;
    r.SQDesc = "(" + member + ") " + a.AQMemberDescription.clip();
    r.SQIsBundle = a.AQIsBundle;
    r.SQExpanded = expanded_;
    r.SQLevel = static_cast<std::uint8_t>(level);
    r.SQQuantity = q;
    r.SQUnitName = a.AQUnitName;
    r.SQUnitPrice = a.AQUnitPrice;
    r.SQExtendedPrice = r.SQUnitPrice.value() * r.SQQuantity.value();
    std::vector<std::string> mine = path;
    // Cuts or pads the path so that the member's own id lands in the slot of its level: at level 3
    // two ids are kept and the member goes to SQLevelItem[2].
    mine.resize(static_cast<std::size_t>(level - 1));
    mine.push_back(member);
    for (std::size_t i = 0; i < mine.size() && i < 5; ++i) r.SQLevelItem[i] = mine[i];
    r.SQVendorID = a.AQVendorID;
    r.SQVendorName = a.AQVendorName;
    r.SQVendorCatalog = a.AQVendorCatalog;
    r.SQParentID = parentId;
    const std::int32_t id = addRow(r);
    if (a.AQIsBundle) {
      // An assembly met at level 5 keeps its row but is not opened, and leaf is not called for it.
      if (level < 5) explode(member, id, level + 1, q, mine, leaf);
    } else if (leaf) {
      // The last row is this member's, since nothing was added after it. The reference holds only
      // until the next row is added, when the vector may move.
      leaf(rows_.back(), q);
    }
  }
}

void ExplosionRun::finish() {
  // Children of each row, then a walk from the top rows in item order.
  std::map<std::int32_t, std::vector<std::size_t>> children;
  for (std::size_t i = 0; i < rows_.size(); ++i) children[rows_[i].SQParentID].push_back(i);
  // The id a row is sorted by is the one at its own level. A row with a level outside 1 to 5 gives
  // an empty text and sorts first among its siblings.
  auto itemOf = [this](std::size_t i) {
    const BreakdownRow& r = rows_[i];
    return r.SQLevel >= 1 && r.SQLevel <= 5 ? r.SQLevelItem[r.SQLevel - 1].clip() : std::string();
  };
  for (auto& [parent, kids] : children)
    std::stable_sort(kids.begin(), kids.end(), [&](std::size_t a, std::size_t b) { return itemOf(a) < itemOf(b); });
  std::vector<std::size_t> order;
  order.reserve(rows_.size());
  std::vector<std::size_t> stack;
  auto pushKids = [&](std::int32_t parent) {
    auto it = children.find(parent);
    if (it == children.end()) return;
    // Pushed in reverse so that the first child is popped first. With top rows A and B, and C
    // under A, the order becomes A, C, B. A row whose parents do not lead back to 0 is never
    // reached and stays out of the queue.
    for (auto k = it->second.rbegin(); k != it->second.rend(); ++k) stack.push_back(*k);
  };
  pushKids(0);
  while (!stack.empty()) {
    const std::size_t i = stack.back();
    stack.pop_back();
    order.push_back(i);
    pushKids(rows_[i].SQRecordID);
  }
  // Roll-up, deepest first: an assembly without a price of its own shows
  // the total of its direct members.
  for (int level = 4; level >= 1; --level)
    for (auto& r : rows_) {
      if (r.SQLevel != level || !r.SQIsBundle || !r.SQUnitPrice.isZero()) continue;
      rt::Decimal total;
      auto it = children.find(r.SQRecordID);
      if (it != children.end())
        for (std::size_t k : it->second) total += rows_[k].SQExtendedPrice.value();
      // The members' extended prices already include this row's quantity, so the total is not
      // multiplied again. For quantity 2 and members of 10.00 and 5.00, the extended price is
      // 15.00 and the unit price 7.5000.
      r.SQExtendedPrice = total;
      // A quantity of zero would divide by zero, so the unit price is left at zero.
      r.SQUnitPrice = r.SQQuantity.isZero() ? rt::Decimal() : rt::Decimal::divide(total, r.SQQuantity.value(), 4);
    }
  BreakdownQueue.free();
  for (std::size_t i : order) {
    BreakdownQueue.buffer() = rows_[i];
    BreakdownQueue.add();
  }
}

}  // namespace tlyjc
