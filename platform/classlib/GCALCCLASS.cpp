#include "classlib/GCALCCLASS.h"

#include <string>

#include "classlib/CalculatorKeypad.h"
#include "ui/Window.h"

namespace classlib {

GCALCCLASS GCalc;

namespace {

// The key a calculator button stands for; 0 for OK, Cancel and the rest.
char keyOf(const std::string& label) {
  static const std::pair<const char*, char> named[] = {
      {"?GCALC:POINT", '.'}, {"?GCALC:ADD", '+'},   {"?GCALC:SUB", '-'},  {"?GCALC:MUL", '*'},
      {"?GCALC:DIV", '/'},   {"?GCALC:EQUALS", '='}, {"?GCALC:CLEAR", 'C'}, {"?GCALC:BACK", '\b'}};
  if (label.size() == 8 && label.rfind("?GCALC:", 0) == 0 && label[7] >= '0' && label[7] <= '9') return label[7];
  for (const auto& [l, k] : named)
    if (label == l) return k;
  return 0;
}

// The calculator key a typed key stands for (digits, operators, point,
// Backspace, Delete or C to clear, on the main keys and the keypad); 0 for
// any other.
char typedKey(int code) {
  using namespace ui::Key;
  if (code >= '0' && code <= '9') return static_cast<char>(code);
  if (code >= Pad0 && code <= Pad9) return static_cast<char>('0' + code - Pad0);
  switch (code) {
    case Period: case Comma: case PadDecimal: return '.';
    case PadPlus: case Shift | Equals: return '+';
    case Minus: case PadMinus: return '-';
    case PadMultiply: case Shift | '8': return '*';
    case Slash: case PadDivide: return '/';
    case Equals: return '=';
    case Backspace: return '\b';
    case Delete: case 'C': return 'C';
    default: return 0;
  }
}

// Runs the window; true when closed with OK.
bool run(CalculatorKeypad& k) {
  ui::Window w("GCALC$WINDOW");
  const int display = w.feq("?GCALC:DISPLAY");
  bool ok = false;
  w.open();
  // The keyboard works the keypad wherever the focus is: Enter is OK, Esc
  // is Cancel.
  for (int code = 0; code < 0x800; ++code)
    if (typedKey(code) || code == ui::Key::Enter || code == ui::Key::Esc) w.alert(code);
  w.setText(display, k.display());
  while (w.accept()) {
    if (w.event() == ui::Event::AlertKey) {
      if (w.keyCode() == ui::Key::Enter) {
        ok = true;
        w.close();
      } else if (w.keyCode() == ui::Key::Esc) {
        w.close();
      } else if (char key = typedKey(w.keyCode())) {
        k.press(key);
        w.setText(display, k.display());
      }
      continue;
    }
    if (w.event() != ui::Event::Accepted) continue;
    const ui::Control* c = w.control(w.field());
    if (!c) continue;
    if (char key = keyOf(c->label)) {
      k.press(key);
    } else if (c->label == "?OK") {
      ok = true;
      w.close();
    } else if (c->label == "?CANCEL") {
      w.close();
    }
    w.setText(display, k.display());
  }
  return ok;
}

}  // namespace

std::string GCALCCLASS::SHOWCALCULATOR(std::string_view contents) const {
  CalculatorKeypad k(Decimals);
  k.start(contents);
  if (!run(k)) return {};
  return k.result();
}

bool GCALCCLASS::Ask(rt::Decimal& value, int decimals) const {
  CalculatorKeypad k(Decimals);
  k.start(value.isZero() ? std::string() : value.toString());
  if (!run(k) || k.failed()) return false;
  rt::Decimal r = k.value();
  if (k.failed()) return false;
  value = r.rescaled(decimals);
  return true;
}

}  // namespace classlib
