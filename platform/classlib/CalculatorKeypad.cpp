/*
 * Keeps a desk calculator's state as an entry string, an accumulator and a pending operator. A key
 * edits the entry or applies the pending operator, and show then derives the display from the
 * error or the entry. fresh_ says that the entry is a finished value and not digits being typed;
 * it decides whether a digit replaces the entry and whether an operator key calculates.
 */
#include "classlib/CalculatorKeypad.h"

#include <algorithm>
#include <cctype>

namespace classlib {

namespace {
// More digits than a DECIMAL(31) keeps once a result is worked on.
constexpr std::size_t kMaxDigits = 18;

std::string plain(const rt::Decimal& d) {
  std::string s = d.normalized().toString();
  return s == "-0" ? "0" : s;
}

std::size_t digitCount(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }));
}
}  // namespace

void CalculatorKeypad::start(std::string_view contents) {
  std::string digits;
  bool point = false, negative = false;
  // Other characters are skipped, so a second point is lost but the digits after it stay: "1.2.3"
  // reads as 1.23. A minus or an opening parenthesis negates wherever it stands.
  for (char c : contents) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == '.' && !point) {
      point = true;
      digits += c;
    } else if (c == '-' || c == '(') {
      negative = true;
    }
  }
  entry_.clear();
  acc_ = rt::Decimal(0);
  op_ = 0;
  error_.clear();
  rt::Decimal d;
  if (digitCount(digits) > 0 && rt::Decimal::parse(digits, d)) entry_ = plain(negative ? -d : d);
  fresh_ = true;
  show();
}

rt::Decimal CalculatorKeypad::entryValue() const {
  rt::Decimal d;
  if (entry_.empty() || entry_ == "-" || !rt::Decimal::parse(entry_, d)) return rt::Decimal(0);
  return d;
}

// Joins the accumulator and the entry by the pending operator and puts the result back into the
// entry for display and for the next step. With no operator pending the entry just becomes the
// accumulator. In "1+2*3=" the plus stores 1, the star makes 3 and the equals sign makes 9.
void CalculatorKeypad::apply() {
  const rt::Decimal x = entryValue();
  // The flag is cleared first so that an overflow left by earlier arithmetic is not reported as
  // this operation's.
  rt::clearDecimalOverflow();
  switch (op_) {
    case '+': acc_ = acc_ + x; break;
    case '-': acc_ = acc_ - x; break;
    case '*': acc_ = acc_ * x; break;
    case '/':
      if (x.isZero()) {
        error_ = "Cannot divide by zero";
        return;
      }
      acc_ = rt::Decimal::divide(acc_, x, decimals_);
      break;
    default: acc_ = x; break;
  }
  if (rt::decimalOverflow()) {
    rt::clearDecimalOverflow();
    error_ = "Too large";
    return;
  }
  // products keep every decimal of both factors; show no more than a division would
  if (acc_.scale() > decimals_) acc_ = acc_.rescaled(decimals_);
  entry_ = plain(acc_);
}

void CalculatorKeypad::press(char key) {
  if (key == 'C' || key == 'c') {
    entry_.clear();
    acc_ = rt::Decimal(0);
    op_ = 0;
    error_.clear();
    fresh_ = true;
    show();
    return;
  }
  if (!error_.empty()) {
    // after an error only a new number or clear goes on
    if (!std::isdigit(static_cast<unsigned char>(key)) && key != '.') return;
    // Clearing also empties error_, so this inner call cannot come back here; the key then goes on
    // below as the start of a new number.
    press('C');
  }
  if (std::isdigit(static_cast<unsigned char>(key))) {
    if (fresh_) entry_.clear();
    fresh_ = false;
    if (entry_ == "0") entry_.clear();
    if (entry_ == "-0") entry_ = "-";
    if (digitCount(entry_) < kMaxDigits) entry_ += key;
  } else if (key == '.') {
    if (fresh_) entry_.clear();
    fresh_ = false;
    if (entry_.empty() || entry_ == "-") entry_ += '0';
    if (entry_.find('.') == std::string::npos) entry_ += '.';
  } else if (key == '\b') {
    if (!fresh_ && !entry_.empty()) entry_.pop_back();
    if (entry_ == "-") entry_.clear();
  } else if (key == '+' || key == '-' || key == '*' || key == '/') {
    // An operator straight after another only replaces it, so "5+*3=" gives 15. With none pending,
    // even a fresh entry must be applied, to load the starting text or the last result into the
    // accumulator.
    if (!fresh_ || !op_) apply();
    if (error_.empty()) op_ = key;
    fresh_ = true;
  } else if (key == '=') {
    if (op_) apply();
    op_ = 0;
    fresh_ = true;
  }
  show();
}

void CalculatorKeypad::show() {
  if (!error_.empty()) {
    display_ = error_;
    return;
  }
  display_ = entry_.empty() ? std::string("0") : entry_;
}

std::string CalculatorKeypad::result() {
  // An operator with no number typed after it is dropped, so "5+" hands back 5, whereas pressing
  // '=' there would add the shown 5 again and give 10.
  if (op_ && !fresh_) apply();
  op_ = 0;
  fresh_ = true;
  show();
  if (!error_.empty()) return {};
  return plain(entryValue());
}

rt::Decimal CalculatorKeypad::value() {
  std::string r = result();
  rt::Decimal d;
  if (r.empty() || !rt::Decimal::parse(r, d)) return rt::Decimal(0);
  return d;
}

}  // namespace classlib
