// The item breakdown of a job: explosion, required items, roll-up, ordered
// quantities, and the window's tree and item list.
#include <gtest/gtest.h>

#include "ItemFixture.h"
#include "db/ErrorClass.h"
#include "db/ReadFailure.h"
#include "rt/Strings.h"
#include "tables/jobaux/JobItems.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "support/FailingReads.h"

// Builds item breakdowns of a job from small sets of items, assembly members and job lines, and
// checks the resulting rows directly or through the browse window. A test stores its records
// first, since BuildJobItemBreakdown reads them to fill two shared queues: BreakdownQueue with the
// tree and MaterialQueue with the items to be bought. BreakdownDisplayQueue holds the part of the
// tree that is expanded. Window tests write their whole script first, create the driver over it,
// and then start the browse, whose results are checked inside the script's callbacks or after it
// returns.
extern "C" void BROWSEJOBITEMS();

namespace {

using namespace jobaux_test;
using namespace tlyjc;

// Each test starts with vendors 1 and 2 on file and job J100 open, so the names and ids expected
// below come from this setup unless a test adds its own.
class ItemBreakdown : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    addVendor(1, "Cobalt Supply");
    addVendor(2, "Best Lumber");
    openJob("J100", "Harbor Bridge");
  }
  // A job line needing 10 bolts, with order PO-77 from vendor 1 (issued
  // 11/02/26) holding the job's order lines: 10 bolts (3 on a packing slip,
  // 4 invoiced) and 50 nails.
  static void boltsOnOrder() {
    addItem("BOLT", "Bolt", "S", 1);
    addLine("J100", "07-100", "BOLT", 10, 0, "Anchoring");
    Relate_POMASTER.Open();
    Access_POMASTER.PrimeRecord();
    POM.PONumber = "PO-77";
    POM.VendorID = 1;
    POM.IssueDate = rt::dateFromParts(2026, 11, 2);
    ASSERT_EQ(Access_POMASTER.Insert(), db::Level::Benign);
    // The order's id is kept here because the order lines are added afterwards and have to be
    // pointed at it.
    const auto poid = POM.POID;
    Relate_POMASTER.Close();
    addPoLine("J100", "BOLT", 10, 3, 4);
    addPoLine("J100", "NAIL", 50, 0, 0);
    Relate_PODETAIL.Open();
    // Walks the whole order line file from its start and moves every line to PO-77. Lines that a
    // test stored before calling this helper would be moved as well.
    db::SET(PODETAIL);
    for (db::NEXT(PODETAIL); !rt::ERRORCODE(); db::NEXT(PODETAIL)) {
      POD.POID = poid;
      db::PUT(PODETAIL);
    }
    // The loop ends on the error code NEXT sets at the end of the file; clearing it keeps later
    // error checks from taking it for a failure.
    rt::clearError();
    Relate_PODETAIL.Close();
  }
  // Copies the rows while the queue is locked, so that a test can use them after the lock is
  // released. Queue positions start at 1 and the vector at 0: the queue's first row is rows[0].
  static std::vector<BreakdownRow> tree() {
    auto lock = BreakdownQueue.lock();
    std::vector<BreakdownRow> out;
    for (std::size_t i = 1; i <= BreakdownQueue.records(); ++i) out.push_back(BreakdownQueue.at(i));
    return out;
  }
  // Finds the required item by its id with trailing blanks removed, or gives nullptr when the item
  // is not required. The pointer leads into the queue itself and no lock is taken here, so the
  // caller locks MaterialQueue first and holds the lock while it uses the row.
  static const MaterialRow* material(const std::string& id) {
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i)
      if (MaterialQueue.at(i).MQItemID.clip() == id) return &MaterialQueue.at(i);
    return nullptr;
  }
  // Gives the tree's text as displayed: members under a collapsed row are absent here although
  // tree() still returns them.
  static std::vector<std::string> visible() {
    auto lock = BreakdownDisplayQueue.lock();
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= BreakdownDisplayQueue.records(); ++i) out.push_back(BreakdownDisplayQueue.at(i).DQDescription.clip());
    return out;
  }
};

