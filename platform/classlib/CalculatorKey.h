#pragma once
// The calculator key of a window (GCalc.CalculatorKey, alerted with the
// standard keys). A window offers every event to it:
//
//   if (spell.TakeEvent() || classlib::TakeCalculatorKey(*window)) continue;
//
// On a control that can be typed into and is not read-only, the control's
// text goes into its field, the calculator opens on that text, and a
// non-blank result is put into the control as if typed (Accepted follows).
// GCALCReturnField gets the result, blank when cancelled.
namespace ui {
class Window;
}

namespace classlib {

// True when the event was the calculator key (also on a read-only control,
// where it does nothing).
bool TakeCalculatorKey(ui::Window& w);

}  // namespace classlib
