#pragma once
// Small facts about window controls that the list and keyboard helpers share:
// the runtime's control type numbers and the window's Tab order.
#include "ui/ControlProps.h"
#include "ui/Window.h"

namespace tlyjc {

// The runtime's type number of a control (8 entry, 9 button, 12 check box,
// 14 list, 15 combo box, 16 spin box, 17 multi-line text, 21 radio button,
// 33 drop-down list, 34 drop-down combo box); 0 for the others.
int ControlType(const ui::Control& c);

// True when the control can take the focus now (shown, enabled, not on a
// hidden tab).
bool CanTakeFocus(const ui::Window& w, int feq);

// The control after / before `feq` in the window's Tab order (wrapping
// around); `feq` itself when nothing else can take the focus.
int NextInTabOrder(const ui::Window& w, int feq);
int PreviousInTabOrder(const ui::Window& w, int feq);

// Numbered control properties that the helpers read and drivers fill.
namespace Prop {
using namespace ui::Prop;
}  // namespace Prop

}  // namespace tlyjc
