#include "tables/jobaux/ItemExplosion.h"

#include <algorithm>
#include <map>

#include "data/tables/AllTables.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

rt::SharedQueue<AssemblyRow> AssemblyQueue;
rt::SharedQueue<BreakdownRow> BreakdownQueue;

ItemInfo ReadItem(std::string_view itemId) {
  ItemInfo info;
  const std::string id(rt::clipView(itemId));
  if (id.empty()) return info;
  Relate_INMASTERALIAS.Open();
  db::CLEAR(INMASTERALIAS);
  INM1.ItemID = id;
  if (Access_INMASTERALIAS.TryFetch(INM1_KEYITEMID) == db::Level::Benign) {
    info.found = true;
    info.description = INM1.Description;
    info.type = INM1.ItemType;
    info.unit = INM1.StockingUnit;
    info.cost = INM1.Cost;
  }
  Relate_INMASTERALIAS.Close();
  return info;
}

PreferredVendor FindPreferredVendor(std::string_view itemId, bool pricedOnly) {
  PreferredVendor best;
  const rt::FString<25> id(rt::clipView(itemId));
  if (rt::clipView(itemId).empty()) return best;
  Relate_INVENDOR.Open();
  int bound = 1000;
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
  Relate_INVENDOR.Close();
  if (best.found) {
    Relate_APVENDOR.Open();
    db::CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(best.vendorId);
    if (Access_APVENDOR.TryFetch(APV_KEYVENDORID) == db::Level::Benign) best.vendorName = APV.VendorName;
    Relate_APVENDOR.Close();
  }
  return best;
}

void LoadAssemblyQueue() {
  AssemblyQueue.free();
  // A member met on many rows is read and priced once.
  struct Member {
    ItemInfo item;
    PreferredVendor vendor;
  };
  std::unordered_map<std::string, Member> seen;
  Relate_INASMBLY.Open();
  Relate_INMASTERALIAS.Open();
  Relate_INVENDOR.Open();
  Relate_APVENDOR.Open();
  db::SET(INASMBLY);
  for (;;) {
    db::NEXT(INASMBLY);
    if (rt::ERRORCODE()) break;
    const std::string memberId(INA.ComponentID.clipped());
    auto it = seen.find(memberId);
    if (it == seen.end()) {
      // a member is priced as an item is: vendors quoting 0 do not count
      it = seen.emplace(memberId, Member{ReadItem(memberId), FindPreferredVendor(memberId, true)}).first;
    }
    const Member& m = it->second;
    AssemblyRow& r = AssemblyQueue.buffer();
    r = AssemblyRow{};
    r.AQItemID = INA.AssemblyID;
    r.AQMemberItemID = INA.ComponentID;
    r.AQQuantity = INA.Quantity;
    r.AQUnitName = INA.Unit;
    if (m.vendor.found) {
      r.AQUnitPrice = m.vendor.cost;
      r.AQVendorID = m.vendor.vendorId;
      r.AQVendorName = m.vendor.vendorName;
      r.AQVendorCatalog = m.vendor.catalog;
    } else {
      r.AQUnitPrice = m.item.cost;
    }
    r.AQIsBundle = m.item.isAssembly() ? 1 : 0;
    r.AQMemberDescription = m.item.description;
    AssemblyQueue.add();
  }
  Relate_APVENDOR.Close();
  Relate_INVENDOR.Close();
  Relate_INMASTERALIAS.Close();
  Relate_INASMBLY.Close();
}

AssemblyIndex::AssemblyIndex() {
  for (std::size_t i = 1; i <= AssemblyQueue.records(); ++i)
    members_[std::string(AssemblyQueue.at(i).AQItemID.clipped())].push_back(i);
}

const std::vector<std::size_t>& AssemblyIndex::members(std::string_view itemId) const {
  static const std::vector<std::size_t> none;
  auto it = members_.find(std::string(rt::clipView(itemId)));
  return it == members_.end() ? none : it->second;
}

std::int32_t ExplosionRun::addRow(BreakdownRow row) {
  row.SQRecordID = ++counter_;
  rows_.push_back(row);
  return row.SQRecordID;
}

void ExplosionRun::explode(std::string_view itemId, std::int32_t parentId, int level, double quantity,
                           const std::vector<std::string>& path, const LeafFn& leaf) {
  if (level > 5) return;
  for (std::size_t pos : index_.members(itemId)) {
    const AssemblyRow a = AssemblyQueue.at(pos);  // a copy: the queue does not move, the vector may
    const std::string member(a.AQMemberItemID.clipped());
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
    mine.resize(static_cast<std::size_t>(level - 1));
    mine.push_back(member);
    for (std::size_t i = 0; i < mine.size() && i < 5; ++i) r.SQLevelItem[i] = mine[i];
    r.SQVendorID = a.AQVendorID;
    r.SQVendorName = a.AQVendorName;
    r.SQVendorCatalog = a.AQVendorCatalog;
    r.SQParentID = parentId;
    const std::int32_t id = addRow(r);
    if (a.AQIsBundle) {
      if (level < 5) explode(member, id, level + 1, q, mine, leaf);
    } else if (leaf) {
      leaf(rows_.back(), q);
    }
  }
}

void ExplosionRun::finish() {
  // Children of each row, then a walk from the top rows in item order.
  std::map<std::int32_t, std::vector<std::size_t>> children;
  for (std::size_t i = 0; i < rows_.size(); ++i) children[rows_[i].SQParentID].push_back(i);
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
      r.SQExtendedPrice = total;
      r.SQUnitPrice = r.SQQuantity.isZero() ? rt::Decimal() : rt::Decimal::divide(total, r.SQQuantity.value(), 4);
    }
  BreakdownQueue.free();
  for (std::size_t i : order) {
    BreakdownQueue.buffer() = rows_[i];
    BreakdownQueue.add();
  }
}

}  // namespace tlyjc
