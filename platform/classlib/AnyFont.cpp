/*
 * Copies the shared font settings onto a window: a blank name, or a size or style not above zero,
 * keeps the window's own value, while the colour is copied regardless.
 */
#include "classlib/AnyFont.h"

#include "ui/Window.h"

#if __has_include("data/Globals.h")
#include "data/Globals.h"
#define TLY_ANYFONT_GLOBALS 1
#endif

namespace classlib {

bool AnyFontClass::Init(ui::Window& w) {
#ifdef TLY_ANYFONT_GLOBALS
  if (AnyFont.Disable) return false;
  if (!AnyFont.Fontname.blank()) w.font.name = AnyFont.Fontname.clip();
  if (AnyFont.FontSize > 0) w.font.size = AnyFont.FontSize;
  if (AnyFont.FontStyle > 0) w.font.weight = AnyFont.FontStyle;
  w.font.color = AnyFont.FontColor;
  w.changed(0);
  return true;
#else
  (void)w;
  return false;
#endif
}

}  // namespace classlib
