// The scenario table played on real widgets: the robot clicks, types and
// presses keys with QTest and looks at what the widgets show.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "platform/ui/FormScenarioTable.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

namespace {

using scenarios::Act;

// Looks the label up anew on each call and can give null, so callers check the result: act()
// asserts on it, and the Tab case asserts after its cast.
QWidget* widgetFor(ui::Window& w, const std::string& label) {
  return ui::QtDriver::controlWidget(w, w.feq(label));
}

// What the widget shows, as the model's screen text would read.
std::string shows(QWidget* wd) {
  // The casts are tried in turn and the first that fits gives the text. A null widget fits none of
  // them and reads as an empty string, as does a kind not listed here, such as a push button.
  if (auto* le = qobject_cast<QLineEdit*>(wd)) return le->text().toStdString();
  if (auto* te = qobject_cast<QPlainTextEdit*>(wd)) return te->toPlainText().toStdString();
  if (auto* cb = qobject_cast<QCheckBox*>(wd)) return cb->isChecked() ? "1" : "0";
  if (auto* co = qobject_cast<QComboBox*>(wd)) return co->currentText().toStdString();
  if (auto* sb = qobject_cast<QAbstractSpinBox*>(wd)) return sb->text().trimmed().toStdString();
  if (auto* l = qobject_cast<QLabel*>(wd)) return l->text().toStdString();
  return {};
}

// The low byte of the code picks the key and the flags tested first become Qt modifiers. mods is
// cleared before any flag is added, so a caller may pass it in unset.
int qtKey(int code, Qt::KeyboardModifiers& mods) {
  mods = Qt::NoModifier;
  if (code & ui::Key::Shift) mods |= Qt::ShiftModifier;
  if (code & ui::Key::Ctrl) mods |= Qt::ControlModifier;
  if (code & ui::Key::Alt) mods |= Qt::AltModifier;
  switch (code & 0xFF) {
    case ui::Key::Esc: return Qt::Key_Escape;
    case ui::Key::Enter: return Qt::Key_Return;
    case ui::Key::Tab: return Qt::Key_Tab;
    case ui::Key::Delete: return Qt::Key_Delete;
    case ui::Key::Down: return Qt::Key_Down;
    case ui::Key::Up: return Qt::Key_Up;
    // Qt numbers capital letters and digits by their ASCII codes, so a low byte of 0x53 that no
    // case names goes through as Qt::Key_S.
    default: return code & 0xFF;
  }
}

// The user's act on the widgets; a refused act is tried all the same (the
// widget or the model must refuse it).
void act(ui::Window& w, const Act& a) {
  // An act without a label is meant for the window itself.
  QWidget* wd = a.label.empty() ? ui::QtDriver::widget(w) : widgetFor(w, a.label);
  // A fatal check here leaves only act(). The step that called it still counts as played, and the
  // robot goes on to the next act.
  ASSERT_NE(wd, nullptr) << a.label;
  if (a.refused && a.op != Act::Check && a.op != Act::Radio && a.op != Act::Choose && a.op != Act::Type)
    FAIL() << "no refusal test for this act";
  if (a.refused) {
    // the screen refuses: the control cannot be reached, or it is read-only
    const bool reachable = wd->isVisible() && wd->isEnabled();
    // A radio also counts as read-only when the option it sits in is, so its parent control is
    // looked up too.
    const bool readOnly = w.control(a.label)->readOnly || (a.op == Act::Radio && w.control(w.control(a.label)->parent)->readOnly);
    EXPECT_TRUE(!reachable || readOnly) << a.label << " can be reached on screen";
    // A control that is read-only but reachable goes on to the switch: the act is really tried,
    // and the scenario's expectation at the end shows whether it was refused.
    if (!reachable) return;  // the user cannot get at it
  }
  switch (a.op) {
    case Act::Type: {
      // a click puts the caret in the field
      QWidget* area = qobject_cast<QPlainTextEdit*>(wd) ? static_cast<QPlainTextEdit*>(wd)->viewport() : wd;
      // A plain text edit takes its mouse events on its viewport, not on the outer widget.
      QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(4, area->height() / 2));
      // QTest sends keys straight to the widget it is given, focused or not, so a click that
      // failed to move the focus would go unnoticed without this check.
      EXPECT_TRUE(wd->hasFocus()) << a.label << " has no focus";
      // With the old text selected the first key replaces it: "x" typed over "abc" leaves "x".
      if (auto* le = qobject_cast<QLineEdit*>(wd)) le->selectAll();
      if (auto* te = qobject_cast<QPlainTextEdit*>(wd)) te->selectAll();
      if (auto* sb = qobject_cast<QAbstractSpinBox*>(wd)) sb->selectAll();
      QTest::keyClicks(wd, QString::fromStdString(a.text));
      QTest::keyClick(wd, Qt::Key_Tab);  // leaving the field accepts it
      break;
    }
    case Act::Press:
    case Act::Check:
    case Act::Radio:
      // A click toggles, so a box already in the wanted state is left alone: with number 1 a
      // checked box gets no click, with number 0 it gets one.
      if (a.op == Act::Check && static_cast<QCheckBox*>(wd)->isChecked() == (a.number != 0)) break;
      QTest::mouseClick(wd, Qt::LeftButton, {}, QPoint(8, wd->height() / 2));
      break;
    case Act::Choose: {
      if (auto* tv = qobject_cast<QTreeView*>(wd)) {
        // Acts count entries from 1 and Qt counts rows from 0, so number 3 is row 2. The rectangle
        // is in viewport coordinates, which is why the viewport gets the click.
        const QRect r = tv->visualRect(tv->model()->index(a.number - 1, 0));
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, r.center());
      } else if (auto* cb = qobject_cast<QComboBox*>(wd)) {
        // the arrow keys walk a drop list's entries, as a click in its list would choose one
        cb->setFocus();
        // The start is kept because each key press moves currentIndex. At most one loop runs: from
        // index 0 to number 3 takes two Downs, from index 3 to number 2 takes two Ups.
        const int from = cb->currentIndex();
        for (int i = from; i < a.number - 1; ++i) QTest::keyClick(cb, Qt::Key_Down);
        for (int i = from; i > a.number - 1; --i) QTest::keyClick(cb, Qt::Key_Up);
      }
      break;
    }
    case Act::Tab: {
      auto* sheet = qobject_cast<QTabWidget*>(widgetFor(w, "?SHEET"));
      ASSERT_NE(sheet, nullptr);
      // The widget of a tab control is its page, so the sheet can tell which tab on the bar
      // belongs to it.
      const int index = sheet->indexOf(wd);
      QTabBar* bar = sheet->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
      break;
    }
    case Act::Key: {
      Qt::KeyboardModifiers mods;
      const int k = qtKey(a.number, mods);
      // The focus is given without a click, so no mouse event reaches the control ahead of the
      // key.
      wd->setFocus();
      QTest::keyClick(wd, static_cast<Qt::Key>(k), mods);
      break;
    }
    case Act::Spin: {
      wd->setFocus();
      // The sign gives the direction and the size the count: -3 presses Down three times, 0
      // presses nothing.
      for (int i = 0; i < std::abs(a.number); ++i) QTest::keyClick(wd, a.number > 0 ? Qt::Key_Up : Qt::Key_Down);
      break;
    }
    case Act::DropFiles: {
      // Both events only point at this data, which is sound because sendEvent returns after the
      // widget has handled them.
      QMimeData data;
      QList<QUrl> urls;
      for (const auto& f : a.files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
      data.setUrls(urls);
      const QPoint at(wd->width() - 4, wd->height() - 4);
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(wd, &enter);
      EXPECT_TRUE(enter.isAccepted());
      QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(wd, &drop);
      break;
    }
    case Act::Look: {
      EXPECT_EQ(wd->isVisibleTo(ui::QtDriver::widget(w)) && wd->isVisible(), a.visible) << a.label << " visible";
      EXPECT_EQ(wd->isEnabled(), a.enabled) << a.label << " enabled";
      // The text "\x01" marks a look that does not compare what the widget shows.
      if (a.text != "\x01") { EXPECT_EQ(shows(wd), a.text) << a.label; }
      break;
    }
  }
}

