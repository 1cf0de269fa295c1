#pragma once
// STEPLOCATORCLASS: a character key pressed on the list highlights the first
// row whose field begins with that character (or the row where it would be).
#include "classlib/LOCATORCLASS.h"

namespace classlib {

class STEPLOCATORCLASS : public LOCATORCLASS {
 public:
  bool TakeKey(int keycode) override;
  void SetAlerts() override { AlertTypingKeys(false); }
};

}  // namespace classlib
