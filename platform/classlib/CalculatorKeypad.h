#pragma once
// What the calculator window computes, apart from the window: keys in, the
// display text out. Fixed-point decimals throughout; operations chain left
// to right as on a desk calculator ("1+2*3=" is 9).
//
//   CalculatorKeypad k(10);
//   k.start("$1,234.50");          // the control's contents
//   for (char c : "*2=") k.press(c);
//   k.display();                   // "2469"
#include <string>
#include <string_view>

#include "rt/Decimal.h"

namespace classlib {

class CalculatorKeypad {
 public:
  // `decimals`: places a division keeps.
  explicit CalculatorKeypad(int decimals = 10) : decimals_(decimals) {}

  // Starts on a control's text: its digits, decimal point and sign
  // ("$1,234.50" is 1234.5, "(12.00)" and "12-" are -12); blank when none.
  void start(std::string_view contents);
  // Keys: '0'-'9', '.', '+', '-', '*', '/', '=', 'C' (clear), '\b' (backspace).
  // Others are ignored.
  void press(char key);

  const std::string& display() const { return display_; }
  bool failed() const { return !error_.empty(); }
  // The value OK hands back: a pending operation is completed first; blank
  // after an error.
  std::string result();
  // The same as a number (0 after an error).
  rt::Decimal value();

 private:
  rt::Decimal entryValue() const;
  void apply();
  void show();

  int decimals_;
  std::string entry_;    // digits typed (or the last result), "-" and "." allowed
  rt::Decimal acc_;
  char op_ = 0;
  bool fresh_ = true;    // the next digit starts a new entry
  std::string error_;
  std::string display_ = "0";
};

}  // namespace classlib
