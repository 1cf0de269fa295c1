// The item breakdown and the job search pick list in real Qt widgets
// (offscreen), with screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <thread>

#include "../ItemFixture.h"
#include "db/Connection.h"
#include "support/QtTestSupport.h"
#include "tables/jobaux/JobItems.h"
#include "tables/jobaux/JobSearch.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void BROWSEJOBITEMS();
extern "C" void BROWSEJOBITEMSGENERATEPOS();

namespace {

using namespace jobaux_test;
using qttest::app;
using qttest::Robot;
using qttest::User;

QTreeView* tree(ui::Window& w, const char* label) { return qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq(label))); }
QString cell(QTreeView* tv, int row, int column) { return tv->model()->data(tv->model()->index(row, column)).toString(); }

QPushButton* button(ui::Window& w, const char* label) {
  return qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(w, w.feq(label)));
}
void press(QMessageBox* b, const char* caption) {
  for (QAbstractButton* x : b->buttons())
    if (x->text().remove('&') == caption) QTest::mouseClick(x, Qt::LeftButton);
}
// Station B, on its own thread and connection, orders `quantity` bolts of
// vendor 1 for J100.
void boltsOrderedElsewhere(int quantity) {
  std::thread b([quantity] {
    std::vector<tlyjc::OrderRequest> lines(1);
    lines[0].jobId = "J100";
    lines[0].vendorId = 1;
    lines[0].itemId = "BOLT";
    lines[0].quantity = rt::Decimal(quantity);
    EXPECT_TRUE(tlyjc::WritePurchaseOrders(lines).committed);
    db::Connection::closeThread();
  });
  b.join();
}
// The order-line window's one line, as the budget line hands it over: 20
// bolts of Cobalt Supply (vendor 1) needed for J100.
void oneBoltLine() {
  auto lock = tlyjc::OrderLineQueue.lock();
  tlyjc::OrderLineQueue.free();
  tlyjc::OrderLineQueue.clearBuffer();
  tlyjc::OrderLineQueue.POQVendorID = 1;
  tlyjc::OrderLineQueue.POQVendorName = "Cobalt Supply";
  tlyjc::OrderLineQueue.POQItemID = "BOLT";
  tlyjc::OrderLineQueue.POQItemDescription = "Anchor bolt";
  tlyjc::OrderLineQueue.POQJobID = "J100";
  tlyjc::OrderLineQueue.POQQtyNeeded = rt::Decimal(20);
  tlyjc::OrderLineQueue.POQVendorPrice = 1.1;
  tlyjc::OrderLineQueue.add();
}

// Every button of the order-line window whole in the window, wide enough
// for its caption, in its designed order left to right and none over
// another.
void expectEveryButtonInView(ui::Window& w) {
  QWidget* dlg = ui::QtDriver::widget(w);
  QRect before;
  for (const char* label : {"?EDITORDER", "?ORDERITEM", "?ORDERALL", "?UNTAGALL", "?CREATEPOS", "?CLOSE", "?HELP"}) {
    SCOPED_TRACE(label);
    auto* b = qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(w, w.feq(label)));
    ASSERT_NE(b, nullptr);
    const QRect at(b->mapTo(dlg, QPoint(0, 0)), b->size());
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(dlg->rect().contains(at)) << "cut: " << at.x() << ".." << at.right() << " of " << dlg->width();
    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')));
    if (!before.isNull()) { EXPECT_GT(at.left(), before.right()) << "over the button before it"; }
    before = at;
  }
}

class JobItemsQt : public ItemTest {};

