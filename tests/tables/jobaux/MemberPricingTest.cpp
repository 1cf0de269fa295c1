// Members of the bills of materials priced for the explosion: a small bill
// reads each member's rows, a large one reads the item and vendor files
// whole; both must price every member alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ItemFixture.h"
#include "tables/jobaux/ItemExplosion.h"

namespace {

using namespace jobaux_test;
using namespace tlyjc;

struct Expect {
  const char* member;
  const char* description;
  double price;
  int vendor;
  const char* vendorName;
  int bundle;
};

// One member per pricing rule.
const Expect kRules[] = {
    {"TWO-VENDORS", "Two vendors", 3.10, 2, "Best Lumber", 0},     // the lower priority number wins
    {"ZERO-FIRST", "Zero first", 4.25, 1, "Cobalt Supply", 0},     // a vendor quoting 0 does not count
    {"ONLY-ZERO", "Only zero", 1.75, 0, "", 0},                    // then the item's own cost
    {"NOT-ON-FILE", "", 0, 0, "", 0},                              // blank, never another row's values
    {"lower-case", "Lower case", 0.50, 0, "", 0},                  // ids match whatever their case
    {"TIE", "Tie", 6.00, 1, "Cobalt Supply", 0},                   // equal priority: the first row met
    {"SUB-ASM", "Sub assembly", 12.00, 0, "", 1},                  // an assembly member
    {"NO-VENDOR-NAME", "Vendor gone", 2.00, 9, "", 0},             // vendor not in APVENDOR
};

class MemberPricing : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    addVendor(1, "Cobalt Supply");
    addVendor(2, "Best Lumber");
    addItem("TWO-VENDORS", "Two vendors", "S", 9);
    addItemVendor("TWO-VENDORS", 1, 2, 3.95);
    addItemVendor("TWO-VENDORS", 2, 1, 3.10);
    addItem("ZERO-FIRST", "Zero first", "S", 9);
    addItemVendor("ZERO-FIRST", 2, 1, 0);
    addItemVendor("ZERO-FIRST", 1, 3, 4.25);
    addItem("ONLY-ZERO", "Only zero", "S", 1.75);
    addItemVendor("ONLY-ZERO", 1, 1, 0);
    addItem("LOWER-CASE", "Lower case", "S", 0.50);
    addItem("TIE", "Tie", "S", 9);
    addItemVendor("TIE", 1, 4, 6.00);
    addItemVendor("TIE", 2, 4, 7.00);
    addItem("SUB-ASM", "Sub assembly", "B", 12);
    addItem("NO-VENDOR-NAME", "Vendor gone", "S", 8);
    addItemVendor("NO-VENDOR-NAME", 9, 1, 2.00);
    for (const Expect& e : kRules) addMember("KIT", e.member, 1);
  }
  // Every member of the rules, as the queue prices it.
  static void check(const char* path) {
    auto lock = AssemblyQueue.lock();
    ASSERT_FALSE(LoadAssemblyQueue());
    for (const Expect& e : kRules) {
      const AssemblyRow* row = nullptr;
      for (std::size_t i = 1; i <= AssemblyQueue.records(); ++i)
        if (AssemblyQueue.at(i).AQMemberItemID.clip() == e.member) row = &AssemblyQueue.at(i);
      ASSERT_NE(row, nullptr) << path << " " << e.member;
      EXPECT_EQ(row->AQMemberDescription.clip(), e.description) << path << " " << e.member;
      EXPECT_EQ(row->AQUnitPrice.value(), rt::Decimal::fromDouble(e.price, 4)) << path << " " << e.member;
      EXPECT_EQ(row->AQVendorID, e.vendor) << path << " " << e.member;
      EXPECT_EQ(row->AQVendorName.clip(), e.vendorName) << path << " " << e.member;
      EXPECT_EQ(row->AQIsBundle, e.bundle) << path << " " << e.member;
    }
  }
};

TEST_F(MemberPricing, SmallAndLargeBillsPriceEveryMemberAlike) {
  check("member by member");
  // enough distinct members for the whole-file reads
  char id[32];
  for (int i = 1; i <= 220; ++i) {
    std::snprintf(id, sizeof id, "FILLER-%03d", i);
    addItem(id, "Filler", "S", 1);
    addMember("BIG", id, 2);
  }
  check("whole files");
  auto lock = AssemblyQueue.lock();
  ASSERT_FALSE(LoadAssemblyQueue());
  EXPECT_EQ(AssemblyQueue.records(), std::size(kRules) + 220);
}

}  // namespace
