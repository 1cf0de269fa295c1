// The field report entry window in real Qt widgets (offscreen): a job typed,
// a percent typed in place, the closing question answered; screenshots of
// the window with the editor open and of the percentage window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

#include <thread>

#include "../FieldFixture.h"
#include "classlib/Shared.h"
#include "db/Connection.h"
#include "reports/field/EntryHold.h"
#include "reports/field/FieldPosting.h"
#include "frame/BrowseListHelpers.h"
#include "support/LayoutChecks.h"
#include "support/QtTestSupport.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

// Drives the field report entry window, its percentage window and the worksheet limits form as
// real Qt widgets. Each test sets up a QtDriver and a Robot with named steps before calling the
// window's procedure, and the steps then find widgets by their control labels, click and type. A
// step returns false while the window, editor or message it needs is not there yet, so its checks
// stand after those guards. When the procedure returns, robot.done() tells whether the steps were
// completed, and the entry tests that post then read the stored figures back.
extern "C" void BROWSEFIELDREPORT();
extern "C" void UpdateFieldReportLimits();

namespace {

using qttest::Robot;

QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }

// The cast gives null both for a missing widget and for one that is not a button, so one test
// covers both. A disabled or hidden button is refused too, because a mouse click on it would do
// nothing and the step would wrongly count as done.
bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(widget(w, label));
  if (!b || !b->isEnabled() || !b->isVisible()) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}

// Qt makes an item view's cell editors children of its viewport, not of the view itself. A closed
// editor can linger hidden until its deferred deletion, hence the visibility test.
QLineEdit* cellEditor(QTreeView* tv) {
  for (auto* le : tv->viewport()->findChildren<QLineEdit*>())
    if (le->isVisible()) return le;
  return nullptr;
}

// The entry window's list and the editor open over it, when they are up.
QTreeView* lines(ui::Window*& w) {
  // The caller's w is set even when the list is not found, and is null when the window is not up,
  // so callers test the returned pointer before they use w.
  w = Robot::window("Field Reports");
  return w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
}
QLineEdit* editor(ui::Window*& w) {
  QTreeView* tv = lines(w);
  return tv ? cellEditor(tv) : nullptr;
}

// Job J1 typed into the entry window's job field and entered.
bool enterJobJ1() {
  ui::Window* w = Robot::window("Field Reports");
  auto* entry = w ? qobject_cast<QLineEdit*>(widget(*w, "?JOBIDLIMIT")) : nullptr;
  if (!entry) return false;
  entry->setFocus();
  QTest::keyClicks(entry, "J1");
  QTest::keyClick(entry, Qt::Key_Return);
  return true;
}

// Returns false quietly while no box with the text is up, but records a failure when the box is
// there without the wanted button. Ampersands are dropped from both captions before comparing, so
// "&Save && Exit" is compared as "Save  Exit", with two spaces, whatever mnemonics the button
// carries.
bool answer(const char* text, const char* button) {
  QMessageBox* b = Robot::messageBox(text);
  if (!b) return false;
  for (QAbstractButton* x : b->buttons())
    if (x->text().remove('&') == QString(button).remove('&')) {
      QTest::mouseClick(x, Qt::LeftButton);
      return true;
    }
  ADD_FAILURE() << "no button " << button;
  return false;
}

class FieldEntryQt : public fieldtest::FieldCompany {
 protected:
  void SetUp() override {
    // Qt needs its application object before any widget is made, so this comes first.
    qttest::app();
    open(tlytest::Backend::File);
    GLO.LISTBOXGREENBAR = 0xE0FFE0;
    tlyjc::InstallBrowseListHelpers();
    job("J1", "Hillside Terraces", "125000", "131500");
    line("J1", "0100", "L", "12000", "4800", [] {
      JCC.PercentComplete = 35;
      JCC.UnitsToDate = fieldtest::dec("140");
    });
    line("J1", "0200", "M", "8600", "2150", [] {
      JCC.PercentComplete = 45;
      JCC.UnitsToDate = fieldtest::dec("448.32");
    });
    // This line starts with no percent, no units and no cost, so a percent found on it later can
    // only come from the percentage window.
    line("J1", "0300", "S", "41000", "0");
    line("J1", "0400", "E", "3500", "900", [] {
      JCC.PercentComplete = 10;
      JCC.UnitsToDate = fieldtest::dec("276.48");
    });
  }
};

