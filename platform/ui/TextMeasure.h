#pragma once
// Caption widths for laying windows out without a window system. Windows are
// drawn in the Liberation fonts (the sans faces stand in for Segoe UI, MS Sans
// Serif and Arial, the narrow face for Arial Narrow), and a dialog unit is a
// quarter of the window font's average letter, as the Qt driver scales it; so
// a width measured here is the width the driver draws, on any machine.
#include <string>
#include <string_view>

namespace ui {

struct FontSpec;

// The installed family a resource's font name is drawn in; names of other
// kinds of faces (serif, fixed) are kept.
std::string dialogFamily(std::string_view name);

// Width of `text` in dialog units, drawn in `font` on a window whose font is
// `base` (size 0: 9 points; weight 700 and up: bold); '&' marks a mnemonic
// and "&&" is an ampersand. Rounded up.
int captionUnits(std::string_view text, const FontSpec& font, const FontSpec& base);

// `px` screen dots (96 an inch) in dialog units of a window whose font is
// `base`, rounded up: what a style draws at a fixed size, such as a check
// box's square.
int pixelUnits(int px, const FontSpec& base);

}  // namespace ui
