// The calculator key and the calculator window in real Qt widgets.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/QtTestSupport.h"
#include "classlib/CalculatorKey.h"
#include "classlib/GCALCCLASS.h"
#include "data/Globals.h"
#include "rt/Decimal.h"
#include "ui/ResourceLibrary.h"

namespace {

using qttest::Robot;
using qttest::widgetOf;

// The name after use= is the one the test binds to its own variable. The picture shows two
// decimals, so an amount of 50 reads "50.00" in the entry.
const char* kRes = R"(
window TESTQTCALC$FORM "Amounts" {
  prompt ?AMOUNT:PROMPT "Amount"
  entry ?AMOUNT picture=@n12.2 use=Amount
  button ?OK "OK" default
}
)";

// Reports false while the window or the button is not there, so a press meant for the calculator
// waits until the calculator has opened.
Robot::Step press(const char* title, const char* button) {
  return [=] {
    ui::Window* w = Robot::window(title);
    auto* b = w ? widgetOf<QPushButton>(*w, button) : nullptr;
    if (!b) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
  };
}

// Follows one value all the way: 12.50 goes from the entry to the calculator, is multiplied by 4,
// and comes back as 50.00. The calculator runs from within the form's own loop, and the same robot
// serves both windows.
TEST(CalculatorQt, KeyOnAnEntryOpensTheCalculatorAndTypesTheResult) {
  qttest::app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qtcalc", kRes));
  ui::QtDriver driver;
  // Raw 1250 with two decimals is 12.50.
  rt::Dec<11, 2> amount{rt::Decimal::fromRaw(1250, 2)};
  std::vector<std::string> accepted;
  Robot robot({
      {"calculator key in the entry", [] {
         ui::Window* w = Robot::window("Amounts");
         QWidget* le = w ? ui::QtDriver::controlWidget(*w, w->feq("?AMOUNT")) : nullptr;
         if (!le) return false;
         le->setFocus();
         QTest::keyClick(le, Qt::Key_F9);
         return true;
       }},
      {"see the entry's value", [] {
         ui::Window* w = Robot::window("Calculator");
         if (!w) return false;
         auto* display = widgetOf<QLabel>(*w, "?GCALC:DISPLAY");
         // The calculator shows the number without the entry's picture, so 12.50 appears as
         // "12.5".
         EXPECT_TRUE(display && display->text() == "12.5");
         return true;
       }},
      {"press *", press("Calculator", "?GCALC:MUL")},
      {"press 4", press("Calculator", "?GCALC:4")},
      {"press =", press("Calculator", "?GCALC:EQUALS")},
      {"screenshot", [] {
         ui::Window* w = Robot::window("Calculator");
         if (!w) return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("calculator.png")));
         return true;
       }},
      {"press OK", press("Calculator", "?OK")},
      {"see the result in the entry", [] {
         ui::Window* w = Robot::window("Amounts");
         if (!w) return false;
         auto* le = widgetOf<QLineEdit>(*w, "?AMOUNT");
         if (!le || le->text() != "50.00") return false;  // redisplayed once the loop took the Accepted
         return true;
       }},
      {"press OK on the form", press("Amounts", "?OK")},
  });
  ui::Window w("TESTQTCALC$FORM");
  w.bind("Amount", amount);
  w.open();
  // Registers the key with the window so that pressing it in the entry reaches the loop below as
  // an event.
  w.alert(classlib::GCalc.CalculatorKey);
  while (w.accept()) {
    // The calculator key is tried first. When it was the event, nothing else may handle it, so the
    // loop goes straight on to the next one.
    if (classlib::TakeCalculatorKey(w)) continue;
    if (w.event() != ui::Event::Accepted) continue;
    if (w.field() == w.feq("?OK")) w.close();
    else accepted.push_back(w.control(w.field())->label + "=" + amount.value().toString());
  }
  EXPECT_TRUE(robot.done()) << "the user could not: " << robot.stuck();
  EXPECT_EQ(accepted, std::vector<std::string>{"?AMOUNT=50.00"});
  // The return field keeps the bare result, without the decimals that the entry's picture adds.
  EXPECT_EQ(GCALCReturnField.get(), "50");
}

}  // namespace

namespace {

// Keys typed on whatever widget of the calculator has the focus.
Robot::Step typeInCalculator(QList<std::pair<int, Qt::KeyboardModifiers>> keys) {
  return [=] {
    ui::Window* w = Robot::window("Calculator");
    QWidget* focus = w ? QApplication::focusWidget() : nullptr;
    if (!focus) return false;
    // The focus widget is looked up once and receives the whole list, even if one of the keys
    // moves the focus.
    for (const auto& [k, m] : keys) QTest::keyClick(focus, static_cast<Qt::Key>(k), m);
    return true;
  };
}

}  // namespace

TEST(CalculatorQt, TheKeyboardWorksTheCalculator) {
  qttest::app();
  ui::QtDriver driver;
  std::string display;
  Robot robot({
      {"type 12*3", typeInCalculator({{Qt::Key_1, {}}, {Qt::Key_2, {}}, {Qt::Key_Asterisk, Qt::ShiftModifier},
                                      {Qt::Key_3, Qt::KeypadModifier}})},
      {"see it", [&] {
         ui::Window* w = Robot::window("Calculator");
         auto* d = w ? widgetOf<QLabel>(*w, "?GCALC:DISPLAY") : nullptr;
         if (!d) return false;
         display = d->text().toStdString();
         return true;
       }},
      {"Enter", typeInCalculator({{Qt::Key_Return, {}}})},
  });
  // The call returns only when the calculator closes, so the robot had to be set up before it.
  // Enter both works out 12 * 3 and hands back "36"; before that the display shows just the last
  // operand, "3".
  EXPECT_EQ(classlib::GCalc.SHOWCALCULATOR(""), "36");
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(display, "3");

  Robot cancel({{"type 5 and Esc", typeInCalculator({{Qt::Key_5, {}}, {Qt::Key_Escape, {}}})}});
  // Esc drops everything: neither the starting 7 nor the typed 5 comes back, only an empty string.
  EXPECT_EQ(classlib::GCalc.SHOWCALCULATOR("7"), "");
  EXPECT_TRUE(cancel.done()) << cancel.stuck();
}