// The line needs 10 frames, each with 2 panels of 3 screws: 10 x 2 = 20 panels and 20 x 3 = 60
// screws. The frame and the panel have members, so the screw alone is required.
TEST_F(ItemBreakdown, QuantitiesMultiplyAlongThePathAndLeavesAreRequired) {
  addItem("FRAME", "Wall frame", "B");
  addItem("PANEL", "Panel", "B");
  addItem("SCREW", "Screw", "S", 0.10);
  addMember("FRAME", "PANEL", 2);
  addMember("PANEL", "SCREW", 3);
  addLine("J100", "01-100", "FRAME", 10, 0, "Framing");
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  const auto rows = tree();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].SQDesc.clip(), "Cost Code 01-100M - Framing");
  EXPECT_EQ(rows[1].SQDesc.clip(), "(PANEL) Panel");
  EXPECT_EQ(rows[1].SQLevel, 2);
  EXPECT_EQ(rows[1].SQQuantity.value().toString(), "20.00");
  EXPECT_EQ(rows[2].SQQuantity.value().toString(), "60.00");
  // The path is indexed from 0 while levels count from 1, so a level 3 row has its own item at
  // index 2.
  EXPECT_EQ(rows[2].SQLevelItem[2].clip(), "SCREW");
  auto lock = MaterialQueue.lock();
  ASSERT_EQ(MaterialQueue.records(), 1u);
  const MaterialRow* screw = material("SCREW");
  ASSERT_TRUE(screw);
  EXPECT_EQ(screw->MQQuantity.value().toString(), "60.00");
  EXPECT_EQ(screw->MQCostCode.clip(), "01-100M");
  // No vendor is linked to the screw, so the price falls back to the 0.10 on the item itself.
  EXPECT_EQ(screw->MQVendorString.clip(), "Default Purchase Price");
  EXPECT_EQ(screw->MQVendorPrice.value().toString(), "0.10");
  EXPECT_EQ(screw->MQItemString.clip(), "Item (SCREW) Screw");
}

TEST_F(ItemBreakdown, FiveLevelsAndALevelFiveAssemblyIsShownButNotExpandedOrRequired) {
  const char* ids[] = {"L1", "L2", "L3", "L4", "L5", "L6"};
  for (const char* id : ids) addItem(id, std::string("Level ") + id, "B");
  // Five links chain six items, so L5 does have a member, L6, that the depth limit leaves out.
  for (int i = 0; i < 5; ++i) addMember(ids[i], ids[i + 1], 1);
  addLine("J100", "02-200", "L1", 1, 0);
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  const auto rows = tree();
  ASSERT_EQ(rows.size(), 5u);  // the line and members at levels 2 to 5
  EXPECT_EQ(rows.back().SQLevel, 5);
  EXPECT_EQ(rows.back().SQDesc.clip(), "(L5) Level L5");
  EXPECT_EQ(rows.back().SQIsBundle, 1);
  auto lock = MaterialQueue.lock();
  // L5 is the deepest row but still an assembly, so it does not count as a leaf, and L6 is not
  // reached. The job therefore requires nothing.
  EXPECT_EQ(MaterialQueue.records(), 0u);
  const auto shown = visible();
  ASSERT_EQ(shown.size(), 1u);  // everything starts collapsed under the line
  EXPECT_EQ(shown[0], "+  Cost Code 02-200M - Line");
}

TEST_F(ItemBreakdown, AnItemNeededTwiceIsListedOnceWithTheFirstLinesMaskAndLinesWithOneItemStayApart) {
  addItem("KIT", "Kit", "B");
  addItem("BOLT", "Bolt", "S", 1);
  addItem("NUT", "Nut", "S", 0.5);
  addMember("KIT", "BOLT", 4);
  addMember("KIT", "NUT", 4);
  addLine("J100", "03-100", "KIT", 2, 0, "First");
  addLine("J100", "03-200", "KIT", 3, 0, "Second");
  addLine("J100", "03-300", "BOLT", 5, 0, "Loose bolts");
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  {
    auto lock = MaterialQueue.lock();
    ASSERT_EQ(MaterialQueue.records(), 2u);
    EXPECT_EQ(material("BOLT")->MQQuantity.value().toString(), "25.00");  // 8 + 12 + 5
    // The total for bolts comes from three job lines, but the row has room for one cost code and
    // keeps 03-100M, although the loose bolts line stands first in the tree.
    EXPECT_EQ(material("BOLT")->MQCostCode.clip(), "03-100M");
    EXPECT_EQ(material("NUT")->MQQuantity.value().toString(), "20.00");
  }
  // Each line's members follow that line, not the other line with the same item.
  const auto rows = tree();
  std::vector<std::string> order;
  for (const auto& r : rows) order.push_back(r.SQDesc.clip());
  // The BOLT line comes ahead of both KIT lines in spite of its higher cost code. Both KIT lines
  // hold the same item, so members attached by item id alone could end up under the wrong one.
  EXPECT_EQ(order, (std::vector<std::string>{"Cost Code 03-300M - Loose bolts", "Cost Code 03-100M - First", "(BOLT) Bolt",
                                             "(NUT) Nut", "Cost Code 03-200M - Second", "(BOLT) Bolt", "(NUT) Nut"}));
  // Roll-up: each kit line counts its own members only.
  EXPECT_EQ(rows[1].SQExtendedPrice.value().toString(), "12.00");  // 8 x 1.00 + 8 x 0.50
  // The second line needs 3 kits: 12 bolts at 1.00 and 12 nuts at 0.50 make 18.00, and 18.00 / 3
  // gives the unit price of 6.0000 checked next.
  EXPECT_EQ(rows[4].SQExtendedPrice.value().toString(), "18.00");
  EXPECT_EQ(rows[4].SQUnitPrice.value().toString(), "6.0000");
}