TEST_F(JobItemsQt, BreakdownShowsTreeAndItemsAndSortsByHeader) {
  app();
  addVendor(1, "Cobalt Supply");
  addItem("KIT", "Anchor kit", "B");
  addItem("BOLT", "Anchor bolt", "S", 1.25);
  addItem("WASHER", "Flat washer", "S", 0.05);
  addItemVendor("BOLT", 1, 1, 1.10, "BOX", "CB-1");
  addMember("KIT", "BOLT", 4);
  addMember("KIT", "WASHER", 8);
  openJob("J100", "Harbor Bridge");
  addLine("J100", "03-100", "KIT", 25, 0, "Anchoring");
  addLine("J100", "03-200", "", 10, 1200, "Labor only");
  addPoLine("J100", "BOLT", 60, 20, 10);
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Item Breakdown for Job (J100) Harbor Bridge");
        QTreeView* items = tree(w, "?BILLOFMATERIALSLIST");
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->model()->rowCount(), 2);
        EXPECT_EQ(cell(items, 0, 1), "BOLT");
        // the line without an item sorts first; expand the kit line under it
        w.userChoseRow(w.feq("?LIST1"), 2);
        w.userKey(w.feq("?LIST1"), ui::Key::Space);
      },
      [](ui::Window& w) {
        QTreeView* t = tree(w, "?LIST1");
        EXPECT_EQ(t->model()->rowCount(), 4);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("job_item_breakdown.png")));
        QTreeView* items = tree(w, "?BILLOFMATERIALSLIST");
        QHeaderView* h = items->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 10, h->height() / 2));
      },
      [](ui::Window& w) {
        QTreeView* items = tree(w, "?BILLOFMATERIALSLIST");
        EXPECT_EQ(items->model()->headerData(2, Qt::Horizontal).toString(), "Description");
        EXPECT_EQ(items->model()->headerData(2, Qt::Horizontal, ui::QtDriver::kListSortMarkRole).toString(), "+");
        EXPECT_EQ(cell(items, 0, 1), "BOLT");
        EXPECT_EQ(cell(items, 1, 1), "WASHER");
        qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(w, w.feq("?CLOSE")))->click();
      },
  });
  JCH.JobID = "J100";
  JCH.JobName = "Harbor Bridge";
  tlytest::fromMenu(BROWSEJOBITEMS);
  EXPECT_TRUE(user.done());
}

// The items tagged and all of them ordered at another station before
// Create: the breakdown says which were ordered meanwhile and makes none.
TEST_F(JobItemsQt, CreateAfterAnotherStationOrderedTheItemsSaysSo) {
  app();
  USERID = "ABC";
  addUser("ABC", 0, "00000000000000000000");
  addVendor(1, "Cobalt Supply");
  addItem("BOLT", "Anchor bolt", "S", 1.25);
  addItemVendor("BOLT", 1, 1, 1.10);
  openJob("J100", "Harbor Bridge");
  addLine("J100", "03-100", "BOLT", 25, 0, "Anchoring");
  ui::QtDriver driver;
  Robot robot({
      {"tag all", [&] {
         ui::Window* w = Robot::window("Item Breakdown for Job (J100) Harbor Bridge");
         if (!w || !button(*w, "?TAGALL")) return false;
         QTest::mouseClick(button(*w, "?TAGALL"), Qt::LeftButton);
         // Station B orders the 25 bolts meanwhile.
         boltsOrderedElsewhere(25);
         QTest::mouseClick(button(*w, "?CREATEPOS"), Qt::LeftButton);
         return true;
       }},
      {"create", [&] {
         QMessageBox* b = Robot::messageBox("Do you wish to create new Purchase Orders");
         if (!b) return false;
         press(b, "Yes");
         return true;
       }},
      {"told", [&] {
         QMessageBox* b = Robot::messageBox("Another station has ordered these items");
         if (!b) return false;
         EXPECT_TRUE(b->grab().save(QString::fromStdString(qttest::shotPath("job_items_ordered_elsewhere.png"))));
         press(b, "OK");
         return true;
       }},
      {"none", [&] {
         QMessageBox* b = Robot::messageBox("No new Purchase Orders were created.");
         if (!b) return false;
         press(b, "OK");
         return true;
       }},
      {"close", [&] {
         ui::Window* w = Robot::window("Item Breakdown for Job (J100) Harbor Bridge");
         if (!w || Robot::messageBox("Purchase Orders")) return false;
         QTest::mouseClick(button(*w, "?CLOSE"), Qt::LeftButton);
         return true;
       }},
  });
  JCH.JobID = "J100";
  JCH.JobName = "Harbor Bridge";
  tlytest::fromMenu(BROWSEJOBITEMS);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  Relate_PODETAIL.Open();
  EXPECT_EQ(db::RECORDS(PODETAIL), 1) << "B's line only";
  Relate_PODETAIL.Close();
}

