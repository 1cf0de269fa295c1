// Purchase orders made from the tagged items of a job, and the order-line windows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "ItemFixture.h"
#include "data/DemoCompany.h"
#include "db/ErrorClass.h"
#include "support/FailingReads.h"
#include "support/ServerCompany.h"
#include "tables/jobaux/JobItems.h"
#include "ui/HeadlessDriver.h"

extern "C" void BROWSEJOBITEMSGENERATEPOS();

namespace {

using namespace jobaux_test;
using namespace tlyjc;

class PurchaseOrders : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    USERID = "ABC";
    addUser("ABC", 0, "00000000000000000000");
    addVendor(1, "Cobalt Supply", "Net 10");
    addVendor(2, "Best Lumber");
    for (const char* id : {"A", "B", "C"}) addItem(id, std::string("Item ") + id, "S");
    addItemVendor("A", 1, 1, 12.50);
    addItemVendor("B", 2, 1, 3);
    addItemVendor("C", 1, 1, 2);
    openJob("J100", "Harbor Bridge");
    addLine("J100", "01-100", "A", 10, 0);
    addLine("J100", "01-200", "B", 5, 0);
    addLine("J100", "01-300", "C", 2, 0);
    settings(0, 1000, 0);
  }
  static void settings(int autoNumber, std::uint32_t next, double tax) {
    Relate_SYSTEMS.Open();
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    const bool have = rt::ERRORCODE() == 0;
    if (!have) db::CLEAR(SYSTEMS);
    SYS.AutoPONumbering = static_cast<std::uint8_t>(autoNumber);
    SYS.NextPONumber = next;
    SYS.DefaultTaxRate = tax;
    if (have) db::PUT(SYSTEMS); else db::ADD(SYSTEMS);
    Relate_SYSTEMS.Close();
  }
  static std::uint32_t nextNumber() {
    Relate_SYSTEMS.Open();
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    Relate_SYSTEMS.Close();
    return SYS.NextPONumber;
  }
  static void tag(std::initializer_list<const char*> items) {
    auto lock = MaterialQueue.lock();
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i)
      for (const char* id : items)
        if (MaterialQueue.at(i).MQItemID.clip() == id) SetMaterialTag(MaterialQueue.at(i), true);
  }
  struct Order {
    std::uint32_t poid;
    std::int32_t vendor;
    std::string number, subTotal, tax, total;
    std::vector<std::string> lines;  // item qty ext tax total
  };
  static std::vector<Order> orders() {
    std::vector<Order> out;
    Relate_POMASTER.Open();
    Relate_PODETAIL.Open();
    db::SET(POM_KEYPOID);
    for (;;) {
      db::NEXT(POMASTER);
      if (rt::ERRORCODE()) break;
      out.push_back({POM.POID, POM.VendorID, POM.PONumber.clip(), POM.SubTotal.value().toString(),
                     POM.TaxAmount.value().toString(), POM.Total.value().toString(), {}});
    }
    for (auto& o : out) {
      db::CLEAR(PODETAIL);
      POD.POID = o.poid;
      db::SET(POD_KEYPOID, POD_KEYPOID);
      for (;;) {
        db::NEXT(PODETAIL);
        if (rt::ERRORCODE() || POD.POID != o.poid) break;
        o.lines.push_back(POD.ItemID.clip() + " " + POD.QtyOrdered.value().toString() + " " +
                          POD.ExtendedAmount.value().toString() + " " + POD.TaxAmount.value().toString() + " " +
                          POD.LineTotal.value().toString() + " " + POD.LineType.clip() + " " + POD.CostCode.clip());
      }
    }
    Relate_PODETAIL.Close();
    Relate_POMASTER.Close();
    return out;
  }
  // Runs the generation answering its questions: `view` the last one.
  int create(ui::Script& s) {
    ui::HeadlessDriver d(s);
    const int n = CreatePurchaseOrdersForTaggedItems("J100");
    EXPECT_TRUE(d.ok()) << d.report();
    return n;
  }
};

