#pragma once
// FILTERLOCATORCLASS: the list shows only the rows whose field begins with
// the text typed so far (on the list or in the locator's entry).
#include "classlib/LOCATORCLASS.h"

namespace classlib {

class FILTERLOCATORCLASS : public LOCATORCLASS {
 public:
  bool TakeKey(int keycode) override;
  bool TakeAccepted() override;
  void SetAlerts() override { AlertTypingKeys(true); }
  bool TakeRecord() override;

 private:
  void Apply();
};

}  // namespace classlib