// The order-line window over a line read with nothing on order: another
// station orders 15 of its 20 meanwhile; Create orders the 5 left and says so.
TEST_F(JobItemsQt, OrderLinesCreateAfterAnotherStationOrderedSaysSo) {
  // A screen the window's designed width fits on. Its layout is checked
  // only there: in a run of the whole program an earlier test made the
  // application, on whatever screen the run was given (a smaller one is
  // OrderLinesShowEveryButtonOnASmallScreen's); the orders are checked on
  // any.
  const bool designScreen = qttest::appOnScreen(dir.file("screen.json"), 1280, 800);
  USERID = "ABC";
  addUser("ABC", 0, "00000000000000000000");
  addVendor(1, "Cobalt Supply");
  addItem("BOLT", "Anchor bolt", "S", 1.25);
  openJob("J100", "Harbor Bridge");
  oneBoltLine();
  const char* kWindow = "Generate Purchase Orders for This Job";
  ui::QtDriver driver;
  Robot robot({
      {"order all", [&] {
         ui::Window* w = Robot::window(kWindow);
         if (!w || !button(*w, "?ORDERALL")) return false;
         QTest::mouseClick(button(*w, "?ORDERALL"), Qt::LeftButton);
         boltsOrderedElsewhere(15);
         QTest::mouseClick(button(*w, "?CREATEPOS"), Qt::LeftButton);
         return true;
       }},
      {"told", [&] {
         QMessageBox* b = Robot::messageBox("Another station has ordered these items");
         if (!b) return false;
         press(b, "OK");
         return true;
       }},
      {"created", [&] {
         QMessageBox* b = Robot::messageBox("1 new Purchase Order.");
         if (!b) return false;
         press(b, "OK");
         return true;
       }},
      {"list", [&] {
         ui::Window* w = Robot::window(kWindow);
         if (!w || Robot::messageBox("Purchase Order")) return false;
         QTreeView* t = tree(*w, "?LIST1");
         // ordered: 15 at the other station and 5 here
         EXPECT_EQ(cell(t, 0, 7).trimmed(), "20.00");
         // at its designed width: the list and the buttons as laid out
         if (designScreen) {
           EXPECT_NEAR(t->width(), 592 * ui::QtDriver::widget(*w)->width() / w->at.w, 2);
           expectEveryButtonInView(*w);
         }
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("order_lines_after_other_station.png")));
         QTest::mouseClick(button(*w, "?CLOSE"), Qt::LeftButton);
         return true;
       }},
  });
  JCH.JobID = "J100";
  tlytest::fromMenu(BROWSEJOBITEMSGENERATEPOS);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

// The order-line window on a screen of 1024 x 768, narrower than its
// design (600 units, about 1,050 px): it opens as wide as the screen
// allows, every button whole in view, in its designed order and none over
// another (the wide gap before Close narrows).
TEST_F(JobItemsQt, OrderLinesShowEveryButtonOnASmallScreen) {
  if (!qttest::appOnScreen(dir.file("screen.json"), 1024, 768))
    GTEST_SKIP() << "the screen was set by an earlier test of this run";
  openJob("J100", "Harbor Bridge");
  oneBoltLine();
  ui::QtDriver driver;
  Robot robot({
      {"opened", [&] {
         ui::Window* w = Robot::window("Generate Purchase Orders for This Job");
         if (!w) return false;
         QApplication::processEvents();
         EXPECT_LE(ui::QtDriver::frameOnDesktop(*w).width(), 1024);
         expectEveryButtonInView(*w);
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("order_lines_1024x768.png")));
         QTest::mouseClick(button(*w, "?CLOSE"), Qt::LeftButton);
         return true;
       }},
  });
  JCH.JobID = "J100";
  tlytest::fromMenu(BROWSEJOBITEMSGENERATEPOS);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

TEST_F(JobItemsQt, SearchPickListUnderTheField) {
  app();
  for (auto [id, name] : {std::pair{"1001", "Harbor Bridge"}, {"1002", "Harbor Tunnel"}, {"2010", "City Pier"}}) addJob(id, name);
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        QTreeView* l = tree(w, "?LIST");
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->model()->rowCount(), 2);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("job_search_pick_list.png")));
        w.userKey(w.feq("?LIST"), ui::Key::Enter);
      },
  });
  JOBIDLEN = 4;
  const auto r = tlyjc::SearchJobs("10", 200, 100);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(r.jobId, "1001");
}

}  // namespace
