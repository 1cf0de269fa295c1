// A sibling lookup in real Qt widgets (offscreen): its window from the
// resource, opened on the caller's vendor, sorted by a header click through
// the library's list helpers, and chosen with the Select button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <vector>

#include "classlib/Constants.h"
#include "support/MenuState.h"
#include "classlib/Shared.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/BrowseListHelpers.h"
#include "frame/TempDir.h"
#include "rt/Paths.h"
#include "ui/ControlProps.h"
#include "ui/Window.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

extern "C" void BROWSEAPVENDOR();

namespace {

using qttest::app;
using qttest::User;

QTreeView* list(ui::Window& w) { return qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq("?BROWSE:1"))); }

QString cell(QTreeView* tv, int row, int column) { return tv->model()->data(tv->model()->index(row, column)).toString(); }

// A company in `dir` with vendors 10 Cobalt Supply, 20 Acme Tools and 30 Best
// Lumber, their table left open.
void threeVendors(tlytest::TempDir& dir) {
  rt::setFolder(rt::Folder::kCurrent, dir.path());
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly")));
  db::SHARE(APVENDOR);
  for (auto [id, name] : {std::pair{10, "Cobalt Supply"}, {20, "Acme Tools"}, {30, "Best Lumber"}}) {
    db::CLEAR(APVENDOR);
    APV.VendorID = id;
    APV.VendorName = name;
    db::ADD(APVENDOR);
  }
}

TEST(SiblingLookupQt, OpensFromItsResourceOnTheCallersRowSortsAndSelects) {
  app();
  tlytest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(threeVendors(dir));
  // as the library does when it is loaded (the test links it without using it)
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Select a Vendor");
        QTreeView* tv = list(w);
        ASSERT_NE(tv, nullptr);
        EXPECT_EQ(tv->model()->rowCount(), 3);
        EXPECT_EQ(tv->currentIndex().row(), 2);  // vendor 30
        EXPECT_EQ(tv->model()->headerData(1, Qt::Horizontal).toString(), "Vendor Name");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("lookup_vendors.png")));
        QHeaderView* h = tv->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
      },
      [](ui::Window& w) {
        QTreeView* tv = list(w);
        EXPECT_EQ(cell(tv, 0, 1), "Acme Tools");
        EXPECT_EQ(cell(tv, 2, 1), "Cobalt Supply");
        // the model's "Vendor Name[+]" shows as the heading and its sort arrow
        EXPECT_EQ(w.control("?BROWSE:1")->columns[1].header, "Vendor Name[+]");
        EXPECT_EQ(tv->model()->headerData(1, Qt::Horizontal).toString(), "Vendor Name");
        EXPECT_EQ(tv->model()->headerData(1, Qt::Horizontal, ui::QtDriver::kListSortMarkRole).toString(), "+");
        EXPECT_EQ(tv->currentIndex().row(), 1);  // still vendor 30
        EXPECT_TRUE(tv->model()->data(tv->model()->index(1, 1), Qt::BackgroundRole).isValid());  // sorted column
        // the window sizes a column on a divider double click
        emit tv->header()->sectionHandleDoubleClicked(0);
      },
      [](ui::Window& w) {
        const ui::Control* c = w.control("?BROWSE:1");
        EXPECT_EQ(c->props.at(ui::Prop::MouseDownColumn).toInt(), 1);
        EXPECT_LT(c->columns[0].width, 44);  // "Vendor ID" and two-digit ids are narrower
        auto* select = qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(w, w.feq("?SELECT")));
        ASSERT_NE(select, nullptr);
        QTest::mouseClick(select, Qt::LeftButton);
      },
  });
  db::CLEAR(APVENDOR);
  APV.VendorID = 30;
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEAPVENDOR);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(APV.VendorID, 30u);
  EXPECT_EQ(APV.VendorName, "Best Lumber");
  db::CLOSE(APVENDOR);
  db::Company::close();
  rt::setFolder(rt::Folder::kCurrent, "");
}