TEST(FormScenarios, QtDriver) {
  qttest::app();
  scenarios::addForm();
  ui::QtDriver driver;
  bool first = true;
  for (const auto& sc : scenarios::table()) {
    SCOPED_TRACE(sc.name);
    std::vector<std::pair<std::string, qttest::Robot::Step>> steps;
    // Each step holds its own copy of the act and carries the control's label, which is what
    // stuck() can report when the robot gets no further.
    for (const Act& a : sc.acts)
      steps.emplace_back(a.label, [a] {
        ui::Window* w = qttest::Robot::window("Scenario Form");
        // the user acts once the window has come up and taken the keyboard
        if (!w || !ui::QtDriver::widget(*w)->isActiveWindow()) return false;
        act(*w, a);
        return true;
      });
    // Only the first scenario takes the picture, before any of its acts has changed the form.
    if (first)
      steps.insert(steps.begin(), {"screenshot", [] {
                                      ui::Window* w = qttest::Robot::window("Scenario Form");
                                      return w && ui::QtDriver::screenshot(*w, qttest::shotPath("scenario_form.png"));
                                    }});
    first = false;
    // The robot has to exist before runForm(), which comes back with the outcome only when the
    // form is finished; the steps are played in between.
    qttest::Robot robot(std::move(steps));
    const scenarios::Outcome o = scenarios::runForm(scenarios::startRecord());
    EXPECT_TRUE(robot.done()) << "stuck at " << robot.stuck();
    sc.expect(o);
  }
}

}  // namespace
