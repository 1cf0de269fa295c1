#pragma once
// Numbered control properties (Control::props) that windows and drivers share
// for what the window model has no field for: an entry's selection, where a
// list was clicked, and the list's sorted-column colours. Drivers fill the
// first ones and show the last ones.
namespace ui::Prop {
constexpr int SelStart = 31746;       // 1-based caret or first selected character
constexpr int SelEnd = 31747;         // last selected character, 0 = none
constexpr int TextEnterTabs = 31238;  // multi-line text: Enter leaves the control
constexpr int MouseDownColumn = 31779;
constexpr int MouseDownZone = 31782;  // 1 = the divider at a column's right edge
constexpr int SortColumnShown = 31792;
constexpr int SortColumn = 31793;     // the column marked as sorted (0 none)
constexpr int SortHeaderBack = 31794;
constexpr int SortCellBack = 31795;
constexpr int Immediate = 31800;     // an entry reports each change as it is typed (ui/UserInput.h)
}  // namespace ui::Prop
