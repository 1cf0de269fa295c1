// The purchase-order view in real Qt widgets (offscreen), with a screenshot.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeView>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "rt/DateTime.h"
#include "siblings/PurchaseOrderView.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

namespace {

// Stores one vendor, one order and one line, then opens the view and lets a simulated user inspect
// and close it. The vendor is tied to the order by VendorID 7, the line to the order by POID 40.
TEST(OrderViewQt, OrderAndLinesInRealWidgets) {
  qttest::app();
  tlytest::TempDir dir;
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly")));
  for (db::File* f : {&POMASTER, &PODETAIL, &APVENDOR}) db::OPEN(*f);
  db::CLEAR(APVENDOR);
  APV.VendorID = 7;
  APV.VendorName = "Cobalt Supply";
  APV.City = "Portside";
  db::ADD(APVENDOR);
  db::CLEAR(POMASTER);
  POM.POID = 40;
  POM.PONumber = "PO-1040";
  POM.VendorID = 7;
  POM.OrderDate = rt::dateFromParts(2026, 11, 2);
  POM.Total = rt::Decimal::fromDouble(55, 2);
  db::ADD(POMASTER);
  db::CLEAR(PODETAIL);
  POD.POID = 40;
  POD.DetailID = 1;
  POD.LineNo = 1;
  POD.ItemID = "BOLT";
  POD.Description = "Anchor bolt";
  // 50 ordered at 1.10 makes 55.00, which is both the line's amount and the order's total.
  POD.QtyOrdered = rt::Decimal::fromDouble(50, 4);
  POD.UnitPrice = 1.10;
  POD.Amount = rt::Decimal::fromDouble(55, 2);
  db::ADD(PODETAIL);
  // Filled in by the user's step below. It stays 0 if the tree isn't found, so the final row check
  // fails in that case.
  int rows = 0;
  ui::QtDriver driver;
  // This step runs while OVVIEWPO is still waiting on its window. The click on ?CLOSE comes last,
  // since it ends the view and lets the call return.
  qttest::User user({[&](ui::Window& w) {
    EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Purchase Order PO-1040");
    if (auto* tv = qttest::widgetOf<QTreeView>(w, "?LINES")) rows = tv->model()->rowCount();
    EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("purchase_order_view.png")));
    qttest::widgetOf<QPushButton>(w, "?CLOSE")->click();
  }});
  OVVIEWPO();
  EXPECT_TRUE(user.done());
  EXPECT_EQ(rows, 1);
  for (db::File* f : {&POMASTER, &PODETAIL, &APVENDOR}) db::CLOSE(*f);
  db::Company::close();
}

}  // namespace