TEST_F(PurchaseOrders, OneOrderPerVendorWithItsLines) {
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  tag({"A", "B", "C"});
  ui::Script s;
  s.answer("&Yes", "create new Purchase Orders").answer("&No", "The system has created 2 new Purchase Orders.");
  EXPECT_EQ(create(s), 2);
  const auto o = orders();
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].vendor, 1);
  EXPECT_EQ(o[0].lines, (std::vector<std::string>{"A 10.0000 125.00 0.00 125.00 Job 01-100M", "C 2.0000 4.00 0.00 4.00 Job 01-300M"}));
  EXPECT_EQ(o[0].total, "129.00");
  EXPECT_EQ(o[1].vendor, 2);
  EXPECT_EQ(o[1].lines.size(), 1u);
  EXPECT_EQ(o[0].number, "");  // numbering off
  EXPECT_EQ(nextNumber(), 1000u);
  auto lock = MaterialQueue.lock();
  for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) {
    EXPECT_EQ(MaterialQueue.at(i).MQFlag, 0);
    EXPECT_EQ(MaterialQueue.at(i).MQPOQuantity.value(), MaterialQueue.at(i).MQQuantity.value());
  }
}

TEST_F(PurchaseOrders, OrdersWhatIsNotYetIssuedAndTaxesEachLine) {
  settings(0, 1000, 8.25);
  addPoLine("J100", "A", 4, 0, 0);  // 4 of the 10 are issued already
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  tag({"A"});
  ui::Script s;
  s.answer("&Yes").answer("&No", "1 new Purchase Order.");
  EXPECT_EQ(create(s), 1);
  const auto o = orders();
  ASSERT_EQ(o.size(), 1u);
  ASSERT_EQ(o[0].lines.size(), 1u);
  EXPECT_EQ(o[0].lines[0], "A 6.0000 75.00 6.19 81.19 Job 01-100M");
  EXPECT_EQ(o[0].subTotal, "75.00");
  EXPECT_EQ(o[0].tax, "6.19");
  EXPECT_EQ(o[0].total, "81.19");
}

TEST_F(PurchaseOrders, NothingQualifyingCreatesNothingAndClearsTags) {
  addItem("D", "No vendor", "S", 5);
  addLine("J100", "01-500", "D", 1, 0);
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  tag({"D"});
  ui::Script s;
  s.answer("&Yes").answer(1, "No new Purchase Orders were created.");
  EXPECT_EQ(create(s), 0);
  EXPECT_TRUE(orders().empty());
  auto lock = MaterialQueue.lock();
  for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) EXPECT_EQ(MaterialQueue.at(i).MQFlag, 0);
}

TEST_F(PurchaseOrders, NumbersComeFromTheSettingsAndTwoRunsNeverShareOne) {
  settings(1, 5000, 0);
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  tag({"A", "B"});
  ui::Script s;
  s.answer("&Yes").answer("&No");
  create(s);
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  {
    auto lock = MaterialQueue.lock();
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) MaterialQueue.at(i).MQPOQuantity = 0;
  }
  tag({"C"});
  ui::Script s2;
  s2.answer("&Yes").answer("&No");
  create(s2);
  std::vector<std::string> numbers;
  for (const auto& o : orders()) numbers.push_back(o.number);
  EXPECT_EQ(numbers, (std::vector<std::string>{"5000", "5001", "5002"}));
  EXPECT_EQ(nextNumber(), 5003u);
}

TEST_F(PurchaseOrders, ALineRefusedByTheDatabaseLeavesTotalsEqualToTheStoredLines) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("c.tly").c_str(), &db), SQLITE_OK);
    Relate_PODETAIL.Open();  // makes the table
    Relate_PODETAIL.Close();
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse_c BEFORE INSERT ON PODETAIL WHEN NEW.ItemID = 'C' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  tag({"A", "C"});
  ui::Script s;
  s.answer("&Yes").answer("&No");
  create(s);
  const auto o = orders();
  ASSERT_EQ(o.size(), 1u);
  ASSERT_EQ(o[0].lines.size(), 1u);
  EXPECT_EQ(o[0].total, "125.00");
  EXPECT_FALSE(db::ERRORCLASS::recorded().empty());
  auto lock = MaterialQueue.lock();
  for (std::size_t i = 1; i <= MaterialQueue.records(); ++i)
    if (MaterialQueue.at(i).MQItemID.clip() == "C") {
      EXPECT_TRUE(MaterialQueue.at(i).MQPOQuantity.isZero());
    }
}

