// The shared calculator: its arithmetic, its window and the calculator key on
// a window's controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/CalculatorKey.h"
#include "classlib/CalculatorKeypad.h"
#include "classlib/GCALCCLASS.h"
#include "data/Globals.h"
#include "rt/Decimal.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

using namespace classlib;

namespace {

// Each case feeds the start text to a new keypad, presses the keys one character at a time and
// checks only the final display. The start text is read as an amount: "$1,234.50" loses its sign
// and comma, so "*2=" shows 2469, while brackets or a trailing minus make it negative, so "12.00-"
// followed by "+2=" gives -10. Text that holds no number starts at 0.
TEST(CalculatorKeypad, KeySequences) {
  struct Case {
    const char* start;
    const char* keys;
    const char* display;
  } cases[] = {
      {"", "12.5*4=", "50"},
      {"", "0.1+0.2=", "0.3"},          // no binary fractions
      {"", "1+2*3=", "9"},              // left to right, as a desk calculator
      {"", "100/3=", "33.3333333333"},  // ten places by default
      {"", "2/3*3=", "2.0000000001"},   // a division keeps its ten places, rounded
      {"", "10/4=", "2.5"},
      {"", "5-8=", "-3"},
      {"", "123\b\b9", "19"},
      {"", "12+\b", "12"},              // a result is not edited
      {"", "7+3C", "0"},
      {"", "9+-2=", "7"},               // the last operation pressed counts
      {"", "1..5", "1.5"},
      {"", ".5", "0.5"},
      {"", "007", "7"},
      {"", "7/0=", "Cannot divide by zero"},
      {"", "7/0=+", "Cannot divide by zero"},  // only a number or C goes on
      {"", "7/0=4", "4"},
      {"", "9999999999999999999999*9999999999999999999999=", "Too large"},
      {"12.50", "", "12.5"},
      {"$1,234.50", "*2=", "2469"},
      {"(12.00)", "", "-12"},
      {"12.00-", "+2=", "-10"},
      {"Phase A", "", "0"},
      {"12.50", "3", "3"},              // typing replaces the contents
      {"12.50", "+1=", "13.5"},
  };
  for (const auto& c : cases) {
    // A fresh keypad per case keeps a pending operation or an error from reaching the next one.
    CalculatorKeypad k;
    k.start(c.start);
    for (const char* p = c.keys; *p; ++p) k.press(*p);
    EXPECT_EQ(k.display(), c.display) << "'" << c.start << "' then " << c.keys;
  }
}

// No "=" is pressed for 12+3 or 1/0, so result() itself has to carry out the operation. That is
// why display() and failed() are asked after it: the display then shows the completed 15, and the
// division by zero has had its chance to fail.
TEST(CalculatorKeypad, ResultCompletesThePendingOperationAndIsBlankAfterAnError) {
  CalculatorKeypad k;
  for (char c : std::string("12+3")) k.press(c);
  EXPECT_EQ(k.result(), "15");
  EXPECT_EQ(k.display(), "15");
  CalculatorKeypad z;
  for (char c : std::string("1/0")) z.press(c);
  EXPECT_EQ(z.result(), "");
  EXPECT_TRUE(z.failed());
  // The constructor argument sets the decimal places a division keeps, so 2/3 rounds to 0.67 here
  // instead of running to the ten places of the default.
  CalculatorKeypad places(2);
  for (char c : std::string("2/3=")) places.press(c);
  EXPECT_EQ(places.result(), "0.67");
}

// The calculator window takes the keyboard: digits and operators on the
// main keys and the keypad, Backspace, Delete to clear; Enter is OK, Esc is
// Cancel.
TEST(CalculatorWindow, TypedKeysWorkTheKeypad) {
  using namespace ui::Key;
  // Each list ends with the key that closes the window, and `result` is the text SHOWCALCULATOR
  // returns. Shift with 8 multiplies and Shift with Equals adds, so the first case is 12*3=36 and
  // the third 9+1.5=10.5. The long keypad case runs left to right: 8/4=2, 2*3=6, 6-1.5=4.5.
  const struct {
    std::vector<int> keys;
    std::string result;
  } cases[] = {
      {{'1', '2', Shift | '8', Pad3, Enter}, "36"},
      {{Pad7, PadPlus, '5', Equals, Enter}, "12"},
      {{'9', Shift | Equals, '1', Period, '5', Enter}, "10.5"},
      {{'8', Slash, '2', Minus, '1', Enter}, "3"},
      {{Pad8, PadDivide, Pad4, PadMultiply, Pad3, PadMinus, Pad1, PadDecimal, Pad5, Enter}, "4.5"},
      {{'4', '5', Backspace, '6', Enter}, "46"},
      {{'4', '5', Delete, '7', Enter}, "7"},
      {{'4', '5', Esc}, ""},
  };
  for (const auto& c : cases) {
    ui::Script s;
    s.window("Calculator");
    for (int k : c.keys) s.key(k);
    ui::HeadlessDriver d(s);
    // The call returns only once Enter or Esc has ended the window, so the whole script has to be
    // queued and the driver in place before it.
    EXPECT_EQ(classlib::GCalc.SHOWCALCULATOR(""), c.result) << c.result;
    EXPECT_TRUE(d.ok()) << d.report();
  }
}

// ?AMOUNT and ?SHOWN show the same field, but only ?AMOUNT can be typed into; ?LOCKED is an entry
// that is read-only. The tests press the calculator key on each of the three.
const char* kRes = R"(
window TESTCALC$FORM "Calc Form" {
  prompt ?AMOUNT:PROMPT "Amount"
  entry ?AMOUNT picture=@n12.2 use=Amount
  prompt ?LOCKED:PROMPT "Locked"
  entry ?LOCKED picture=@n12.2 use=Locked readonly
  string ?SHOWN picture=@n12.2 use=Amount
  button ?OK "OK" default
}
)";