// An assembly without a price costs the sum of its members, while one with a price keeps it. SUB
// becomes 4 x 0.50 = 2.00; PRICED stays at 7.00 although its members come to 10 x 0.50 = 5.00.
TEST_F(ItemBreakdown, RollUpKeepsOwnPricesAndSumsUnpricedAssemblies) {
  addItem("ASM", "Assembly", "B");
  addItem("SUB", "Sub", "B");
  addItem("PRICED", "Priced sub", "B", 7);
  addItem("A", "A", "S", 3);
  addItem("C", "C", "S", 0.5);
  addMember("ASM", "A", 2);
  addMember("ASM", "SUB", 1);
  addMember("ASM", "PRICED", 1);
  addMember("SUB", "C", 4);
  addMember("PRICED", "C", 10);
  addLine("J100", "04-100", "ASM", 1, 0);
  addLine("J100", "04-200", "ASM", 1, 500);
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  const auto rows = tree();
  // Both job lines hold ASM, so their member rows read alike. Counting the level 1 rows passed so
  // far tells which line a row belongs to, with line counted from 1. Without a match a blank row
  // comes back and the value comparison fails.
  auto find = [&](int line, const std::string& desc) {
    int seen = 0;
    for (const auto& r : rows) {
      if (r.SQLevel == 1) ++seen;
      if (seen == line && r.SQDesc.clip() == desc) return r;
    }
    return BreakdownRow{};
  };
  EXPECT_EQ(find(1, "(SUB) Sub").SQExtendedPrice.value().toString(), "2.00");
  EXPECT_EQ(find(1, "(PRICED) Priced sub").SQUnitPrice.value().toString(), "7.0000");
  EXPECT_EQ(find(1, "(PRICED) Priced sub").SQExtendedPrice.value().toString(), "7.00");
  EXPECT_EQ(find(1, "Cost Code 04-100M - Line").SQExtendedPrice.value().toString(), "15.00");  // 6 + 2 + 7
  // A line with a budget of its own keeps it.
  EXPECT_EQ(find(2, "Cost Code 04-200M - Line").SQExtendedPrice.value().toString(), "500.00");
}

TEST_F(ItemBreakdown, PreferredVendorAndOrderedQuantitiesFromJobLinesOnly) {
  addItem("PIPE", "Pipe", "S", 2, "FT");
  addItemVendor("PIPE", 2, 5, 1.50, "BOX", "B-77");
  addItemVendor("PIPE", 1, 3, 1.25, "LEN", "C-12");
  addVendor(3, "Pipe Works");
  addItemVendor("PIPE", 3, 3, 1.00, "BOX", "B-78");  // same priority later: the first wins
  addLine("J100", "05-100", "PIPE", 10, 0);
  addPoLine("J100", "PIPE", 5, 0, 0);
  addPoLine("J100", "PIPE", 7, 1, 3);
  // Neither this inventory line nor the J200 line below may count towards J100; either one would
  // raise the ordered quantity above 12.
  addPoLine("J100", "PIPE", 9, 9, 0, "Inventory");
  addPoLine("J200", "PIPE", 4, 0, 0);
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  auto lock = MaterialQueue.lock();
  const MaterialRow* pipe = material("PIPE");
  ASSERT_TRUE(pipe);
  EXPECT_EQ(pipe->MQVendorID, 1);
  EXPECT_EQ(pipe->MQVendorString.clip(), "Vendor (1) Cobalt Supply");
  EXPECT_EQ(pipe->MQVendorPrice.value().toString(), "1.25");
  EXPECT_EQ(pipe->MQUnit.clip(), "LEN");
  EXPECT_EQ(pipe->MQVendorCatalog.clip(), "C-12");
  // Ordered is 5 + 7 = 12. Reconciled adds packing slip and invoiced quantities, 1 + 3 = 4, and
  // the remaining 12 - 4 = 8 is backordered.
  EXPECT_EQ(pipe->MQPOQuantity.value().toString(), "12.00");
  EXPECT_EQ(pipe->MQReconciled.value().toString(), "4.00");
  EXPECT_EQ(pipe->MQBackordered.value().toString(), "8.00");
}

