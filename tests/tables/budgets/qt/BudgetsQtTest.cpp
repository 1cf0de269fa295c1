// Quick budget entry and the billing-phase import in real Qt widgets
// (offscreen), with screenshots in build/screenshots/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

#include "../BudgetsFixture.h"
#include "support/QtTestSupport.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

// Operates two budget windows with mouse clicks and key strokes on the actual widgets, then checks
// the rows they stored. Each test fills the tables and the JCH buffer, lists its steps in a Robot
// and only then opens the window from the menu, since the steps work on windows that are open
// during that call. A step returns false while its window, rows or focus are not there yet, and
// true once it has acted. The helpers turn control labels into widgets and follow the same
// convention.
extern "C" void QUICKBUDGETENTRY();
extern "C" void IMPORTBILLINGPHASES();

namespace {

using qttest::Robot;

QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }

// Refuses a disabled button, so a step cannot count as done when the click would have had no
// effect.
bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(widget(w, label));
  if (!b || !b->isEnabled()) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}

// Rows count from 1 here and from 0 in the model, hence row - 1. The click goes to the viewport,
// which is the part of a tree view that receives the mouse and whose coordinates visualRect uses.
bool clickRow(ui::Window& w, const char* list, int row) {
  auto* tv = qobject_cast<QTreeView*>(widget(w, list));
  if (!tv || tv->model()->rowCount() < row) return false;
  QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(row - 1, 0)).center());
  return true;
}

// Gives -1 when the control is no list, so that a missing list differs from an empty one.
int rows(ui::Window& w, const char* list) {
  auto* tv = qobject_cast<QTreeView*>(widget(w, list));
  return tv ? tv->model()->rowCount() : -1;
}

using BudgetsQt = budgettest::BudgetCompany;

TEST_F(BudgetsQt, QuickEntryAddsALineFromTheDictionary) {
  // Qt needs its application object before any widget is made, so this comes ahead of the driver
  // and the window.
  qttest::app();
  ui::QtDriver driver;
  addCode("0100", "Framing");
  addCode("0200", "Old demolition", 0);
  db::SET(SYSTEMS);
  // Steps to the first settings row so that the PUT below changes it. The name set for type L is
  // the text the "type" step looks for.
  db::NEXT(SYSTEMS);
  SYS.UDCOSTTYPEL = "Labor";
  SYS.UDCOSTTYPEM = "Material";
  db::PUT(SYSTEMS);
  addLine("J1", "0300", 'M', "", "75.00");
  // Fills the buffer only, without storing it; the window's title shows both values.
  db::CLEAR(JCH);
  JCH.JobID = "J1";
  JCH.JobName = "Main Street";
  const char* title = "Quick Budget Entry for Job J1  Main Street";  // once open
  // One active code means one dictionary row at the start. The budget list goes from the 0300 line
  // to two rows after saving, which is how "listed" knows the new line has arrived.
  Robot robot({
      {"list", [title] {
         ui::Window* w = Robot::window(title);
         if (!w || rows(*w, "?DICTIONARY") != 1) return false;  // the inactive code is hidden
         return clickRow(*w, "?DICTIONARY", 1) && click(*w, "?ADD");
       }},
      {"type", [] {
         ui::Window* w = Robot::window("Quick Budget Entry");
         auto* type = w ? qobject_cast<QComboBox*>(widget(*w, "?MOD:COSTTYPE")) : nullptr;
         // Waits for the entry window to become active, because setFocus does not give a control
         // the keyboard in an inactive window.
         if (!type || QApplication::activeWindow() != type->window()) return false;
         type->setFocus();
         QTest::keyClick(type, Qt::Key_Down);
         return type->currentText() == "Labor";
       }},
      {"amount", [] {
         ui::Window* w = Robot::window("Quick Budget Entry");
         auto* budget = w ? qobject_cast<QLineEdit*>(widget(*w, "?MOD:BUDGET")) : nullptr;
         if (!budget) return false;
         budget->setFocus();
         if (!budget->hasFocus()) return false;
         // Selects the old figure so that typing replaces it instead of adding to it; the Tab then
         // leaves the field, as a user would to complete the entry.
         budget->selectAll();
         QTest::keyClicks(budget, "1250");
         QTest::keyClick(budget, Qt::Key_Tab);
         return true;
       }},
      {"save", [] {
         ui::Window* w = Robot::window("Quick Budget Entry");
         if (!w) return false;
         // The picture has to come before the click on OK, which closes this window.
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("quick_budget_entry_detail.png")));
         return click(*w, "?OK");
       }},
      {"listed", [title] {
         ui::Window* w = Robot::window(title);
         if (!w || rows(*w, "?BUDGET") != 2) return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("quick_budget_entry.png")));
         return click(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(QUICKBUDGETENTRY);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // The mask is the code 0100 followed by L, the letter of the chosen type Labor.
  ASSERT_TRUE(line("J1", "0100L"));
  EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), "1250.00");
}

TEST_F(BudgetsQt, ImportPreviewsAFileAndWritesThePhases) {
  qttest::app();
  ui::QtDriver driver;
  // The comma inside the quotes belongs to the description. Splitting there would push the
  // quantity and amount of phase 100 one column along.
  const std::string file = dir.write("phases.csv", "Phase,Description,Qty,Amount\n100,\"Site, work\",10,500\n"
                                                   "200,Foundations,4,1250.50\n");
  db::CLEAR(JCL);
  JCL.Report = "Billing Phase Import";
  JCL.ReportTitle = "Estimate export";
  // This field carries the path of the file to import; the saved row is what the first step picks
  // from the list of sources.
  JCL.Department = file;
  JCL.PrintOrder = "C";
  JCL.ColumnLayout = "P00D00Q00A00";
  JCL.TypeB = 1;
  db::ADD(JCLIMITS);
  // Only the job's key is set after clearing, so the name "Main Street" in the window's title does
  // not come from this buffer.
  db::CLEAR(JCH);
  JCH.JobID = "J1";
  Robot robot({
      {"source", [] {
         ui::Window* w = Robot::window("Import Billing Phases  (J1 - Main Street)");
         if (!w) return false;
         return clickRow(*w, "?SOURCES", 1) && click(*w, "?PREVIEWBUTTON");
       }},
      {"preview", [] {
         ui::Window* w = Robot::window("Import Billing Phases  (J1 - Main Street)");
         // Two rows for three lines of text: the heading is not taken as a phase.
         if (!w || rows(*w, "?PREVIEW") != 2) return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("import_billing_phases.png")));
         return click(*w, "?IMPORT");
       }},
      {"done", [] {
         // The message box has to be accepted before the window underneath can be closed in the
         // next step.
         QMessageBox* b = Robot::messageBox("successfully imported");
         if (!b) return false;
         b->accept();
         return true;
       }},
      {"close", [] {
         ui::Window* w = Robot::window("Import Billing Phases  (J1 - Main Street)");
         return w && click(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(IMPORTBILLINGPHASES);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(db::RECORDS(JCPHASE), 2);
}

}  // namespace
