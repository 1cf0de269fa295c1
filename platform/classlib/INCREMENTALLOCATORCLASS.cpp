/*
 * Builds up a search text from keys typed on the list, or takes it whole from the entry, and
 * passes it to Locate.
 */
#include "classlib/INCREMENTALLOCATORCLASS.h"

#include "classlib/BROWSECLASS.h"
#include "ui/Events.h"
#include "ui/UserInput.h"
#include "ui/Window.h"

namespace classlib {

bool INCREMENTALLOCATORCLASS::TakeKey(int keycode) {
  if (Ignored(keycode)) return false;
  const Clock::time_point now = Now();
  // With Pause at 1000 ms, S then M 400 ms later searches "SM"; M after 1000 ms searches "M"
  // alone.
  const bool fresh = !typed_ || now - last_ >= Pause;
  if (keycode == ui::Key::Backspace) {
    if (fresh) text_.clear();
    if (!text_.empty()) text_.pop_back();
  } else {
    char c = ui::keyChar(keycode);
    // Leaving here keeps text_ and last_ unchanged, so a key without a character doesn't prolong
    // the typing run.
    if (!c) return false;
    if (fresh) text_.clear();
    text_ += c;
  }
  typed_ = true;
  last_ = now;
  Locate(text_);
  return true;
}

bool INCREMENTALLOCATORCLASS::TakeEditing() {
  ui::Window* w = brw_ ? brw_->ListWindow() : nullptr;
  if (!w || !EntryControl()) return false;
  text_ = w->contents(EntryControl());
  typed_ = false;  // typing on the list next starts afresh
  Locate(text_, false);
  return true;
}

void INCREMENTALLOCATORCLASS::SetAlerts() {
  AlertTypingKeys(true);
  ui::Window* w = brw_ ? brw_->ListWindow() : nullptr;
  if (w && EntryControl()) ui::setImmediate(*w, EntryControl(), true);
}

}  // namespace classlib
