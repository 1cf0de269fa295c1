// The cost-code browse and form in real Qt widgets (offscreen): the list with
// the inactive codes shown, a new code added through the form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "../CodesFixture.h"
#include "frame/BrowseListHelpers.h"
#include "support/QtTestSupport.h"
#include "tables/codes/CostCodes.h"
#include "ui/Window.h"

extern "C" void UPDATEJCCOST();
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;

// The unnamed namespace keeps this helper local, so the other test files can define one of the
// same name.
QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }

// A new budget line of J-1, code 0100 of `type`, on control account 5000,
// its keys set; the test fills in its figures and adds it.
void primeLine(const char* type) {
  // Starts a fresh JCCOST record in the buffer. Nothing is stored until the test calls ADD, and
  // JCCOST must be open by then.
  Access_JCCOST.PrimeRecord();
  JCC.JobID = "J-1";
  JCC.CostCode = "0100";
  JCC.CostType = type;
  JCC.ControlAccount = "5000";
  // The id is made of padded parts: the job filled to 10 characters, the code to 10, and the type
  // followed by three blanks. For type L that is "J-1", 7 blanks, "0100", 6 blanks, "L", 3 blanks.
  // A lookup by this key must use the same padding.
  JCC.RecordID = std::string("J-1       0100      ") + type + "   ";
  JCC.EntryMask = std::string("0100") + type;
}

// The form, frame and title included, fits a 1024 x 768 screen.
void expectFitsSmallScreen(ui::Window& w) {
  const QWidget* dlg = ui::QtDriver::widget(w);
  // A failed ASSERT leaves this helper but not the step that called it; the step goes on to its
  // click.
  ASSERT_NE(dlg, nullptr);
  EXPECT_LE(dlg->frameGeometry().width(), 1024);
  EXPECT_LE(dlg->frameGeometry().height(), 768);
}

// Casting to QAbstractButton covers check boxes as well as push buttons. Steps return this result
// directly, so a missing button counts as a step not yet done.
bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(widget(w, label));
  if (!b) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}

using CostCodesQt = codestest::CodesCompany;

// The row counts trace the run: 2 codes at first, 3 with the inactive one shown, and 4 after the
// new code is saved. Each step waits for its count before it acts, because the list is refilled
// after the click of the step before.
TEST_F(CostCodesQt, BrowseShowsInactiveCodesAndAddsACodeThroughTheForm) {
  qttest::app();
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  Robot robot({
      {"browse", [] {
         ui::Window* w = Robot::window("Cost Codes");
         if (!w) return false;
         auto* tv = qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1"));
         EXPECT_EQ(tv->model()->rowCount(), 2);
         return click(*w, "?SHOWINACTIVE");
       }},
      {"inactive shown", [] {
         ui::Window* w = Robot::window("Cost Codes");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         if (!tv || tv->model()->rowCount() != 3) return false;
         EXPECT_EQ(tv->model()->data(tv->model()->index(1, 0)).toString(), "0200");
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("cost_codes_browse.png")));
         return click(*w, "?INSERT:3");
       }},
      {"form", [] {
         ui::Window* w = Robot::window("Adding a Cost Code  (New)");
         if (!w) return false;
         auto* code = qobject_cast<QLineEdit*>(widget(*w, "?JCD:COSTCODE"));
         // leaving the entry hands its text over: it must really have the focus
         if (!code || QApplication::activeWindow() != code->window()) return false;
         code->setFocus();
         if (!code->hasFocus()) return false;
         QTest::keyClicks(code, "0500");
         QTest::keyClick(code, Qt::Key_Tab);
         return true;
       }},
      {"save", [] {
         ui::Window* w = Robot::window("Adding a Cost Code  (New)");
         // JCD is the record the form edits. Waiting for the code there, and not just in the
         // entry, proves that leaving the field handed the text over before OK is pressed.
         if (!w || JCD.CostCode != "0500") return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("cost_code_form.png")));
         expectFitsSmallScreen(*w);
         return click(*w, "?OK");
       }},
      {"back in the list", [] {
         ui::Window* w = Robot::window("Cost Codes");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         if (!tv || tv->model()->rowCount() != 4) return false;
         return click(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(BROWSEJCCODE);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // Checks the stored table and the log as well, since a row in the list alone would not show that
  // both were written.
  EXPECT_TRUE(codeExists("0500"));
  EXPECT_EQ(logRows(), std::vector<std::string>{"JC Cost Codes|Added cost code (0500)"});
}

TEST_F(CostCodesQt, ASubcontractLineShowsItsContractGridAndVendor) {
  qttest::app();
  ui::QtDriver driver;
  for (db::File* f : std::initializer_list<db::File*>{&JCCOST, &APVENDOR}) db::OPEN(*f);
  UDCOSTTYPES = "Subcontract";
  db::CLEAR(APVENDOR);
  // The same number goes into the budget line's VendorNo below, which is what ties the line to
  // this vendor.
  APV.VendorID = 123;
  APV.VendorName = "Ridge Roofing";
  APV.City = "Tacoma";
  APV.State = "WA";
  APV.Zip = "98402";
  APV.Phone = "253-555-0100";
  db::ADD(APVENDOR);
  primeLine("S");
  JCC.VendorNo = 123;
  JCC.OriginalBudget = 12000;
  JCC.OriginalContract = 11500;
  JCC.CurrentBudget = 12500;
  db::ADD(JCCOST);
  Robot robot({
      {"line", [] {
         ui::Window* w = Robot::window("Changing a Cost Code Budget");
         if (!w) return false;
         // In Qt, isHidden tells whether the widget itself was hidden, not whether a hidden parent
         // keeps it off the screen. The checks on single entries therefore show that the form
         // handled each of them, and not merely the group around them.
         EXPECT_FALSE(widget(*w, "?SUBBUDGETGROUP")->isHidden());
         EXPECT_TRUE(widget(*w, "?BUDGETGROUP")->isHidden());
         EXPECT_TRUE(widget(*w, "?JCC:ORIGINALBUDGET")->isHidden());  // with its group
         EXPECT_FALSE(widget(*w, "?JCC:ORIGINALBUDGET:2")->isHidden());
         EXPECT_FALSE(widget(*w, "?EDITCONTRACT")->isHidden());
         EXPECT_EQ(qttest::cutCaptions(*w), std::vector<std::string>{});
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("budget_line_subcontract.png")));
         expectFitsSmallScreen(*w);
         return click(*w, "?CANCEL");
       }},
  });
  classlib::RequestGlobal() = classlib::ChangeRecord;
  // The line just added is still in the JCCOST buffer, so the form can change it without a GET
  // before it.
  tlytest::fromCaller(UPDATEJCCOST, {&JCCOST});
  EXPECT_TRUE(robot.done()) << robot.stuck();
  for (db::File* f : std::initializer_list<db::File*>{&JCCOST, &APVENDOR}) db::CLOSE(*f);
}

