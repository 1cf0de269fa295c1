#pragma once
// INCREMENTALLOCATORCLASS: each character typed on the list is added to the
// text (Backspace takes the last one off), shown in the locator's entry, and
// the list moves at once; an accepted entry locates its text too.
#include "classlib/LOCATORCLASS.h"

namespace classlib {

class INCREMENTALLOCATORCLASS : public LOCATORCLASS {
 public:
  bool TakeKey(int keycode) override;
  void SetAlerts() override { AlertTypingKeys(true); }
};

}  // namespace classlib