TEST_F(PurchaseOrders, ABusyCompanyWritesNothingAndSaysSo) {
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  tag({"A"});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("c.tly").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ui::Script s;
  s.answer("&Yes").answer(1, "no Purchase Orders");
  EXPECT_EQ(create(s), 0);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(orders().empty());
  EXPECT_EQ(nextNumber(), 1000u);
}

// --- the order-line windows --------------------------------------------------

class OrderLines : public PurchaseOrders {
 protected:
  static void line(std::int32_t vendor, double needed, double ordered, double onHand, double picked) {
    auto lock = OrderLineQueue.lock();
    OrderLineQueue.clearBuffer();
    OrderLineQueue.POQVendorID = vendor;
    OrderLineQueue.POQItemID = "A";
    OrderLineQueue.POQItemDescription = "Item A";
    OrderLineQueue.POQQtyNeeded = rt::Decimal::fromDouble(needed, 2);
    OrderLineQueue.POQQtyOrdered = rt::Decimal::fromDouble(ordered, 2);
    OrderLineQueue.POQQtyOnHand = rt::Decimal::fromDouble(onHand, 2);
    OrderLineQueue.POQQtyPicked = rt::Decimal::fromDouble(picked, 2);
    OrderLineQueue.POQVendorPrice = 12.5;
    OrderLineQueue.add();
  }
  void SetUp() override {
    PurchaseOrders::SetUp();
    auto lock = OrderLineQueue.lock();
    OrderLineQueue.free();
  }
};

TEST_F(OrderLines, ProposalsTagsAndUnmarking) {
  line(1, 100, 40, 30, 10);
  line(1, 10, 8, 5, 0);
  line(0, 5, 0, 0, 0);
  ui::Script s;
  s.window("Generate Purchase Orders for This Job")
      .press("?ORDERITEM")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?LIST1")->source->cell(1, 11), "20.00");
        EXPECT_EQ(w.control("?LIST1")->source->style(1, 1).icon, 2);
      })
      .press("?ORDERITEM")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?LIST1")->source->cell(1, 11), "");
        EXPECT_EQ(w.control("?LIST1")->source->style(1, 1).icon, 1);
      })
      .press("?ORDERALL")
      .call([](ui::Window& w) {
        const ui::ListSource* l = w.control("?LIST1")->source;
        EXPECT_EQ(l->cell(2, 11), "");  // negative proposal: nothing, untagged
        EXPECT_EQ(l->style(2, 1).icon, 1);
        EXPECT_EQ(l->style(3, 1).icon, 1);  // no vendor: passed over
      })
      .choose("?LIST1", 3)
      .press("?ORDERITEM")  // no vendor: the settings window opens
      .window("Change Settings for Creating an Item Purchase Order")
      .expect("?LOC:ITEMDESCRIPTION", "Item A")
      .type("?POQQTYTHISORDER", "-1")
      .press("?OK")
      .answer(1, "Negative Quantity is not allowed.")
      .type("?POQQTYTHISORDER", "0")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJOBITEMSGENERATEPOS);
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(OrderLines, CreatePurchaseOrdersWritesTheTaggedLines) {
  line(1, 100, 40, 30, 10);
  ui::Script s;
  s.window("Generate Purchase Orders for This Job")
      .press("?ORDERALL")
      .press("?CREATEPOS")
      .answer(1, "1 new Purchase Order.")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST1")->source->cell(1, 8), "60.00"); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJOBITEMSGENERATEPOS);
  EXPECT_TRUE(d.ok()) << d.report();
  const auto o = orders();
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].lines, std::vector<std::string>{"A 20.0000 250.00 0.00 250.00 Job "});
}