// A member that is not on file still gets a tree row and a required row under its id, but the
// description stays empty instead of repeating that of the item read before it.
TEST_F(ItemBreakdown, MissingItemGivesABlankRowNotTheLastOneRead) {
  addItem("KIT", "Kit", "B");
  addItem("REAL", "Real member", "S", 1);
  addMember("KIT", "REAL", 1);
  addMember("KIT", "GHOST", 2);
  addLine("J100", "06-100", "KIT", 1, 0);
  addLine("J100", "06-200", "NOWHERE", 1, 0);  // no members, not on file: nothing required
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  const auto rows = tree();
  // The flag makes the test fail if no GHOST row exists, since the loop would then check nothing.
  bool sawGhost = false;
  for (const auto& r : rows)
    if (r.SQLevelItem[1].clip() == "GHOST") {
      sawGhost = true;
      EXPECT_EQ(r.SQDesc.clip(), "(GHOST)");
    }
  EXPECT_TRUE(sawGhost);
  auto lock = MaterialQueue.lock();
  const MaterialRow* ghost = material("GHOST");
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->MQDescription.clip(), "");
  EXPECT_EQ(ghost->MQVendorString.clip(), "No Vendor Information Found");
  EXPECT_FALSE(material("NOWHERE"));
}

TEST_F(ItemBreakdown, WindowExpandsContractsTagsAndSortsByHeader) {
  addItem("KIT", "Kit", "B");
  addItem("BOLT", "Bolt", "S", 1);
  addItem("ANCHOR", "Anchor", "S", 2);
  addMember("KIT", "BOLT", 4);
  addMember("KIT", "ANCHOR", 1);
  addLine("J100", "07-100", "KIT", 2, 0, "Anchoring");
  ui::Script s;
  s.window("Item Breakdown for Job (J100) Harbor Bridge")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?LIST1")->source->rowCount(), 1);
        // The item list opens with BOLT first, whereas the expanded tree below puts ANCHOR first,
        // so a row number from one list does not fit the other.
        EXPECT_EQ(w.control("?BILLOFMATERIALSLIST")->source->cell(1, 2), "BOLT");
      })
      .expect("?MQITEMSTRING", "Item (BOLT) Bolt")
      .key(ui::Key::Space, "?LIST1")
      .call([](ui::Window& w) {
        const ui::ListSource* t = w.control("?LIST1")->source;
        ASSERT_EQ(t->rowCount(), 3);
        EXPECT_EQ(t->cell(1, 1), "-   Cost Code 07-100M - Anchoring");
        EXPECT_EQ(t->cell(2, 1), "        (ANCHOR) Anchor");
      })
      .key(ui::Key::PadMinus, "?LIST1")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST1")->source->rowCount(), 1); })
      .mouse("?LIST1", ui::Event::AlertKey, ui::Key::MouseRight)
      .popup(2)  // Expand All
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST1")->source->rowCount(), 3); })
      .header("?BILLOFMATERIALSLIST", 2)
      .call([](ui::Window& w) {
        const ui::Control* l = w.control("?BILLOFMATERIALSLIST");
        // Cells are addressed by column from 1 but the columns array from 0, so columns[1] is the
        // header of column 2. The [+] marks ascending order.
        EXPECT_EQ(l->columns[1].header, "Item ID[+]");
        EXPECT_EQ(l->source->cell(1, 2), "ANCHOR");
        // The highlight follows the item and not the position: sorting moves BOLT from row 1 to
        // row 2, and the selection moves with it.
        EXPECT_EQ(l->selected, 2);  // BOLT stays highlighted
      })
      .header("?BILLOFMATERIALSLIST", 2)
      .call([](ui::Window& w) {
        const ui::Control* l = w.control("?BILLOFMATERIALSLIST");
        // A second click on the same header reverses the order, shown by [-].
        EXPECT_EQ(l->columns[1].header, "Item ID[-]");
        EXPECT_EQ(l->source->cell(1, 2), "BOLT");
      })
      .header("?BILLOFMATERIALSLIST", 4)
      .call([](ui::Window& w) {
        const ui::Control* l = w.control("?BILLOFMATERIALSLIST");
        // Sorting by another column takes the marker off this one, so one header at a time shows
        // the order.
        EXPECT_EQ(l->columns[1].header, "Item ID");
        EXPECT_EQ(l->columns[3].header, "Qty Needed[+]");
      })
      .doubleClick("?BILLOFMATERIALSLIST", 1)
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BILLOFMATERIALSLIST")->source->style(1, 1).icon, 2); })
      .press("?UNTAGALL")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BILLOFMATERIALSLIST")->source->style(1, 1).icon, 1); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJOBITEMS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

