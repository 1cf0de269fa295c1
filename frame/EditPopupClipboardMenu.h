#pragma once
// The right-click menu of an entry field: Copy, Cut and Paste on the field's
// own text, and the caller's items below a separator.
#include <string_view>

#include "ui/Window.h"

namespace tlyjc {

// On the right-button event of `window` (the event's control is the one under
// the mouse). `extraItems` are pop-up items separated by "|", empty for none.
// Answers -1 (no menu, or closed without a choice: let the window handle the
// click), 0 (a clipboard action was done, or the focused control is not an
// entry, spin or combo box), or n >= 1 (the n-th of the caller's items).
int EditPopupClipboardMenu(ui::Window& window, std::string_view extraItems);
int EditPopupClipboardMenu(std::string_view extraItems);

}  // namespace tlyjc
