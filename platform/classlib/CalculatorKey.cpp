/*
 * Answers the calculator key for the event's field or, when the event names none, for the control
 * with the focus. Once the key is recognised the result is true even if no calculator opens, so
 * the caller's loop skips the event.
 */
#include "classlib/CalculatorKey.h"

#include "classlib/GCALCCLASS.h"
#include "data/Globals.h"
#include "rt/Strings.h"
#include "ui/Window.h"

namespace classlib {

bool TakeCalculatorKey(ui::Window& w) {
  if (w.event() != ui::Event::AlertKey || w.keyCode() != GCalc.CalculatorKey) return false;
  const int feq = w.field() ? w.field() : w.focus();
  const ui::Control* c = w.control(feq);
  if (!c || c->readOnly || c->disabled) return true;
  switch (c->kind) {
    case ui::Kind::Entry: case ui::Kind::Spin: case ui::Kind::Combo: case ui::Kind::Text: break;
    default: return true;
  }
  // The typed text must reach the field before the calculator opens on it; if update refuses it,
  // the calculator stays shut.
  if (!w.update(feq)) return true;  // its Rejected tells the user first
  const std::string result = GCalc.SHOWCALCULATOR(w.contents(feq));
  GCALCReturnField.set(result);
  if (!rt::CLIP(result).empty()) w.userTyped(feq, result);
  return true;
}

}  // namespace classlib