// The unit name typed into the real entry, OK pressed with the focus still in
// it: the line keeps "each" (the hidden subcontract entry and the piecework
// unit share the field and show it too).
TEST_F(CostCodesQt, TheUnitNameTypedIsStored) {
  qttest::app();
  ui::QtDriver driver;
  // Matches the four digits of code 0100 that primeLine puts into the line.
  COSTCODELEN = 4;
  db::OPEN(JCCOST);
  primeLine("L");
  JCC.UnitName = "ls";
  JCC.CurrentBudget = 400;
  db::ADD(JCCOST);
  Robot robot({
      {"type the unit", [] {
         ui::Window* w = Robot::window("Changing a Cost Code Budget");
         auto* unit = w ? qobject_cast<QLineEdit*>(widget(*w, "?JCC:UNITNAME")) : nullptr;
         // In Qt a widget does not get the keyboard focus while its window is inactive, so the
         // step waits for activation before it types.
         if (!unit || QApplication::activeWindow() != unit->window()) return false;
         unit->setFocus();
         if (!unit->hasFocus()) return false;
         unit->selectAll();
         QTest::keyClicks(unit, "each");
         return true;
       }},
      {"ok", [] {
         ui::Window* w = Robot::window("Changing a Cost Code Budget");
         if (!w) return false;
         EXPECT_EQ(qobject_cast<QLineEdit*>(widget(*w, "?JCC:UNITNAME"))->text().toStdString(), "each");
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("budget_line_unit_name.png")));
         return click(*w, "?OK");
       }},
  });
  classlib::RequestGlobal() = classlib::ChangeRecord;
  tlytest::fromCaller(UPDATEJCCOST, {&JCCOST});
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // The buffer may still hold what the form left there. Clearing it and reading by id makes the
  // check below look at the stored line, and the ASSERT stops the test if that line is not found.
  db::CLEAR(JCCOST);
  JCC.RecordID = "J-1       0100      L   ";
  db::GET(JCCOST, JCC_KEYRECORDID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCC.UnitName.clip(), "each");
  db::CLOSE(JCCOST);
}

}  // namespace

namespace {

// A line whose Current an approved change order moved (Original 1,000.00,
// change orders 200.00, Current 1,200.00): a new Original typed into the real
// entry leaves Current at 1,200.00, and the note under the figures, whole,
// says the reports use Current.
TEST_F(CostCodesQt, ANewOriginalBesideAChangeOrderLeavesCurrentAndSaysSo) {
  qttest::app();
  ui::QtDriver driver;
  COSTCODELEN = 4;
  db::OPEN(JCCOST);
  primeLine("M");
  JCC.OriginalBudget = 1000;
  JCC.ChangeOrders = 200;
  // Current equals Original plus change orders here, 1000 + 200, so the line starts out
  // consistent.
  JCC.CurrentBudget = 1200;
  db::ADD(JCCOST);
  Robot robot({
      {"type the original", [] {
         ui::Window* w = Robot::window("Changing a Cost Code Budget");
         auto* original = w ? qobject_cast<QLineEdit*>(widget(*w, "?JCC:ORIGINALBUDGET")) : nullptr;
         if (!original || QApplication::activeWindow() != original->window()) return false;
         original->setFocus();
         if (!original->hasFocus()) return false;
         original->selectAll();
         QTest::keyClicks(original, "1500");
         // Leaving the entry hands the new figure to the form, which is what brings up the note
         // the next step waits for.
         QTest::keyClick(original, Qt::Key_Tab);
         return true;
       }},
      {"the note", [] {
         ui::Window* w = Robot::window("Changing a Cost Code Budget");
         QWidget* note = w ? widget(*w, "?CURRENTNOTE") : nullptr;
         if (!note || note->isHidden()) return false;
         // Adding the typed Original to the change orders would give 1500 + 200 = 1,700.00; the
         // unchanged 1,200.00 shows that Current was not worked out again.
         EXPECT_EQ(qobject_cast<QLineEdit*>(widget(*w, "?JCC:CURRENTBUDGET"))->text().trimmed().toStdString(),
                   "1,200.00");
         EXPECT_EQ(qttest::cutCaptions(*w), std::vector<std::string>{});
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("budget_line_current_note.png")));
         return click(*w, "?CANCEL");
       }},
  });
  classlib::RequestGlobal() = classlib::ChangeRecord;
  tlytest::fromCaller(UPDATEJCCOST, {&JCCOST});
  EXPECT_TRUE(robot.done()) << robot.stuck();
  db::CLOSE(JCCOST);
}

}  // namespace
