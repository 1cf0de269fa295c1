// Typing and lists on real widgets: password echo, letter case applied while
// typing, entries that report each keystroke, Ctrl+click with a pop-up menu of
// icons, two-column drop lists, a tab's page made when first shown, list
// columns moved and restored, sort arrows, and the last row of a paged list
// one key or one scroll bar drag away.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "rt/FString.h"
#include "rt/Strings.h"
#include "support/QtTestSupport.h"
#include "ui/Dialogs.h"
#include "ui/ResourceLibrary.h"
#include "ui/UserInput.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::widgetOf;

// The names after use= are the ones the test passes to bind(). ?OK stands outside the sheet, so it
// can be pressed whichever page is in front.
const char* kForm = R"(
window INQT$FORM "Input Form" {
  sheet ?SHEET {
    tab ?TAB:1 "&Entries" {
      prompt ?PIN:PROMPT "PIN"
      entry ?PIN picture=@s10 use=Pin password
      prompt ?CITY:PROMPT "City"
      entry ?CITY picture=@s20 use=City upper
      prompt ?OWNER:PROMPT "Owner"
      entry ?OWNER picture=@s30 use=Owner
      prompt ?DEPT:PROMPT "Department"
      droplist ?DEPT use=Dept { column "Dept" width=20; column "Name" width=70 }
    }
    tab ?TAB:2 "&Rows" {
      list ?ROWS at=10,30,200,60 { column "Code" width=40; column "Name" width=80; column "City" width=60 }
      list ?MORE at=10,95,200,40 { column "Row" width=80 }
      entry ?LATE picture=@s20 use=Late at=10,140,80,10
    }
  }
  button ?OK "OK" default
}
)";

// Rows paged in as a browse pages them: 25 at a time, 120 in all.
class PagedRows : public ui::ListSource {
 public:
  // Only the rows loaded so far are counted, so a view knows of 25 rows until it asks for more.
  int rowCount() const override { return loaded_; }
  std::string cell(int row, int column) const override {
    // Columns count from 1 here: row 7 reads "C7", "Name 7" and "City".
    return column == 1 ? "C" + std::to_string(row) : column == 2 ? "Name " + std::to_string(row) : "City";
  }
  bool canFetchMore() const override { return loaded_ < 120; }
  // The count goes 25, 50, 75, 100, 120. The cap keeps the fourth fetch from reaching 125, and
  // canFetchMore() then turns false.
  void fetchMore() override { loaded_ = std::min(120, loaded_ + 25); }

 private:
  int loaded_ = 25;
};

// The bound fields behind the form's entries and drop list. The checks after the loop read them,
// once update() has brought in what the widgets hold.
struct Rec {
  rt::FString<10> pin;
  rt::FString<20> city, late;
  rt::FString<30> owner;
  rt::FString<4> dept;
};

