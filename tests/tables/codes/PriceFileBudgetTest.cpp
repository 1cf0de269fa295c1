// The budget from the item price file: an item's own priced vendor or cost,
// plus its first-level members, sub-assemblies rolled up from theirs.
#include <gtest/gtest.h>

#include "CodesFixture.h"
#include "tables/codes/BudgetLine.h"

namespace {

using namespace tlyjc;

// Builds small price files of items, vendor quotes and assembly members, then has
// RecalcFromPriceFile work out a budget line from them. The line lives only in the JCCOST buffer:
// SetUp gives it a quantity of 10, run() sets the item, and the unit cost and budget are read back
// from the same fields. Items must be stored before run() is called, because the prices come from
// the files.
class PriceFile : public codestest::CodesCompany {
 protected:
  void SetUp() override {
    CodesCompany::SetUp();
    for (db::File* f : std::initializer_list<db::File*>{&INMASTER, &INVENDOR, &INASMBLY, &APVENDOR, &JCCOST})
      db::OPEN(*f);
    db::CLEAR(JCCOST);
    JCC.CurrentUnitBudget = 10;
  }
  void TearDown() override {
    for (db::File* f : std::initializer_list<db::File*>{&INMASTER, &INVENDOR, &INASMBLY, &APVENDOR, &JCCOST})
      db::CLOSE(*f);
    CodesCompany::TearDown();
  }
  // Costs are given in cents, so 300 is stored as 3.00. Type "B" marks an assembly, whose members
  // are priced too.
  static void item(const std::string& id, const char* type, long long costCents) {
    db::CLEAR(INMASTER);
    INM.ItemID = id;
    INM.Description = "Item " + id;
    INM.ItemType = type;
    INM.Cost = rt::Decimal::fromRaw(costCents, 2);
    db::ADD(INMASTER);
  }
  static void vendor(const std::string& id, int vendorId, int priority, long long costCents) {
    db::CLEAR(INVENDOR);
    INV.ItemID = id;
    INV.VendorID = vendorId;
    INV.Priority = static_cast<std::uint8_t>(priority);
    INV.Cost = rt::Decimal::fromRaw(costCents, 2);
    db::ADD(INVENDOR);
  }
  static void member(const std::string& assembly, const std::string& component, double quantity) {
    Access_INASMBLY.PrimeRecord();
    INA.AssemblyID = assembly;
    INA.ComponentID = component;
    INA.Quantity = quantity;
    db::ADD(INASMBLY);
  }
  // ASM: 2 × A at 3.00, 1 × B (a sub-assembly without a price) of 4 × C at 0.50
  static void assembly(long long ownCents) {
    // The members come to 2 x 3.00 + 1 x (4 x 0.50) = 8.00, to which ASM's own price is added.
    item("ASM", "B", ownCents);
    item("A", "", 300);
    item("B", "B", 0);
    item("C", "", 50);
    member("ASM", "A", 2);
    member("ASM", "B", 1);
    member("B", "C", 4);
  }
  static bool run(const std::string& id) {
    JCC.ItemID = id;
    return RecalcFromPriceFile();
  }
};

// With a quantity of 10, a unit cost of 8.00 gives a budget of 80.
TEST_F(PriceFile, AnAssemblyAddsItsMembersToItsOwnPrice) {
  assembly(0);
  ASSERT_TRUE(run("ASM"));
  EXPECT_EQ(JCC.CurrentBudget.value(), rt::Decimal(80));
  EXPECT_EQ(JCC.UnitCost.value(), rt::Decimal(8));
  db::CLEAR(INMASTER);
  INM.ItemID = "ASM";
  db::GET(INMASTER, INM_KEYITEMID);
  INM.Cost = 1;
  db::PUT(INMASTER);
  ASSERT_TRUE(run("ASM"));
  EXPECT_EQ(JCC.CurrentBudget.value(), rt::Decimal(90));  // 1.00 + 8.00
}

// P's first-priority vendor quotes 0, so the second one's 4.50 is used ahead of P's own 7.00. K
// holds two of P and comes to 9.00.
TEST_F(PriceFile, VendorsQuotingZeroAreSkippedForTheItemAndItsMembers) {
  item("P", "", 700);
  vendor("P", 1, 1, 0);
  vendor("P", 2, 2, 450);
  ASSERT_TRUE(run("P"));
  EXPECT_EQ(JCC.UnitCost.value(), rt::Decimal::fromRaw(450, 2));
  item("Q", "", 700);  // no vendors: its own cost
  ASSERT_TRUE(run("Q"));
  EXPECT_EQ(JCC.UnitCost.value(), rt::Decimal(7));
  item("K", "B", 0);
  member("K", "P", 2);  // the member takes the 4.50 quote too, not the 0
  ASSERT_TRUE(run("K"));
  EXPECT_EQ(JCC.UnitCost.value(), rt::Decimal(9));
}

// L6 costs 1.00 but lies below the last level explored; if it were reached, the first result would
// be 64 rather than zero.
TEST_F(PriceFile, FiveLevelsRollUpFromTheDeepestAndStopThere) {
  item("L0", "B", 0);
  for (int level = 1; level <= 5; ++level) item("L" + std::to_string(level), "B", 0);
  item("L6", "", 100);
  for (int level = 0; level <= 5; ++level) member("L" + std::to_string(level), "L" + std::to_string(level + 1), 2);
  // level 5 is L5, an assembly that is not exploded: its own price (0) stands
  ASSERT_TRUE(run("L0"));
  EXPECT_TRUE(JCC.CurrentBudget.value().isZero());
  db::CLEAR(INMASTER);
  INM.ItemID = "L5";
  db::GET(INMASTER, INM_KEYITEMID);
  INM.Cost = 3;
  db::PUT(INMASTER);
  ASSERT_TRUE(run("L0"));
  // 2^5 of L5 at 3.00 rolled up through levels 4 to 1
  EXPECT_EQ(JCC.UnitCost.value(), rt::Decimal(96));
}

// "WIDGET-ASSEMBLY" is exactly 15 characters, so an id cut there would confuse the 1.00 item with
// the 10.00 one.
TEST_F(PriceFile, IdsSharingTheirFirstFifteenCharactersStayApart) {
  const std::string a = "WIDGET-ASSEMBLY-0001", b = "WIDGET-ASSEMBLY-0002";
  item("TOP", "B", 0);
  item(a, "", 100);
  item(b, "", 1000);
  member("TOP", a, 1);
  ASSERT_TRUE(run("TOP"));
  EXPECT_EQ(JCC.UnitCost.value(), rt::Decimal(1));
}

// The first two calls still have the quantity of 10, so the item alone causes the refusal; the
// last two have a priced item and fail on quantity. The budget of 55 survives all four.
TEST_F(PriceFile, WithoutAnItemOrAQuantityNothingChanges) {
  item("P", "", 700);
  JCC.CurrentBudget = 55;
  EXPECT_FALSE(run(""));
  EXPECT_FALSE(run("MISSING"));
  JCC.CurrentUnitBudget = 0;
  EXPECT_FALSE(run("P"));
  JCC.CurrentUnitBudget = -1;
  EXPECT_FALSE(run("P"));
  EXPECT_EQ(JCC.CurrentBudget.value(), rt::Decimal(55));
}

}  // namespace
