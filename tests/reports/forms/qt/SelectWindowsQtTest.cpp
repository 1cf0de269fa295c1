// The owner change order's select window in real Qt widgets (offscreen):
// the rows with the job's customer (blank where it is gone), a screenshot,
// and a double-click on a row that prints the change order it names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QTreeView>

#include "../FormsFixture.h"
#include "frame/BrowseListHelpers.h"
#include "support/QtTestSupport.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace formstest {
namespace {

using qttest::Robot;

// Gives null when the control is absent or is not a tree view; the robot steps test for that
// before they read cells.
QTreeView* tree(ui::Window& w, const char* label) {
  return qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq(label)));
}
// Reads the model's display text, so amounts and joined columns are compared as the user sees
// them.
std::string cell(QTreeView* t, int row, int column) {
  return t->model()->data(t->model()->index(row, column)).toString().toStdString();
}

class SelectWindowsQt : public FormsTest {};

TEST_F(SelectWindowsQt, OwnerChangeOrdersWithTheirCustomersAndADoubleClickPrints) {
  qttest::app();
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  useTemplate("PrintOwnerChangeOrderQX.tpl");
  DECIMALVARIABLE = 0;
  // The steps must be in place before fromMenu, which returns only after the window has closed. A
  // step returns false while its window or rows are not there, so the checks are not made on a
  // list still being filled.
  Robot robot({
      {"rows", [] {
         ui::Window* w = Robot::window("Select an Owner Change Order to Print");
         QTreeView* t = w ? tree(*w, "?LIST") : nullptr;
         if (!t || t->model()->rowCount() != 3) return false;
         EXPECT_EQ(cell(t, 0, 0), "J1");
         EXPECT_EQ(cell(t, 0, 1), "CO-001");
         EXPECT_EQ(cell(t, 0, 2), "Approved");
         EXPECT_EQ(cell(t, 1, 2), "Pending");
         // The cell joins customer number and name. J2 names customer 999, who is not on file, so
         // its cell in row 2 is blank and does not show the bare number.
         EXPECT_EQ(cell(t, 0, 4), "100 - Harbor Health Trust");
         EXPECT_EQ(cell(t, 2, 4), "");
         EXPECT_EQ(cell(t, 2, 6), "900.00");
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("form_select_owner_change_order.png")));
         return true;
       }},
      {"double-click", [] {
         ui::Window* w = Robot::window("Select an Owner Change Order to Print");
         QTreeView* t = w ? tree(*w, "?LIST") : nullptr;
         if (!t) return false;
         // Row index 1 is CO-002. visualRect gives viewport coordinates, so the clicks go to the
         // viewport and not to the tree view itself.
         const QRect r = t->visualRect(t->model()->index(1, 3));
         QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
         QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
         return true;
       }},
  });
  // Started directly and not through run(), which would put a HeadlessDriver in place of the Qt
  // one. The preview hook from SetUp still collects the texts.
  tlytest::fromMenu(PRINTOWNERCHANGEORDERQX);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // This is the COID of CO-002, not the zero-based row that was clicked.
  EXPECT_EQ(tlyjc::forms::PrintChangeOrder, 2u);
  EXPECT_EQ(GLOBALRESPONSE, 1);
  EXPECT_GE(at("Door hardware"), 0);
}

// Each select window lists its rows in real widgets and Cancel prints
// nothing: subcontract lines (type S only), subcontract details with a
// budget line of type S, owner change orders.
TEST_F(SelectWindowsQt, EachWindowListsItsRowsAndCancels) {
  qttest::app();
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  struct Case {
    void (*form)();
    const char* tpl;
    const char* title;
    int rows;
    int column;
    const char* firstCell;
    const char* shot;
  };
  // The row counts follow from the fixture: four budget lines of type S, two change order details
  // with such a line behind them, and all three change orders.
  const Case cases[] = {
      {PRINTSUBCONTRACTQX, "PrintSubcontractQX.tpl", "Select a Subcontract to Print", 4, 3, "Granite Masonry",
       "form_select_subcontract.png"},
      {PRINTSUBCHANGEORDERQX, "PrintSubChangeOrderQX.tpl", "Select a Subcontract Change Order to Print", 2, 5,
       "Canopy piers", "form_select_subcontract_change_order.png"},
      {PRINTOWNERCHANGEORDERQX, "PrintOwnerChangeOrderQX.tpl", "Select an Owner Change Order to Print", 3, 3,
       "Owner added a canopy", "form_select_owner_change_order_cancel.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    useTemplate(c.tpl);
    DECIMALVARIABLE = 0;
    // Reset for each window, so that the 0 expected at the end belongs to this case.
    preview_->runs = 0;
    Robot robot({
        {"rows", [&c] {
           ui::Window* w = Robot::window(c.title);
           QTreeView* t = w ? tree(*w, "?LIST") : nullptr;
           // Waiting for the exact count means that a wrong filter shows up as a robot that is
           // stuck, not as a failed comparison.
           if (!t || t->model()->rowCount() != c.rows) return false;
           EXPECT_EQ(cell(t, 0, c.column), c.firstCell);
           EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath(c.shot)));
           return true;
         }},
        {"cancel", [&c] {
           ui::Window* w = Robot::window(c.title);
           auto* b = w ? qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(*w, w->feq("?CANCEL"))) : nullptr;
           if (!b) return false;
           QTest::mouseClick(b, Qt::LeftButton);
           return true;
         }},
    });
    tlytest::fromMenu(c.form);
    EXPECT_TRUE(robot.done()) << robot.stuck();
    EXPECT_EQ(GLOBALRESPONSE, 2);
    // Cancel has to leave no chosen record behind, or a later form could take it for its
    // selection.
    EXPECT_EQ(tlyjc::forms::FormRecordChosen, 0);
    EXPECT_EQ(preview_->runs, 0);
  }
}

}  // namespace
}  // namespace formstest