// A form with the calculator key: what the procedure saw, in order.
struct Form {
  // The raw value counts hundredths: 1250 with two places is 12.50, and 500 below is 5.00.
  rt::Dec<11, 2> amount{rt::Decimal::fromRaw(1250, 2)};
  rt::Dec<11, 2> locked{rt::Decimal::fromRaw(500, 2)};
  std::vector<std::string> seen;  // "label=amount" for each Accepted, "key" for keys left to the window

  // Runs the form until ?OK closes it. The entries are bound before the window opens, and an
  // Accepted event on any control but ?OK is logged together with the amount at that moment, so
  // the log shows whether the field was already updated when the event came.
  void run() {
    ui::Window w("TESTCALC$FORM");
    w.bind("Amount", amount);
    w.bind("Locked", locked);
    w.open();
    // Both keys are alerted so that they reach the loop as events; F7 is the one the calculator
    // has to leave alone.
    w.alert(GCalc.CalculatorKey);
    w.alert(ui::Key::F7);
    while (w.accept()) {
      // This comes before the AlertKey check, or the calculator's own key would be logged as "key"
      // as well.
      if (TakeCalculatorKey(w)) continue;
      if (w.event() == ui::Event::AlertKey) seen.push_back("key");
      if (w.event() != ui::Event::Accepted) continue;
      if (w.field() == w.feq("?OK")) {
        w.close();
        continue;
      }
      seen.push_back(w.control(w.field())->label + "=" + amount.value().toString());
    }
  }
};

class CalculatorKey : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/calc", kRes)); }
  // A known old value lets the tests tell a return field that was blanked from one that was not
  // touched.
  void SetUp() override { GCALCReturnField.set("stale"); }
};

