#pragma once
// What drivers report of the user's input beyond Window's own user…() calls:
// text as it is typed (letter case applied at each keystroke, entries that
// report every change), and a list's columns dragged into another order.
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

class Window;

// The text with the control's letter case rule applied (ALL CAPS, or each
// word's first letter upper case).
std::string withLetterCase(LetterCase rule, const std::string& text);

// An entry that reports every change while the user types (a locator that
// searches as he types). Off by default.
void setImmediate(Window& w, int feq, bool on);
bool immediate(const Window& w, int feq);
// The user changed an immediate entry's text without leaving it: its screen
// text follows and NewSelection is posted. Leaving it later accepts it as
// usual. Ignored for an entry the user cannot reach or change.
void userEditing(Window& w, int feq, const std::string& text);

// The user dragged a list's columns into another order: `order` holds the
// declared column numbers (1-based) as now shown, left to right. The list's
// layout text then keeps the order. False (nothing changed) when `order` is
// not an order of the list's columns.
bool userMovedColumns(Window& w, int feq, const std::vector<int>& order);

}  // namespace ui