// A lookup over more vendors than one page, as a user works it: End reaches
// the last vendor, the window is made bigger and its layout follows, the
// locator searches as he types, and typing on the list starts afresh.
TEST(SiblingLookupQt, LastRowLayoutAndLocatorAsTheUserTypes) {
  app();
  tlytest::TempDir dir;
  rt::setFolder(rt::Folder::kCurrent, dir.path());
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly")));
  db::SHARE(APVENDOR);
  for (int i = 1; i <= 130; ++i) {
    db::CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(i * 10);
    APV.VendorName = i == 40 ? "Morton Supply" : i == 41 ? "Ortiz Electric" : i == 42 ? "Kemper Tools"
                                                                                       : "Vendor " + std::to_string(i);
    db::ADD(APVENDOR);
  }
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  QSize opened;
  QPoint selectAt;
  int listH = 0;
  User user({
      [&](ui::Window& w) {
        QTreeView* tv = list(w);
        ASSERT_NE(tv, nullptr);
        EXPECT_LT(tv->model()->rowCount(), 130);  // paged
        tv->setFocus();
        QTest::keyClick(tv, Qt::Key_End);
        EXPECT_EQ(tv->currentIndex().row(), 129);
        EXPECT_EQ(cell(tv, 129, 1), "Vendor 130");
        QWidget* dlg = ui::QtDriver::widget(w);
        opened = dlg->size();
        selectAt = ui::QtDriver::controlWidget(w, w.feq("?SELECT"))->pos();
        listH = tv->height();
        EXPECT_EQ(dlg->minimumSize(), opened);  // smaller would hide Select and Close
        dlg->resize(opened + QSize(200, 150));
      },
      [&](ui::Window& w) {
        QWidget* select = ui::QtDriver::controlWidget(w, w.feq("?SELECT"));
        QWidget* close = ui::QtDriver::controlWidget(w, w.feq("?CLOSE"));
        EXPECT_NEAR(select->y() - selectAt.y(), 150, 6);
        EXPECT_NEAR(list(w)->height() - listH, 150, 6);
        EXPECT_LE(close->geometry().bottom(), ui::QtDriver::widget(w)->height());
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("lookup_resized.png")));
        QHeaderView* h = list(w)->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
      },
      [](ui::Window& w) {
        // each keystroke in the locator moves the list, in the order shown
        auto* loc = qobject_cast<QLineEdit*>(ui::QtDriver::controlWidget(w, w.feq("?LOCATOR")));
        ASSERT_NE(loc, nullptr);
        QTest::mouseClick(loc, Qt::LeftButton);
        QTest::keyClicks(loc, "mor");
      },
      [](ui::Window& w) {
        // found without Enter
        EXPECT_EQ(cell(list(w), list(w)->currentIndex().row(), 1), "Morton Supply");
        // typing on the list is a new search, not "morke"
        list(w)->setFocus();
        QTest::keyClicks(list(w), "ke");
      },
      [](ui::Window& w) {
        EXPECT_EQ(cell(list(w), list(w)->currentIndex().row(), 1), "Kemper Tools");
        QTest::mouseClick(qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(w, w.feq("?SELECT"))), Qt::LeftButton);
      },
  });
  db::CLEAR(APVENDOR);
  APV.VendorID = 10;
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEAPVENDOR);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(APV.VendorName, "Kemper Tools");
  db::CLOSE(APVENDOR);
  db::Company::close();
  rt::setFolder(rt::Folder::kCurrent, "");
}

// The keys of a lookup (whose window moves between its controls on Enter and
// the arrows): Down from the locator goes to the next row with the focus,
// Enter on the list chooses it.
TEST(SiblingLookupQt, DownFromTheLocatorThenEnterChooses) {
  app();
  tlytest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(threeVendors(dir));
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        auto* loc = qobject_cast<QLineEdit*>(ui::QtDriver::controlWidget(w, w.feq("?LOCATOR")));
        ASSERT_NE(loc, nullptr);
        QTest::mouseClick(loc, Qt::LeftButton);
        EXPECT_EQ(list(w)->currentIndex().row(), 0);  // vendor 10
        QTest::keyClick(loc, Qt::Key_Down);
      },
      [](ui::Window& w) {
        EXPECT_EQ(list(w)->currentIndex().row(), 1);  // vendor 20
        EXPECT_EQ(QApplication::focusWidget(), list(w));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      },
  });
  db::CLEAR(APVENDOR);
  APV.VendorID = 10;
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEAPVENDOR);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(APV.VendorID, 20u);
  db::CLOSE(APVENDOR);
  db::Company::close();
  rt::setFolder(rt::Folder::kCurrent, "");
}

}  // namespace