// Follows one percent through the window: 60 typed and dropped with Esc, 60 typed again and kept
// with Return, then 40 given to the whole job and saved on closing.
TEST_F(FieldEntryQt, TypeInPlaceAndSaveOnClose) {
  ui::QtDriver driver;
  Robot robot({
      {"job", enterJobJ1},
      {"lines", [] {
         ui::Window* w = nullptr;
         QTreeView* tv = lines(w);
         // Four rows in an enabled list mean that the lines made in SetUp have been loaded; before
         // that there is no first row to click.
         if (!tv || tv->model()->rowCount() != 4 || !tv->isEnabled()) return false;
         EXPECT_EQ(qttest::cutCaptions(*w), std::vector<std::string>{});
         layoutcheck::ExpectLaidOutByHand(*w);
         // every entry the user types into says what it is for
         for (const auto& c : w->controls()) {
           // Hidden entries and those that belong to a list cell are passed over; each other entry
           // must have a shown, non-empty prompt named after it, its label followed by ":PROMPT".
           if (c.kind != ui::Kind::Entry || !w->shown(c.feq) || c.cellRow) continue;
           const ui::Control* prompt = w->control(c.label + ":PROMPT");
           EXPECT_TRUE(prompt && w->shown(prompt->feq) && !prompt->text.empty()) << c.label << " has no prompt";
         }
         // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
         // tree view.
         QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(0, 0)).center());
         return click(*w, "?CHANGE");
       }},
      {"edit", [] {
         ui::Window* w = nullptr;
         QLineEdit* le = editor(w);
         if (!le) return false;
         le->setFocus();
         // Selecting the old text makes the typed digits replace it; otherwise 60 would be added
         // to what the cell already holds.
         le->selectAll();
         QTest::keyClicks(le, "60");
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("field_report_entry.png")));
         QTest::keyClick(le, Qt::Key_Escape);
         return true;
       }},
      {"type again", [] {
         ui::Window* w = nullptr;
         QTreeView* tv = lines(w);
         // Waits until the editor left with Esc is gone, so that the next step cannot take it for
         // the new one.
         if (!tv || cellEditor(tv)) return false;
         if (!click(*w, "?CHANGE")) return false;
         return true;
       }},
      {"value", [] {
         ui::Window* w = nullptr;
         QLineEdit* le = editor(w);
         if (!le) return false;
         le->setFocus();
         le->selectAll();
         QTest::keyClicks(le, "60");
         QTest::keyClick(le, Qt::Key_Return);  // saved; the next line's editor opens
         return true;
       }},
      {"next line", [] {
         ui::Window* w = nullptr;
         QLineEdit* le = editor(w);
         // The selection counts from 1 while model rows count from 0: selected 2 is 0200M, and row
         // 0 below is 0100L, the line just saved.
         if (!le || w->control("?BROWSE:1")->selected != 2) return false;
         EXPECT_EQ(lines(w)->model()->data(lines(w)->model()->index(0, 4)).toString(), "60%");
         QTest::keyClick(le, Qt::Key_Escape);
         return true;
       }},
      {"percentage", [] {
         ui::Window* w = nullptr;
         QTreeView* tv = lines(w);
         if (!tv || cellEditor(tv)) return false;
         // the line left with Esc shows its own Last Report figures
         auto cell = [tv](int row, int column) {
           return tv->model()->data(tv->model()->index(row, column)).toString().trimmed().toStdString();
         };
         // Row 1 is 0200M, whose editor was left with Esc, and row 3 is 0400E, never edited. Both
         // must still show the percent and units from SetUp.
         EXPECT_EQ(cell(1, 5), "45%");
         EXPECT_EQ(cell(1, 7), "448.32");
         EXPECT_EQ(cell(3, 5), "10%");
         EXPECT_EQ(cell(3, 7), "276.48");
         return click(*w, "?GLOBALPERCENT");
       }},
      {"percentage window", [] {
         ui::Window* w = Robot::window("Set Completion Percentage");
         if (!w) return false;
         EXPECT_EQ(qttest::cutCaptions(*w), std::vector<std::string>{});
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("field_report_percentage.png")));
         auto* spin = qobject_cast<QAbstractSpinBox*>(widget(*w, "?MOD:PERCENTCOMPLETE"));
         if (!spin) return false;
         spin->setFocus();
         spin->selectAll();
         QTest::keyClicks(spin, "40");
         return click(*w, "?PROCEED");
       }},
      {"close", [] {
         ui::Window* w = Robot::window("Field Reports");
         return w && click(*w, "?CLOSE");
       }},
      {"save", [] { return answer("Do you wish to make", "&Save && Exit"); }},
  });
  BROWSEFIELDREPORT();
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // The 40 has replaced both the 35 from SetUp and the 60 typed in place, while the 140 units are
  // untouched. 0300S, never edited by itself, has 40 as well.
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 40 0 0 0 | 140 0");
  EXPECT_EQ(figures("J1", "0300S"), "0/0 0/0 | 40 0 0 0 | 0 0");
}

