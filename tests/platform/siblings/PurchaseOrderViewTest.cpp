// The view of one purchase order: the order, its vendor and all its lines
// from the buffers' order, the buffers' line highlighted, and the caller's
// buffers left as they were.
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "siblings/PurchaseOrderView.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace {

class OrderViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    for (db::File* f : {&POMASTER, &PODETAIL, &APVENDOR}) db::OPEN(*f);
    db::CLEAR(APVENDOR);
    APV.VendorID = 7;
    APV.VendorName = "Cobalt Supply";
    APV.Address = "12 Dock Road";
    APV.City = "Portside";
    APV.State = "ME";
    APV.Zip = "04101";
    db::ADD(APVENDOR);
    db::CLEAR(POMASTER);
    POM.POID = 40;
    POM.PONumber = "PO-1040";
    POM.VendorID = 7;
    POM.OrderDate = rt::dateFromParts(2026, 11, 2);
    POM.JobID = "J100";
    POM.SubTotal = rt::Decimal::fromDouble(75, 2);
    POM.TaxAmount = rt::Decimal::fromDouble(6.19, 2);
    POM.Total = rt::Decimal::fromDouble(81.19, 2);
    db::ADD(POMASTER);
    line(1, 1, "BOLT", "Anchor bolt", 50, 1.10);
    line(2, 2, "WASHER", "Flat washer", 400, 0.05);
    line(3, 1, "OTHER", "Another order's line", 1, 1);
    POM.POID = 41;  // the third line belongs to another order
    db::CLEAR(PODETAIL);
    POD.DetailID = 3;
    db::GET(PODETAIL, POD_KEYDETAILID);
    POD.POID = 41;
    db::PUT(PODETAIL);
    // the buffers as the item detail leaves them: the washer line
    db::CLEAR(POMASTER);
    POM.POID = 40;
    db::GET(POMASTER, POM_KEYPOID);
    db::CLEAR(PODETAIL);
    POD.DetailID = 2;
    db::GET(PODETAIL, POD_KEYDETAILID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  void TearDown() override {
    for (db::File* f : {&POMASTER, &PODETAIL, &APVENDOR}) db::CLOSE(*f);
    db::Company::close();
  }
  static void line(std::int32_t id, std::int32_t no, const char* item, const char* description, double qty, double price) {
    db::CLEAR(PODETAIL);
    POD.POID = 40;
    POD.DetailID = id;
    POD.LineNo = no;
    POD.ItemID = item;
    POD.Description = description;
    POD.Unit = "EA";
    POD.QtyOrdered = rt::Decimal::fromDouble(qty, 4);
    POD.UnitPrice = price;
    POD.Amount = rt::Decimal::fromDouble(qty * price, 2);
    db::ADD(PODETAIL);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  tlytest::TempDir dir_;
};

TEST_F(OrderViewTest, ShowsTheOrderItsVendorAndItsLinesWithTheBufferLineHighlighted) {
  ui::Script s;
  s.window("Purchase Order PO-1040")
      .expect("?VENDOR", "7 - Cobalt Supply")
      .expect("?VENDORADDRESS", "12 Dock Road, Portside, ME 04101")
      .expect("?STATUS", "Open")
      .expect("?POM:TOTAL", "81.19")
      .call([](ui::Window& w) {
        const ui::Control* l = w.control("?LINES");
        ASSERT_EQ(l->source->rowCount(), 2);  // the other order's line is not shown
        EXPECT_EQ(l->source->cell(1, 1), "BOLT");
        EXPECT_EQ(l->source->cell(1, 4), "50.0000");
        EXPECT_EQ(l->source->cell(1, 8), "55.00");
        EXPECT_EQ(l->source->cell(2, 2), "Flat washer");
        EXPECT_EQ(l->selected, 2);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  OVVIEWPO();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(POD.DetailID, 2);  // the caller's buffers as they were
  EXPECT_EQ(POD.ItemID.clip(), "WASHER");
  EXPECT_EQ(POM.PONumber.clip(), "PO-1040");
}

}  // namespace