// A vendor number typed on a line is looked up when it is not on file: one
// that cannot be read is told instead, the name is left as it was and no
// lookup opens; read again, its name shows.
TEST_F(OrderLines, AVendorThatCannotBeReadIsToldNotLookedUp) {
  line(0, 5, 0, 0, 0);
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Generate Purchase Orders for This Job")
      .choose("?LIST1", 1)
      .press("?ORDERITEM")
      .window("Change Settings for Creating an Item Purchase Order")
      .call([](ui::Window&) { db::failReads("APVENDOR", {.stays = true}); })
      .type("?POQVENDORID", "1")
      .call([](ui::Window&) {
        db::clearReadFaults();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("APVendor")});
      })
      .expect("?LOC:VENDORNAME", "")
      .type("?POQVENDORID", "1")
      .expect("?LOC:VENDORNAME", "Cobalt Supply")
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJOBITEMSGENERATEPOS);
  db::clearReadFaults();
  EXPECT_TRUE(d.ok()) << d.report();
}

// The settings (tax rate, order number), the vendor (terms) and the user
// (ordered by) are read inside the orders' transaction: a read that fails
// there would pass for a blank row and make an order without them, so the
// run writes nothing, says what it could not read, and the line keeps its
// tag and its ordered quantity.
TEST_F(OrderLines, ARowThatCannotBeReadMakesNoOrderAndSaysWhy) {
  settings(1, 5000, 8.25);
  // The table damaged, and as the message names it.
  for (const auto& [table, named] : {std::pair{"SYSTEMS", "Systems"},
                                     {"APVENDOR", "APVendor"},
                                     {"USERFILE", "UserFile"},
                                     {"PODETAIL", "PODetail"}}) {
    SCOPED_TRACE(table);
    line(1, 100, 40, 30, 10);
    const std::string name = table;
    const std::string told = tlytest::kDamagedPage + " (11) Reading " + named + "\n\nNothing was changed.";
    std::unique_ptr<tlytest::FailingReads> damaged;
    ui::Script s;
    s.window("Generate Purchase Orders for This Job")
        .press("?ORDERALL")
        .call([&](ui::Window&) { damaged = std::make_unique<tlytest::FailingReads>(name); })
        .press("?CREATEPOS")
        .answer(1, told)
        .call([&](ui::Window& w) {
          damaged.reset();
          const ui::ListSource* l = w.control("?LIST1")->source;
          EXPECT_EQ(l->cell(1, 8), "40.00");   // not counted as ordered
          EXPECT_EQ(l->cell(1, 11), "20.00");  // 100 - 40 - (30 + 10), still to order
          EXPECT_EQ(l->style(1, 1).icon, 2);   // still tagged
        })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJOBITEMSGENERATEPOS);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_TRUE(orders().empty());
    EXPECT_EQ(nextNumber(), 5000u);
    auto lock = OrderLineQueue.lock();
    OrderLineQueue.free();
  }
}

// --- two stations ordering from one list ------------------------------------