// Two stations: A gives J1 50 %, B (on its own connection) 30 % over it;
// A's Save & Exit is told B changed the lines, posts nothing and stays open
// showing B's entries; once B has saved its own, A's Close closes.
TEST_F(FieldEntryQt, ASaveOverAnotherStationsEntriesIsToldAndPostsNothing) {
  // Under method 2 the entry column shows a final cost and not a percent, which is why a later
  // step looks for an amount. SavePass below is given the same pair of settings.
  settings(2, false);
  // Static so that the lambdas can use it without capturing it, and so that what B read in one
  // step is still there when B saves in a later one.
  static tlyjc::field::KnownEntries atStationB;
  auto atB = [](auto fn) {
    bool done = false;
    // A new thread gives B a connection apart from A's, and closeThread ends it on the thread that
    // used it. The join makes the call synchronous, which also keeps the captured references
    // valid.
    std::thread b([&] {
      done = fn();
      db::Connection::closeThread();
    });
    b.join();
    return done;
  };
  ui::QtDriver driver;
  Robot robot({
      {"job", enterJobJ1},
      {"percentage", [] {
         ui::Window* w = nullptr;
         QTreeView* tv = lines(w);
         return tv && tv->model()->rowCount() == 4 && tv->isEnabled() && click(*w, "?GLOBALPERCENT");
       }},
      {"fifty", [] {
         ui::Window* w = Robot::window("Set Completion Percentage");
         auto* spin = w ? qobject_cast<QAbstractSpinBox*>(widget(*w, "?MOD:PERCENTCOMPLETE")) : nullptr;
         if (!spin) return false;
         spin->setFocus();
         spin->selectAll();
         QTest::keyClicks(spin, "50");
         return click(*w, "?PROCEED");
       }},
      {"B sets 30 %", [atB] {
         ui::Window* w = Robot::window("Field Reports");
         // Goes on only when the percentage window has closed, so A's 50 % is entered before B
         // writes over it.
         if (!w || Robot::window("Set Completion Percentage")) return false;
         EXPECT_TRUE(atB([] {
           // B must read the entries before its pass, which is given that record of them; if the
           // read fails, the pass is not run and the expectation fails.
           return tlyjc::field::ReadKnownEntries("J1", atStationB) &&
                  tlyjc::field::GlobalPercentPass("J1", 2, 30, 30, &atStationB);
         }));
         return click(*w, "?CLOSE");
       }},
      {"save", [] { return answer("Do you wish to make", "&Save && Exit"); }},
      {"told", [] {
         QMessageBox* b = Robot::messageBox("Another station changed these lines of Job J1");
         if (!b) return false;
         EXPECT_TRUE(b->grab().save(QString::fromStdString(qttest::shotPath("field_report_changed_elsewhere.png"))));
         return answer("Another station changed these lines", "OK");
       }},
      {"B's entries shown", [atB] {
         ui::Window* w = nullptr;
         QTreeView* tv = lines(w);
         if (!tv || Robot::messageBox("Another station")) return false;
         // 0100L: 4,800.00 / 0.30 = 16,000.00, B's entry, not posted
         const QString cell = tv->model()->data(tv->model()->index(0, 4)).toString().trimmed();
         // Returns false until the list shows B's amount. A's 50 % would have given 4,800.00 /
         // 0.50 = 9,600.00, so the two stations' entries cannot be confused.
         if (cell != "16,000.00") return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("field_report_after_other_station.png")));
         // B posts its entries before A presses Close, so A's window has nothing left to ask about
         // and no further answer is scripted.
         EXPECT_TRUE(atB([] {
           return tlyjc::field::SavePass("J1", tlyjc::field::CompanySettings{2, false}, 30, &atStationB);
         }));
         return click(*w, "?CLOSE");
       }},
  });
  BROWSEFIELDREPORT();
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // B's figures alone: 30 % and B's final cost.
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 30 16000 0 0 | 140 0");
}

