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

TEST(SiblingLookupQt, OpensFromItsResourceOnTheCallersRowSortsAndSelects) {
  app();
  tlytest::TempDir dir;
  rt::setFolder(rt::Folder::kCurrent, dir.path());
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly")));
  db::SHARE(APVENDOR);
  for (auto [id, name] : {std::pair{10, "Cobalt Supply"}, {20, "Acme Tools"}, {30, "Best Lumber"}}) {
    db::CLEAR(APVENDOR);
    APV.VendorID = id;
    APV.VendorName = name;
    db::ADD(APVENDOR);
  }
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
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("lookup_vendors.png")));
        QHeaderView* h = tv->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
      },
      [](ui::Window& w) {
        QTreeView* tv = list(w);
        EXPECT_EQ(cell(tv, 0, 1), "Acme Tools");
        EXPECT_EQ(cell(tv, 2, 1), "Cobalt Supply");
        EXPECT_EQ(tv->model()->headerData(1, Qt::Horizontal).toString(), "Vendor Name[+]");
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
  BROWSEAPVENDOR();
  EXPECT_TRUE(user.done());
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(APV.VendorID, 30u);
  EXPECT_EQ(APV.VendorName, "Best Lumber");
  db::CLOSE(APVENDOR);
  db::Company::close();
  rt::setFolder(rt::Folder::kCurrent, "");
}

}  // namespace
