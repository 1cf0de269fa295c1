#pragma once
// A list's columns written as the runtime's format text, the way a window
// sets its list's columns while it is open:
//   "60L(2)|M*~Job ID~L@s10@120L(2)|M*~Job Name~@s60@"
// Each column: its width, its alignment letter (L, R, C, D) with an optional
// indent in parentheses, modifier characters ("*" the column carries cell
// colours, "|" a divider, "M" resizable), the header between "~" (with its
// own alignment letter after it) and the picture between "@".
#include <string_view>
#include <vector>

#include "ui/Control.h"

namespace ui {

// The columns of `format`; an empty list when the text is not a format.
std::vector<ListColumn> ColumnsFromFormat(std::string_view format);

}  // namespace ui