// The 12.50 in the control opens the calculator at 12.5, and OK completes the pending *4 without
// "=". The control and the amount take 50.00 in their own format, the return field keeps the plain
// "50", and the form sees one Accepted event.
TEST_F(CalculatorKey, ResultGoesIntoTheControlAsIfTyped) {
  ui::Script s;
  s.window("Calc Form")
      .key(GCalc.CalculatorKey, "?AMOUNT")
      .window("Calculator")
      .expect("?GCALC:DISPLAY", "12.5")
      .press("?GCALC:MUL").press("?GCALC:4").press("?OK")
      .expect("?AMOUNT", "50.00")
      .press("?OK");
  ui::HeadlessDriver d(s);
  Form f;
  f.run();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(f.seen, std::vector<std::string>{"?AMOUNT=50.00"});
  EXPECT_EQ(f.amount.value().toString(), "50.00");
  EXPECT_EQ(GCALCReturnField.get(), "50");
}

// The text on the screen is 7 while the amount is still 12.50. It has to be in the amount by the
// time the calculator is open, which the check inside that window proves. Then 7+1.25 gives 8.25,
// and the log holds that one entry only: taking in the typed 7 sends no Accepted event to the
// form.
TEST_F(CalculatorKey, TextBeingTypedIsTakenIntoTheRecordFirst) {
  Form f;
  ui::Script s;
  s.window("Calc Form")
      .call([](ui::Window& w) { w.control("?AMOUNT")->screen = "7"; })  // typed, not yet accepted
      .key(GCalc.CalculatorKey, "?AMOUNT")
      .window("Calculator")
      .call([&f](ui::Window&) { EXPECT_EQ(f.amount.value().toString(), "7.00"); })
      .expect("?GCALC:DISPLAY", "7")
      .press("?GCALC:ADD").press("?GCALC:1").press("?GCALC:POINT").press("?GCALC:2").press("?GCALC:5")
      .press("?OK")
      .press("?OK");
  ui::HeadlessDriver d(s);
  f.run();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(f.seen, std::vector<std::string>{"?AMOUNT=8.25"});
  EXPECT_EQ(GCALCReturnField.get(), "8.25");
}

TEST_F(CalculatorKey, NothingComesBackLeavesTheControlAndBlanksTheReturnField) {
  struct Case {
    const char* what;
    std::vector<const char*> buttons;
  } cases[] = {
      {"cancelled", {"?GCALC:5", "?CANCEL"}},
      {"division by zero", {"?GCALC:DIV", "?GCALC:0", "?OK"}},
  };
  for (const auto& c : cases) {
    // Set again for each case, since the case before leaves the field blank.
    GCALCReturnField.set("stale");
    ui::Script s;
    s.window("Calc Form").key(GCalc.CalculatorKey, "?AMOUNT").window("Calculator");
    for (const char* b : c.buttons) s.press(b);
    s.expect("?AMOUNT", "12.50").press("?OK");
    ui::HeadlessDriver d(s);
    Form f;
    f.run();
    EXPECT_TRUE(d.ok()) << c.what << ": " << d.report();
    EXPECT_TRUE(f.seen.empty()) << c.what;
    EXPECT_EQ(f.amount.value().toString(), "12.50") << c.what;
    EXPECT_EQ(GCALCReturnField.get(), "") << c.what;
  }
}

// The return field keeps "stale" here, unlike after a cancelled calculation, which blanks it.
TEST_F(CalculatorKey, ReadOnlyAndDisplayOnlyControlsAreLeftAlone) {
  for (const char* label : {"?LOCKED", "?SHOWN"}) {
    ui::Script s;  // a calculator window opening would break the script
    s.window("Calc Form").key(GCalc.CalculatorKey, label).press("?OK");
    ui::HeadlessDriver d(s);
    Form f;
    f.run();
    EXPECT_TRUE(d.ok()) << label << ": " << d.report();
    EXPECT_TRUE(f.seen.empty()) << label;
    EXPECT_EQ(f.locked.value().toString(), "5.00");
    EXPECT_EQ(GCALCReturnField.get(), "stale") << label;
  }
}

TEST_F(CalculatorKey, OtherKeysAreLeftToTheWindow) {
  ui::Script s;
  s.window("Calc Form").key(ui::Key::F7, "?AMOUNT").press("?OK");
  ui::HeadlessDriver d(s);
  Form f;
  f.run();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(f.seen, std::vector<std::string>{"key"});
}

}  // namespace