// Null when no popup is open, and also when the open popup is something other than a menu.
QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// The steps are queued first, then the window is set up and its accept loop runs while the robot
// plays them. Steps and loop share this function's locals by reference, and some steps wait for
// what the loop does.
TEST(InputAndListsQt, TypingPopupsDropListsPagesAndLists) {
  qttest::app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/inputqt", kForm));
  ui::QtDriver driver;
  Rec r;
  std::vector<std::string> events;
  std::vector<std::pair<std::string, qttest::Robot::Step>> steps;
  // Gives null until the window is both open and active. A step then returns false, to be tried
  // again before it has touched anything.
  auto up = [] {
    ui::Window* w = qttest::Robot::window("Input Form");
    return w && ui::QtDriver::widget(*w)->isActiveWindow() ? w : nullptr;
  };
  // Replaces the whole text but leaves the focus in the entry; a caller that wants the text
  // accepted presses Tab afterwards.
  auto type = [](QLineEdit* le, const char* text) {
    QTest::mouseClick(le, Qt::LeftButton, {}, QPoint(4, le->height() / 2));
    le->selectAll();
    QTest::keyClicks(le, text);
  };
  steps.emplace_back("page 2 not made yet", [&] {
    ui::Window* w = up();
    if (!w) return false;
    // the second page's widgets wait until it is first shown
    EXPECT_EQ(ui::QtDriver::widget(*w)->findChildren<QTreeView*>().size(), 1);  // the drop list's own
    // These are ?PIN, ?CITY and ?OWNER. ?LATE would be a fourth, but it sits on the second page.
    EXPECT_EQ(ui::QtDriver::widget(*w)->findChildren<QLineEdit*>().size(), 3);
    return true;
  });
  steps.emplace_back("password and case", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* pin = widgetOf<QLineEdit>(*w, "?PIN");
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    type(pin, "s3cret");
    QTest::keyClick(pin, Qt::Key_Tab);
    // ALL CAPS as each key is typed, and each keystroke reported
    auto* city = widgetOf<QLineEdit>(*w, "?CITY");
    // Seven keys, the blank included, which is why the event list checked at the end starts with
    // seven "typing" entries.
    type(city, "st paul");
    EXPECT_EQ(city->text(), "ST PAUL");
    QTest::keyClick(city, Qt::Key_Tab);
    return true;
  });
  steps.emplace_back("ctrl+click", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* owner = widgetOf<QLineEdit>(*w, "?OWNER");
    type(owner, "north side");
    // Ctrl+click: the procedure offers its case rules in a menu with icons
    QTest::mouseClick(owner, Qt::LeftButton, Qt::ControlModifier, QPoint(6, owner->height() / 2));
    return true;
  });
  // The loop below is inside ui::POPUP while this step runs, so the step looks for the menu itself
  // and does not ask for an active window through up().
  steps.emplace_back("menu", [&] {
    QMenu* m = openMenu();
    if (!m) return false;
    const auto actions = m->actions();
    EXPECT_EQ(actions.size(), 3);
    for (QAction* a : actions) EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    EXPECT_EQ(actions[1]->text(), "&Capitalized Text");
    // Index 1 is the second entry. POPUP counts from 1 and returns 2 for it, the value the loop
    // tests.
    m->setActiveAction(actions[1]);
    QTest::keyClick(m, Qt::Key_Return);
    return true;
  });
  steps.emplace_back("menu closed", [&] {
    ui::Window* w = qttest::Robot::window("Input Form");
    // Waiting for capitalize, and not just for the menu to go, makes sure the loop has set the
    // letter case before the next step types.
    if (!w || openMenu() || !w->control("?OWNER")->capitalize) return false;
    ui::QtDriver::widget(*w)->activateWindow();  // the window takes the keyboard back from the menu
    return true;
  });
  steps.emplace_back("capitalized while typing", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* owner = widgetOf<QLineEdit>(*w, "?OWNER");
    // The same words are typed again because the first time they went in before the case rule was
    // set.
    type(owner, "north side");
    EXPECT_EQ(owner->text(), "North Side");
    QTest::keyClick(owner, Qt::Key_Tab);
    return true;
  });
  steps.emplace_back("two-column drop list", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* dept = widgetOf<QComboBox>(*w, "?DEPT");
    auto* view = qobject_cast<QTreeView*>(dept->view());
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(dept->model()->columnCount(), 2);
    EXPECT_EQ(dept->model()->data(dept->model()->index(1, 1)).toString(), "Electrical");
    dept->setFocus();
    // The key has to land on the second row, whose first column, "20", is what r.dept is checked
    // for at the end.
    QTest::keyClick(dept, Qt::Key_Down);
    EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("input_entries.png")));
    return true;
  });
  steps.emplace_back("second page", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* sheet = widgetOf<QTabWidget>(*w, "?SHEET");
    QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(1).center());
    return true;
  });
  steps.emplace_back("columns", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* tv = widgetOf<QTreeView>(*w, "?ROWS");
    // The page is made when its tab is first shown, so the list may not be there on the first try.
    if (!tv || !tv->isVisible()) return false;
    // what the procedure set before the page was made is on it
    EXPECT_EQ(widgetOf<QLineEdit>(*w, "?LATE")->text(), "set while hidden");
    // the restored layout's order, and the sort mark drawn as the arrow
    QHeaderView* h = tv->header();
    // Qt counts columns from 0 and the layout string from 1: its leading 3:60 puts logical column
    // 2, City, in front, and 1:40 puts Code next.
    EXPECT_EQ(h->logicalIndex(0), 2);
    EXPECT_EQ(h->logicalIndex(1), 0);
    EXPECT_EQ(tv->model()->headerData(0, Qt::Horizontal).toString(), "Code");
    // The mark in brackets is taken out of the caption: "Code[+]" shows as "Code" with mark "+",
    // and "Name[-2]" shows as "Name (2)" with mark "-2".
    EXPECT_EQ(tv->model()->headerData(0, Qt::Horizontal, ui::QtDriver::kListSortMarkRole).toString(), "+");
    EXPECT_EQ(tv->model()->headerData(1, Qt::Horizontal).toString(), "Name (2)");
    EXPECT_EQ(tv->model()->headerData(1, Qt::Horizontal, ui::QtDriver::kListSortMarkRole).toString(), "-2");
    EXPECT_TRUE(tv->model()->headerData(2, Qt::Horizontal, ui::QtDriver::kListSortMarkRole).toString().isEmpty());
    // the user drags Name to the front
    h->moveSection(h->visualIndex(1), 0);
    // Ten characters cover the prefix and the first column only: Name, column 2, now leads with
    // its width of 80.
    EXPECT_EQ(w->listFormat(w->feq("?ROWS")).substr(0, 10), "TLF1;2:80;");
    EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("input_lists.png")));
    return true;
  });
  steps.emplace_back("end key", [&] {
    ui::Window* w = up();
    if (!w) return false;
    auto* tv = widgetOf<QTreeView>(*w, "?ROWS");
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(1, 0)).center());
    QTest::keyClick(tv, Qt::Key_End);
    // Only 25 rows are loaded at first, so End must fetch the rest before it can select the last.
    // The model counts that row as 120, Qt as 119.
    EXPECT_EQ(w->control("?ROWS")->selected, 120);
    EXPECT_EQ(tv->currentIndex().row(), 119);
    QTest::keyClick(tv, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w->control("?ROWS")->selected, 1);
    EXPECT_EQ(tv->currentIndex().row(), 0);
    // the scroll bar dragged to its bottom shows the last row
    auto* more = widgetOf<QTreeView>(*w, "?MORE");
    // ?MORE has a PagedRows of its own, so the End key in ?ROWS has loaded nothing here.
    QScrollBar* bar = more->verticalScrollBar();
    // Setting the slider down makes the value change count as a drag. The maximum covers just the
    // rows loaded by then, so the rest must be fetched and the view moved on to the new end.
    bar->setSliderDown(true);
    bar->setValue(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(more->model()->rowCount(), 120);
    EXPECT_TRUE(more->viewport()->rect().intersects(more->visualRect(more->model()->index(119, 0))));
    QTest::mouseClick(widgetOf<QPushButton>(*w, "?OK"), Qt::LeftButton);
    return true;
  });
  qttest::Robot robot(std::move(steps));

  // Declared before the window, so these sources are still alive when it is destroyed.
  PagedRows rows, more;
  ui::StringListSource depts;
  depts.rows = {{"10", "Framing"}, {"20", "Electrical"}};
  ui::Window w("INQT$FORM");
  w.bind("Pin", r.pin);
  w.bind("City", r.city);
  w.bind("Owner", r.owner);
  w.bind("Dept", r.dept);
  w.bind("Late", r.late);
  w.setList(w.feq("?ROWS"), &rows);
  w.setList(w.feq("?MORE"), &more);
  w.setList(w.feq("?DEPT"), &depts);
  w.open();
  const int rowsList = w.feq("?ROWS");
  // Each item is a column and its width, in display order. It is set while the second page is
  // still unmade, so the list has to pick it up when it is created.
  ASSERT_TRUE(w.setListFormat(rowsList, "TLF1;3:60;1:40;2:80"));
  // The columns vector keeps the declared order, so index 0 is still Code although the layout
  // shows City first. Since the headers are written directly, changed() follows to tell the
  // window.
  w.control(rowsList)->columns[0].header = "Code[+]";
  w.control(rowsList)->columns[1].header = "Name[-2]";
  w.changed(rowsList);
  w.setText(w.feq("?LATE"), "set while hidden");
  ui::setImmediate(w, w.feq("?CITY"), true);
  // Asks for Ctrl+click on ?OWNER to be reported as an AlertKey event, which the loop answers with
  // the menu.
  w.alert(ui::Key::Ctrl | ui::Key::MouseLeft, w.feq("?OWNER"));
  while (w.accept()) {
    // c can be null when an event belongs to no control, so each test below checks it before
    // reading the label.
    const ui::Control* c = w.control(w.field());
    if (w.event() == ui::Event::NewSelection && c && c->label == "?CITY") events.push_back("typing");
    if (w.event() == ui::Event::AlertKey && c && c->label == "?OWNER" &&
        w.keyCode() == (ui::Key::Ctrl | ui::Key::MouseLeft)) {
      events.push_back("ctrl+click " + rt::CLIP(w.contents(w.field())));
      // Any answer other than 2, including a menu closed without a choice, leaves the letter case
      // as it was.
      if (ui::POPUP("[~cross.ico]small text|[~print.ico]&Capitalized Text|[~preview.ico]ALL CAPS") == 2)
        w.setLetterCase(w.field(), ui::LetterCase::Capitalize);
    }
    if (w.event() == ui::Event::Accepted && c && c->label == "?OK") {
      // The values are taken from the widgets before the window closes; the checks on r depend on
      // it.
      w.update();
      w.close();
    }
  }
  // A robot with steps left over means the loop ended early, and stuck() names the step it was
  // waiting on.
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(r.pin, "s3cret");
  EXPECT_EQ(r.city, "ST PAUL");
  EXPECT_EQ(r.owner, "North Side");
  EXPECT_EQ(r.dept, "20");
  // each of the seven keys typed in the city was reported as it was typed
  EXPECT_EQ(events, (std::vector<std::string>{"typing", "typing", "typing", "typing", "typing", "typing", "typing",
                                              "ctrl+click north side"}));
}

}  // namespace
