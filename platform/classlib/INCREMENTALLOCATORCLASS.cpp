#include "classlib/INCREMENTALLOCATORCLASS.h"

#include "ui/Events.h"

namespace classlib {

bool INCREMENTALLOCATORCLASS::TakeKey(int keycode) {
  if (Ignored(keycode)) return false;
  if (keycode == ui::Key::Backspace) {
    if (!text_.empty()) text_.pop_back();
  } else {
    char c = ui::keyChar(keycode);
    if (!c) return false;
    text_ += c;
  }
  Locate(text_);
  return true;
}

}  // namespace classlib
