#pragma once
// GCALCCLASS: the pop-up calculator ("GCALC$WINDOW"): digits, the four
// operations, equals, clear and backspace over fixed-point decimals.
//
// `GCalc` is the one calculator all windows share. Its settings are set
// when the program starts and only read afterwards; every call opens a
// window of its own, so threads may use it at the same time.
#include <string>
#include <string_view>

#include "rt/Decimal.h"
#include "ui/Events.h"

namespace classlib {

// The calculator key unless the program sets another at start.
constexpr int DefaultCalculatorKey = ui::Key::F9;

class GCALCCLASS {
 public:
  // The key that opens the calculator on a window's focused control.
  int CalculatorKey = DefaultCalculatorKey;
  // Places a division keeps.
  int Decimals = 10;

  // Opens the calculator on a control's text; the result as plain text
  // ("1234.5", "-12"), blank when cancelled or after an error.
  std::string SHOWCALCULATOR(std::string_view contents) const;
  // Opens on `value`; true with the result rounded to `decimals` in `value`,
  // false when cancelled.
  bool Ask(rt::Decimal& value, int decimals = 2) const;
};

extern GCALCCLASS GCalc;

}  // namespace classlib