// J1's entries held by another station's window: told so, the lines shown
// to read with nothing to change, and Close closes without a question.
TEST_F(FieldEntryQt, AJobOpenAtAnotherStationIsShownToRead) {
  settings(2, false);
  // Taken before the entry window opens J1 and kept in scope until the test ends, so the window
  // meets the hold throughout its run.
  tlyjc::field::EntryHold elsewhere;
  ASSERT_EQ(elsewhere.take("J1"), tlyjc::field::EntryHold::Take::Held);
  ui::QtDriver driver;
  Robot robot({
      {"job", enterJobJ1},
      {"told", [] {
         QMessageBox* b = Robot::messageBox("is open at another station");
         if (!b) return false;
         EXPECT_TRUE(b->grab().save(QString::fromStdString(qttest::shotPath("field_report_open_elsewhere.png"))));
         return answer("is open at another station", "OK");
       }},
      {"to read", [] {
         ui::Window* w = nullptr;
         QTreeView* tv = lines(w);
         // Waits for the message to be gone and for all four lines: the job must still be listed
         // in full although its buttons are disabled.
         if (!tv || Robot::messageBox("another station") || tv->model()->rowCount() != 4) return false;
         for (const char* c : {"?CHANGE", "?GLOBALPERCENT", "?FORCE"}) EXPECT_FALSE(widget(*w, c)->isEnabled()) << c;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("field_report_read_only.png")));
         return click(*w, "?CLOSE");
       }},
  });
  BROWSEFIELDREPORT();
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

// The worksheet limits form of a new format, laid out by hand, with its
// ranges switched on by the one check box.
TEST_F(FieldEntryQt, WorksheetFormLaidOutByHand) {
  fieldtest::add(USERFILE, [] { USR.UserID = "ADM"; });
  // Set before the form is called, so that it opens for a new format, as the title the steps look
  // for shows.
  GLOBALREQUEST = InsertRecord;
  ui::QtDriver driver;
  Robot robot({
      {"form", [] {
         ui::Window* w = Robot::window("Adding a Field Report Worksheet  (New)");
         if (!w) return false;
         // The range fields start disabled, and the next step returns false until the check box
         // has enabled them.
         EXPECT_FALSE(widget(*w, "?JCL:JOBFROM")->isEnabled());
         return click(*w, "?JCL:SELECTEDJOBS");
       }},
      {"ranges on", [] {
         ui::Window* w = Robot::window("Adding a Field Report Worksheet  (New)");
         if (!w || !widget(*w, "?JCL:JOBFROM")->isEnabled()) return false;
         EXPECT_EQ(qttest::cutCaptions(*w), std::vector<std::string>{});
         layoutcheck::ExpectLaidOutByHand(*w, [](const ui::Control& a, const ui::Control& b) {
           return a.kind == ui::Kind::Option || b.kind == ui::Kind::Option;  // radios stand in their option
         });
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("field_report_form.png")));
         return click(*w, "?CANCEL");
       }},
      {"confirm", [] {
         // Passes in either of two ways: the cancel question is answered with Yes, or the form has
         // already closed without asking. With the form still up and no question, the step is not
         // done.
         if (!Robot::messageBox("cancel")) return Robot::window("Adding a Field Report Worksheet  (New)") == nullptr;
         return answer("cancel", "&Yes");
       }},
  });
  UpdateFieldReportLimits();
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

}  // namespace
