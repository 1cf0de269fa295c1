#include "classlib/GCALCCLASS.h"

#include <cctype>
#include <string>

#include "ui/Window.h"

namespace classlib {

bool GCALCCLASS::Ask(rt::Decimal& value, int decimals) {
  ui::Window w("GCALC$WINDOW");
  int display = w.feq("?GCALC:DISPLAY");
  std::string entry = value.isZero() ? std::string() : value.toString();
  rt::Decimal acc;
  char op = 0;
  bool fresh = true;
  auto current = [&] {
    rt::Decimal d;
    if (entry.empty() || !rt::Decimal::parse(entry, d)) return rt::Decimal(0);
    return d;
  };
  auto show = [&] { w.setText(display, entry.empty() ? std::string("0") : entry); };
  auto apply = [&] {
    rt::Decimal x = current();
    switch (op) {
      case '+': acc = acc + x; break;
      case '-': acc = acc - x; break;
      case '*': acc = acc * x; break;
      case '/': acc = x.isZero() ? rt::Decimal(0) : rt::Decimal::divide(acc, x, 10); break;
      default: acc = x; break;
    }
    entry = rt::Decimal::divide(acc, rt::Decimal(1), 10).toString();
    // drop trailing zeros of the fraction
    if (entry.find('.') != std::string::npos) {
      while (entry.back() == '0') entry.pop_back();
      if (entry.back() == '.') entry.pop_back();
    }
  };
  bool ok = false;
  w.open();
  show();
  while (w.accept()) {
    if (w.event() != ui::Event::Accepted) continue;
    const ui::Control* c = w.control(w.field());
    if (!c) continue;
    std::string l = c->label;
    if (l.size() == 8 && l.rfind("?GCALC:", 0) == 0 && std::isdigit(static_cast<unsigned char>(l[7]))) {
      if (fresh) entry.clear();
      fresh = false;
      entry += l[7];
    } else if (l == "?GCALC:POINT") {
      if (fresh) entry = "0";
      fresh = false;
      if (entry.find('.') == std::string::npos) entry += '.';
    } else if (l == "?GCALC:ADD" || l == "?GCALC:SUB" || l == "?GCALC:MUL" || l == "?GCALC:DIV") {
      apply();
      op = l == "?GCALC:ADD" ? '+' : l == "?GCALC:SUB" ? '-' : l == "?GCALC:MUL" ? '*' : '/';
      fresh = true;
    } else if (l == "?GCALC:EQUALS") {
      apply();
      op = 0;
      fresh = true;
    } else if (l == "?GCALC:CLEAR") {
      entry.clear();
      acc = rt::Decimal(0);
      op = 0;
      fresh = true;
    } else if (l == "?OK") {
      if (op) apply();
      value = rt::Decimal::divide(current(), rt::Decimal(1), decimals);
      ok = true;
      w.close();
    } else if (l == "?CANCEL") {
      w.close();
    }
    show();
  }
  return ok;
}

}  // namespace classlib
