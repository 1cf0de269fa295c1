/*
 * Narrows a browse to the rows that begin with the text typed. A key or an accepted entry changes
 * text_, and Apply then resets the browse and selects its first row. TakeRecord is the test for a
 * record, and empty text lets them all pass.
 */
#include "classlib/FILTERLOCATORCLASS.h"

#include "classlib/BROWSECLASS.h"
#include "rt/Strings.h"
#include "ui/Events.h"

namespace classlib {

bool FILTERLOCATORCLASS::TakeKey(int keycode) {
  if (Ignored(keycode)) return false;
  if (keycode == ui::Key::Backspace) {
    // The key still counts as taken, but with nothing to remove the list is not reloaded.
    if (text_.empty()) return true;
    text_.pop_back();
  } else {
    char c = ui::keyChar(keycode);
    if (!c) return false;
    text_ += c;
  }
  Apply();
  return true;
}

bool FILTERLOCATORCLASS::TakeAccepted() {
  if (!brw_) return false;
  text_ = rt::CLIP(brw_->ListWindow()->contents(EntryControl()));
  Apply();
  return true;
}

bool FILTERLOCATORCLASS::TakeRecord() { return text_.empty() || StartsWith(Value(), text_); }

void FILTERLOCATORCLASS::Apply() {
  ShowText();
  brw_->ResetSort(true);
  brw_->SelectRow(1);
}

}  // namespace classlib
