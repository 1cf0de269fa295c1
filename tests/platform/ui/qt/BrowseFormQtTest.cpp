// The sample browse-and-form pair in real Qt widgets: a simulated user types,
// clicks and presses keys on the widgets while the procedures run their
// loops, as with the headless driver in tests/platform/classlib.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "../../classlib/SampleBrowseForm.h"
#include "support/QtTestSupport.h"
#include "classlib/Shared.h"
#include "db/Company.h"
#include "rt/Errors.h"
#include "ui/ResourceLibrary.h"

namespace {

using qttest::Robot;
using qttest::widgetOf;

// Steps of the simulated user.
Robot::Step click(const char* title, const char* button) {
  // The lambda copies only the pointers it captures, so the strings passed in must outlive the
  // run, as the literals used here do. A false result means the step could not act yet.
  return [=] {
    ui::Window* w = Robot::window(title);
    auto* b = w ? widgetOf<QPushButton>(*w, button) : nullptr;
    // A hidden or disabled button counts as not ready, so no click is sent that the button would
    // ignore.
    if (!b || !b->isVisible() || !b->isEnabled()) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
  };
}

// Replaces an entry's text by typing, then leaves it with Tab.
Robot::Step type(const char* title, const char* entry, const char* text) {
  return [=] {
    ui::Window* w = Robot::window(title);
    auto* le = w ? widgetOf<QLineEdit>(*w, entry) : nullptr;
    // leaving the entry is what hands its text over: it must really have the focus
    if (!le || QApplication::activeWindow() != le->window()) return false;
    le->setFocus();
    // A disabled entry does not take the focus. Giving up here, before a key is sent, leaves the
    // text untouched.
    if (!le->hasFocus()) return false;
    // Selecting the old text makes the first typed character replace it, so "Framing" turns into
    // "Rough framing" and not into a mix of the two.
    QTest::keyClick(le, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(le, text);
    QTest::keyClick(le, Qt::Key_Tab);
    return true;
  };
}

// Rows count from 1 here and from 0 in the Qt model: row 2 of the sample list is model index 1,
// which is B200.
Robot::Step clickRow(const char* title, const char* list, int row) {
  return [=] {
    ui::Window* w = Robot::window(title);
    auto* tv = w ? widgetOf<QTreeView>(*w, list) : nullptr;
    if (!tv || tv->model()->rowCount() < row) return false;
    QRect r = tv->visualRect(tv->model()->index(row - 1, 0));
    // The view returns an invalid rectangle for a row it cannot place, and the centre of that
    // would be no usable click position.
    if (!r.isValid()) return false;
    // Item views take the mouse on their viewport, and visualRect is in viewport coordinates, so
    // the click goes there and not to the view itself.
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, r.center());
    return true;
  };
}

// Finds the control through the driver and keeps it as a plain QWidget, so the same step serves
// controls of different widget classes.
Robot::Step key(const char* title, const char* control, Qt::Key k) {
  return [=] {
    ui::Window* w = Robot::window(title);
    QWidget* wd = w ? ui::QtDriver::controlWidget(*w, w->feq(control)) : nullptr;
    if (!wd) return false;
    wd->setFocus();
    QTest::keyClick(wd, k);
    return true;
  };
}

// The caption must equal the button's text exactly, mnemonic mark included: "&Yes" matches where
// "Yes" would not.
Robot::Step answer(const char* containing, const char* caption) {
  return [=] {
    QMessageBox* box = Robot::messageBox(containing);
    if (!box) return false;
    for (QAbstractButton* b : box->buttons())
      if (b->text() == caption) {
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
      }
    // The box is up but the wanted button is missing, so waiting would not help. The failure is
    // recorded, the box dismissed and the step counted as done, which lets the later steps go on.
    ADD_FAILURE() << "no button '" << caption << "' on '" << containing << "'";
    box->reject();
    return true;
  };
}

// Checks against the window on screen; waits until it is up.
Robot::Step check(const char* title, std::function<void(ui::Window&)> fn) {
  // The step is done once fn has run, even if an expectation in it failed, so fn cannot wait for a
  // state. Where waiting is needed, a step must itself return false until the state is reached, as
  // the lookup test does for its highlighted row.
  return [=] {
    ui::Window* w = Robot::window(title);
    if (!w) return false;
    fn(*w);
    return true;
  };
}

Robot::Step screenshot(const char* title, const char* file) {
  // Goes through check, so the picture is taken only when the window is up; a failed save fails
  // the test and prints the file name.
  return check(title, [=](ui::Window& w) { EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath(file))) << file; });
}

// The rows the list view shows, "code description" each.
std::vector<std::string> shownRows(ui::Window& w) {
  // Reads the model instead of the painted list, so rows scrolled out of sight are included.
  // Without a list the result is empty, which the callers' comparisons report as a mismatch.
  auto* tv = widgetOf<QTreeView>(w, "?BROWSE:1");
  std::vector<std::string> rows;
  if (!tv) return rows;
  for (int r = 0; r < tv->model()->rowCount(); ++r)
    rows.push_back(tv->model()->data(tv->model()->index(r, 0)).toString().toStdString() + " " +
                   tv->model()->data(tv->model()->index(r, 1)).toString().toStdString());
  return rows;
}