// Two stations on one company (a file and the tests' server alike) with the
// job's items listed: J100 needs A 10 (vendor 1), B 5 (vendor 2), C 2
// (vendor 1), nothing on order yet.
class OrderStations : public tlytest::OnBackend<PurchaseOrders> {
 protected:
  // Station B, on its own thread and connection, lists the job's items,
  // tags `items` and creates their orders, answering as a user does.
  static void orderedElsewhere(std::initializer_list<const char*> items) {
    std::thread b([items] {
      ui::Script s;
      s.answer("&Yes", "create new Purchase Orders").answer("&No", "View Purchase Orders");
      ui::HeadlessDriver d(s);
      EXPECT_FALSE(BuildJobItemBreakdown("J100"));
      tag(items);
      EXPECT_GT(CreatePurchaseOrdersForTaggedItems("J100"), 0);
      EXPECT_TRUE(d.ok()) << d.report();
      db::Connection::closeThread();
    });
    b.join();
  }
  // The item list as a station's window holds it.
  static std::vector<MaterialRow> heldList() {
    auto lock = MaterialQueue.lock();
    std::vector<MaterialRow> rows;
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) rows.push_back(MaterialQueue.at(i));
    return rows;
  }
  static void backTo(const std::vector<MaterialRow>& rows) {
    auto lock = MaterialQueue.lock();
    MaterialQueue.free();
    for (const MaterialRow& r : rows) {
      MaterialQueue.buffer() = r;
      MaterialQueue.add();
    }
  }
  // Every order line of the job, "item quantity", in item order.
  static std::vector<std::string> jobLines() {
    std::vector<std::string> out;
    for (const auto& o : orders())
      for (const auto& l : o.lines) out.push_back(l.substr(0, l.find(' ', l.find(' ') + 1)));
    std::sort(out.begin(), out.end());
    return out;
  }
  static rt::Decimal issued(const char* item) {
    auto lock = MaterialQueue.lock();
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i)
      if (MaterialQueue.at(i).MQItemID.clip() == item) return MaterialQueue.at(i).MQPOQuantity.value();
    return rt::Decimal(-1);
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, OrderStations, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// A holds the list with A, B and C tagged; B orders all three; A's Create
// orders nothing more and says which items were ordered meanwhile. The job
// has what one station gives: A 10, B 5, C 2, in B's two orders.
TEST_P(OrderStations, ItemsOrderedAtAnotherStationAreNotOrderedAgain) {
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  tag({"A", "B", "C"});
  const std::vector<MaterialRow> held = heldList();
  orderedElsewhere({"A", "B", "C"});
  backTo(held);
  ui::Script s;
  s.answer("&Yes", "create new Purchase Orders")
      .answer(1, "Another station has ordered these items for the job since this list was read:\nA, B, C\nOnly "
                 "what was still not on order has been ordered.")
      .answer(1, "No new Purchase Orders were created.");
  EXPECT_EQ(create(s), 0);
  EXPECT_EQ(orders().size(), 2u);
  EXPECT_EQ(jobLines(), (std::vector<std::string>{"A 10.0000", "B 5.0000", "C 2.0000"}));
  // The list counts what is on order now: each item's need.
  EXPECT_EQ(issued("A"), rt::Decimal(10));
  EXPECT_EQ(issued("C"), rt::Decimal(2));
}

// B orders only A; A's Create then orders B and C and names A: still A 10,
// B 5, C 2 in all, A in B's order, B and C in A's two.
TEST_P(OrderStations, OnlyWhatIsStillNotOnOrderIsOrdered) {
  ASSERT_FALSE(BuildJobItemBreakdown("J100"));
  tag({"A", "B", "C"});
  const std::vector<MaterialRow> held = heldList();
  orderedElsewhere({"A"});
  backTo(held);
  ui::Script s;
  s.answer("&Yes", "create new Purchase Orders")
      .answer(1, "ordered these items for the job since this list was read:\nA\n")
      .answer("&No", "The system has created 2 new Purchase Orders.");
  EXPECT_EQ(create(s), 2);
  EXPECT_EQ(orders().size(), 3u);
  EXPECT_EQ(jobLines(), (std::vector<std::string>{"A 10.0000", "B 5.0000", "C 2.0000"}));
}

// The order-line window, its lines read with nothing of A on order: while it
// is open B orders 15 of A's 20; A's Create orders the 5 still to order and
// says so; the line shows 20 ordered.
TEST_P(OrderStations, TheOrderLineWindowOrdersOnlyWhatIsStillNotOnOrder) {
  {
    auto lock = OrderLineQueue.lock();
    OrderLineQueue.free();
    OrderLineQueue.clearBuffer();
    OrderLineQueue.POQVendorID = 1;
    OrderLineQueue.POQItemID = "A";
    OrderLineQueue.POQJobID = "J100";
    OrderLineQueue.POQQtyNeeded = rt::Decimal(20);
    OrderLineQueue.POQVendorPrice = 12.5;
    OrderLineQueue.add();
  }
  ui::Script s;
  s.window("Generate Purchase Orders for This Job")
      .press("?ORDERALL")
      .call([](ui::Window&) {
        std::thread b([] {
          std::vector<OrderRequest> lines(1);
          lines[0].jobId = "J100";
          lines[0].vendorId = 2;
          lines[0].itemId = "A";
          lines[0].quantity = rt::Decimal(15);
          lines[0].price = rt::Decimal(12);
          EXPECT_TRUE(WritePurchaseOrders(lines).committed);
          db::Connection::closeThread();
        });
        b.join();
      })
      .press("?CREATEPOS")
      .answer(1, "ordered these items for the job since this list was read:\nA\n")
      .answer(1, "1 new Purchase Order.")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?LIST1")->source->cell(1, 8), "20.00");  // 15 at B + 5 here
        EXPECT_EQ(w.control("?LIST1")->source->cell(1, 11), "");
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJOBITEMSGENERATEPOS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(jobLines(), (std::vector<std::string>{"A 15.0000", "A 5.0000"}));
}