TEST_F(ItemBreakdown, AJobWithoutLinesGivesEmptyListsAndViewDoesNothing) {
  ui::Script s;
  // With no row to act on, View Item opens no window: the script goes straight on to Create POs,
  // which answers that nothing is tagged.
  s.window("Item Breakdown for Job (J100) Harbor Bridge").press("?VIEWITEM").press("?CREATEPOS");
  s.answer(1, "No items have been tagged").press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJOBITEMS);
  EXPECT_TRUE(d.ok()) << d.report();
}

// View Item opens the item's purchase-order lines of the job: the order's
// number, issue date and vendor, and what is ordered, on a packing slip,
// invoiced and not yet received.
TEST_F(ItemBreakdown, ViewItemListsTheJobsPurchaseOrderLinesOfTheItem) {
  boltsOnOrder();  // the nails are another item: not listed
  std::vector<std::string> shown;
  ui::Script s;
  s.window("Item Breakdown for Job (J100) Harbor Bridge")
      .choose("?BILLOFMATERIALSLIST", 1)
      .press("?VIEWITEM")
      .window("Detail for Item (BOLT) Bolt")
      .call([&](ui::Window& w) {
        const ui::ListSource* l = w.control("?LIST")->source;
        // Joins the eight columns of each row with bars, so that one comparison covers both the
        // number of rows and their contents.
        for (int r = 1; r <= l->rowCount(); ++r) {
          std::string row;
          for (int c = 1; c <= 8; ++c) row += (c > 1 ? "|" : "") + rt::CLIP(l->cell(r, c));
          shown.push_back(row);
        }
      })
      .press("?CLOSE")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJOBITEMS);
  EXPECT_TRUE(d.ok()) << d.report();
  // 10 ordered, 3 on a packing slip, 4 invoiced: 3 not yet received.
  EXPECT_EQ(shown, (std::vector<std::string>{"PO-77|11/02/26|1|Cobalt Supply|10.00|3.00|4.00|3.00"}));
}

// The order lines, their orders and vendors that cannot be read are not
// listed as no lines or as blank ones: the item's detail lists nothing and
// tells the failure once.
TEST_F(ItemBreakdown, OrderLinesThatCannotBeReadListNothingAndAreTold) {
  // The records are stored once and shared by the three rounds, which damage one table each.
  boltsOnOrder();
  // The table damaged, and as the message names it.
  for (const auto& [table, named] : {std::pair{"PODETAIL", "PODetail"}, {"POMASTER", "POMaster"}, {"APVENDOR", "APVendor"}}) {
    SCOPED_TRACE(table);
    const std::string name = table;
    db::ERRORCLASS::recorded(true);
    // Starts at -1 so that a later 0 proves the detail window opened and its list was counted. The
    // fault is set just before View Item, after the breakdown has been read, and lifted once the
    // detail window is up.
    int rows = -1;
    ui::Script s;
    s.window("Item Breakdown for Job (J100) Harbor Bridge")
        .choose("?BILLOFMATERIALSLIST", 1)
        .call([&](ui::Window&) { db::failReads(name, {.stays = true}); })
        .press("?VIEWITEM")
        .window("Detail for Item (BOLT) Bolt")
        .call([&](ui::Window& w) {
          db::clearReadFaults();
          rows = w.control("?LIST")->source->rowCount();
        })
        .press("?CLOSE")
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJOBITEMS);
    // Clears the fault again in case the script stopped before its own clearing step; otherwise it
    // would carry over into the next round.
    db::clearReadFaults();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(rows, 0);
    // Comparing the whole list of messages checks both that the damaged table is named and that
    // the failure is told once.
    EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading(named)});
  }
}

}  // namespace