constexpr const char* kBrowse = "Cost Codes";
constexpr const char* kForm = "Update the JCCode File";

class BrowseFormQt : public sample::CodesCompanyTest {
 protected:
  // Runs once, before the first test of the suite: the application object must exist before
  // widgets are made, and the resource text must be registered before the browse opens its
  // windows.
  static void SetUpTestSuite() {
    qttest::app();
    ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/brw", sample::kBrowseFormRes));
  }
  // Runs the browse with the user's steps; the browse's answer.
  static int run(std::vector<std::pair<std::string, Robot::Step>> steps) {
    // Driver and robot must both exist before BrowseCodes is called, because it returns only when
    // the browse has ended and the steps act from within its loop. A list of steps therefore has
    // to finish by closing the browse or choosing a row.
    ui::QtDriver driver;
    Robot robot(std::move(steps));
    int rv = sample::BrowseCodes();
    // A browse that ends early leaves steps undone; stuck() then tells which one the user did not
    // get past.
    EXPECT_TRUE(robot.done()) << "the user could not: " << robot.stuck();
    return rv;
  }
};

// The code is typed as "b150" but listed and stored as "B150". It sorts between A100 and B200, so
// the highlight is expected on model row 1 of four.
TEST_F(BrowseFormQt, InsertThroughTheWidgets) {
  int rv = run({
      {"see the rows", check(kBrowse, [](ui::Window& w) {
         EXPECT_EQ(shownRows(w), (std::vector<std::string>{"A100 Concrete", "B200 Framing", "C300 Roofing"}));
         auto* tv = widgetOf<QTreeView>(w, "?BROWSE:1");
         EXPECT_EQ(tv->model()->headerData(0, Qt::Horizontal).toString(), "Code");
         EXPECT_EQ(tv->model()->headerData(1, Qt::Horizontal).toString(), "Description");
       })},
      {"screenshot of the browse", screenshot(kBrowse, "browse_codes.png")},
      {"press Add", click(kBrowse, "?INSERT")},
      {"type the code", type(kForm, "?JCD:COSTCODE", "b150")},
      {"type the description", type(kForm, "?JCD:DESCRIPTION", "Sheathing")},
      {"screenshot of the form", screenshot(kForm, "form_codes.png")},
      {"press OK", click(kForm, "?OK")},
      {"see the new row highlighted", check(kBrowse, [](ui::Window& w) {
         EXPECT_EQ(shownRows(w).size(), 4u);
         auto* tv = widgetOf<QTreeView>(w, "?BROWSE:1");
         EXPECT_EQ(tv->currentIndex().row(), 1);
         EXPECT_EQ(tv->model()->data(tv->model()->index(1, 0)).toString(), "B150");
       })},
      {"press Close", click(kBrowse, "?CLOSE")},
  });
  EXPECT_EQ(rv, classlib::RequestCompleted);
  EXPECT_EQ(description("B150"), "Sheathing");
}

TEST_F(BrowseFormQt, CancelOfANewRowRemovesThePrimedRow) {
  run({
      {"press Add", click(kBrowse, "?INSERT")},
      {"type the code", type(kForm, "?JCD:COSTCODE", "Z999")},
      {"press Cancel", click(kForm, "?CANCEL")},
      {"confirm", answer("Are you sure you want to cancel?", "&Yes")},
      {"see three rows", check(kBrowse, [](ui::Window& w) { EXPECT_EQ(shownRows(w).size(), 3u); })},
      {"press Close", click(kBrowse, "?CLOSE")},
  });
  // Three rows on screen do not prove three records in the table, so the record count and a lookup
  // by code are checked as well.
  EXPECT_EQ(db::RECORDS(JCCODE), 3);
  EXPECT_EQ(description("Z999"), "(missing)");
}

TEST_F(BrowseFormQt, ChangeTheClickedRow) {
  run({
      {"click the second row", clickRow(kBrowse, "?BROWSE:1", 2)},
      {"press Change", click(kBrowse, "?CHANGE")},
      {"see the row's values", check(kForm, [](ui::Window& w) {
         // Reading both entries before typing shows that Change loaded the clicked row, B200, and
         // not the row highlighted when the browse opened.
         EXPECT_EQ(widgetOf<QLineEdit>(w, "?JCD:COSTCODE")->text(), "B200");
         EXPECT_EQ(widgetOf<QLineEdit>(w, "?JCD:DESCRIPTION")->text(), "Framing");
       })},
      {"retype the description", type(kForm, "?JCD:DESCRIPTION", "Rough framing")},
      {"press OK", click(kForm, "?OK")},
      {"see the change", check(kBrowse, [](ui::Window& w) {
         EXPECT_EQ(shownRows(w), (std::vector<std::string>{"A100 Concrete", "B200 Rough framing", "C300 Roofing"}));
       })},
      {"press Close", click(kBrowse, "?CLOSE")},
  });
  EXPECT_EQ(description("B200"), "Rough framing");
}