// The small demo company, job 100001: both stations list its items and tag
// them all; B creates the orders, then A. The job's order lines are those one
// station gives: what was on order, plus one line per tagged item with a
// vendor and a need above what is on order, for that difference (worked
// from the list both stations read: 3 lines of 245 units before, 9 of
// 51,954 after).
TEST(OrderStationsOnTheDemo, Job100001IsOrderedOnce) {
  tlytest::TempDir dir;
  const std::string path = dir.file("demo.tly");
  std::string why;
  ASSERT_TRUE(data::generateDemoCompany(path, data::demoOptions(data::DemoSize::Small), &why)) << why;
  ASSERT_TRUE(db::Company::open(path)) << db::Company::message();
  USERID = data::kDemoUser;
  auto onOrder = [] {
    std::pair<int, rt::Decimal> lines{0, rt::Decimal()};
    Relate_PODETAIL.Open();
    db::CLEAR(PODETAIL);
    POD.JobID = "100001";
    db::SET(POD_KEYJOBID, POD_KEYJOBID);
    for (db::NEXT(PODETAIL); !rt::ERRORCODE() && POD.JobID.clip() == "100001"; db::NEXT(PODETAIL)) {
      ++lines.first;
      lines.second = lines.second + POD.QtyOrdered.value();
    }
    rt::clearError();
    Relate_PODETAIL.Close();
    return lines;
  };
  auto tagAll = [] {
    auto lock = MaterialQueue.lock();
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) SetMaterialTag(MaterialQueue.at(i), true);
  };
  const auto before = onOrder();
  ASSERT_FALSE(BuildJobItemBreakdown("100001"));
  tagAll();
  // What one station orders from this list.
  int newLines = 0;
  rt::Decimal newUnits;
  std::vector<MaterialRow> held;
  {
    auto lock = MaterialQueue.lock();
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) {
      const MaterialRow& r = MaterialQueue.at(i);
      held.push_back(r);
      if (r.MQVendorID == 0 || !(r.MQQuantity.value() > r.MQPOQuantity.value())) continue;
      ++newLines;
      newUnits = newUnits + (r.MQQuantity.value() - r.MQPOQuantity.value());
    }
  }
  ASSERT_GT(newLines, 0) << "the job has items to order";
  std::thread b([&] {
    ui::Script s;
    s.answer("&Yes", "create new Purchase Orders").answer("&No", "View Purchase Orders");
    ui::HeadlessDriver d(s);
    EXPECT_FALSE(BuildJobItemBreakdown("100001"));
    tagAll();
    EXPECT_GT(CreatePurchaseOrdersForTaggedItems("100001"), 0);
    EXPECT_TRUE(d.ok()) << d.report();
    db::Connection::closeThread();
  });
  b.join();
  {
    auto lock = MaterialQueue.lock();
    MaterialQueue.free();
    for (const MaterialRow& r : held) {
      MaterialQueue.buffer() = r;
      MaterialQueue.add();
    }
  }
  ui::Script s;
  s.answer("&Yes", "create new Purchase Orders")
      .answer(1, "Another station has ordered these items for the job since this list was read")
      .answer(1, "No new Purchase Orders were created.");
  {
    ui::HeadlessDriver d(s);
    EXPECT_EQ(CreatePurchaseOrdersForTaggedItems("100001"), 0);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  const auto after = onOrder();
  EXPECT_EQ(after.first, before.first + newLines);
  EXPECT_EQ(after.second, before.second + newUnits);
  db::Company::close();
}

}  // namespace
