/*
 * Replaces the search text with each character key taken, so searches never build up.
 */
#include "classlib/STEPLOCATORCLASS.h"

#include "ui/Events.h"

namespace classlib {

bool STEPLOCATORCLASS::TakeKey(int keycode) {
  char c = ui::keyChar(keycode);
  if (!c || Ignored(keycode)) return false;
  text_ = std::string(1, c);
  Locate(text_);
  return true;
}

}  // namespace classlib