// The button and the Delete key lead to the same question. The highlight has to survive the
// refusal, since the key step does not click the row again and must still remove A100.
TEST_F(BrowseFormQt, DeleteKeyAsksForConfirmation) {
  run({
      {"click the first row", clickRow(kBrowse, "?BROWSE:1", 1)},
      {"press Delete", click(kBrowse, "?DELETE")},
      {"refuse", answer("Press OK to confirm deletion", "Cancel")},
      {"see three rows", check(kBrowse, [](ui::Window& w) { EXPECT_EQ(shownRows(w).size(), 3u); })},
      {"Delete key on the list", key(kBrowse, "?BROWSE:1", Qt::Key_Delete)},
      {"confirm", answer("Press OK to confirm deletion", "&OK")},
      {"see the row gone", check(kBrowse, [](ui::Window& w) {
         EXPECT_EQ(shownRows(w), (std::vector<std::string>{"B200 Framing", "C300 Roofing"}));
       })},
      {"press Close", click(kBrowse, "?CLOSE")},
  });
  EXPECT_EQ(description("A100"), "(missing)");
  EXPECT_EQ(description("B200"), "Framing");
}

TEST_F(BrowseFormQt, SelectModeLeavesTheChosenRowInTheBuffer) {
  // The request is passed through this global, so it has to be set before run() starts the browse.
  classlib::RequestGlobal() = classlib::SelectRecord;
  int rv = run({
      {"see Select", check(kBrowse, [](ui::Window& w) { EXPECT_TRUE(widgetOf<QPushButton>(w, "?SELECT")->isVisible()); })},
      {"locate 'b'", [] {
         ui::Window* w = Robot::window(kBrowse);
         auto* le = w ? widgetOf<QLineEdit>(*w, "?LOCATOR") : nullptr;
         if (!le) return false;
         // The locator takes its text when it is left. With "b" the first match is B200, model row
         // 1, which the next step expects.
         le->setFocus();
         QTest::keyClicks(le, "b");
         QTest::keyClick(le, Qt::Key_Tab);  // Enter here would choose the row found
         return true;
       }},
      {"see the located row", check(kBrowse, [](ui::Window& w) {
         EXPECT_EQ(widgetOf<QTreeView>(w, "?BROWSE:1")->currentIndex().row(), 1);
       })},
      {"click the third row", clickRow(kBrowse, "?BROWSE:1", 3)},
      {"see it highlighted", check(kBrowse, [](ui::Window& w) {
         EXPECT_EQ(widgetOf<QTreeView>(w, "?BROWSE:1")->currentIndex().row(), 2);
         // The control's own selection counts from 1 while Qt's row counts from 0, so the third
         // row is 3 here and 2 above.
         EXPECT_EQ(w.control("?BROWSE:1")->selected, 3);
       })},
      {"press Select", click(kBrowse, "?SELECT")},
  });
  EXPECT_EQ(rv, classlib::RequestCompleted);
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  // The caller of a lookup reads the chosen row from the record buffer. It must hold the row
  // clicked last, C300, and not the B200 that the locator found.
  EXPECT_EQ(JCD.CostCode, "C300");
}

}  // namespace

// The keys of a lookup: Down from the locator moves the highlight to the next
// row (and the focus with it), Enter on the list chooses the highlighted row.
TEST_F(BrowseFormQt, DownFromTheLocatorAndEnterOnTheListChoose) {
  classlib::RequestGlobal() = classlib::SelectRecord;
  // There is no Close step: Enter on the list ends the browse. Locating "a" finds A100, the first
  // Down moves to B200, the second to C300, and Enter chooses that one.
  int rv = run({
      {"locate 'a', then Down", [] {
         ui::Window* w = Robot::window(kBrowse);
         auto* le = w ? widgetOf<QLineEdit>(*w, "?LOCATOR") : nullptr;
         if (!le || QApplication::activeWindow() != le->window()) return false;
         le->setFocus();
         QTest::keyClicks(le, "a");
         QTest::keyClick(le, Qt::Key_Down);
         return true;
       }},
      {"see the next row highlighted, the list focused", [] {
         ui::Window* w = Robot::window(kBrowse);
         auto* tv = w ? widgetOf<QTreeView>(*w, "?BROWSE:1") : nullptr;
         // Returns false until the highlight has moved, so the expectations below run only on the
         // settled state.
         if (!tv || tv->currentIndex().row() != 1) return false;
         EXPECT_EQ(w->control("?BROWSE:1")->selected, 2);
         EXPECT_EQ(QApplication::focusWidget(), tv);
         return true;
       }},
      {"Down once more, then Enter", [] {
         ui::Window* w = Robot::window(kBrowse);
         // The keys go to whatever holds the focus, not to the list by name, so this works only if
         // the first Down really moved the focus there.
         QWidget* focus = QApplication::focusWidget();
         if (!w || !focus) return false;
         QTest::keyClick(focus, Qt::Key_Down);
         // The focus is asked for again because handling Down may have changed it.
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         return true;
       }},
  });
  EXPECT_EQ(rv, classlib::RequestCompleted);
  EXPECT_EQ(JCD.CostCode, "C300");
}
