#pragma once
// INCREMENTALLOCATORCLASS: the list moves as the user types, in its locator
// entry (each keystroke searches) or on the list itself: each character typed
// there is added to the text (Backspace takes the last one off) and shown in
// the entry, but a character after a pause starts a fresh search. An
// accepted entry locates its text too.
#include <chrono>
#include <functional>

#include "classlib/LOCATORCLASS.h"

namespace classlib {

class INCREMENTALLOCATORCLASS : public LOCATORCLASS {
 public:
  using Clock = std::chrono::steady_clock;
  bool TakeKey(int keycode) override;
  bool TakeEditing() override;
  void SetAlerts() override;
  // Typing on the list after this long starts a new search.
  std::chrono::milliseconds Pause{1000};
  // Where the time comes from (tests turn it forward).
  std::function<Clock::time_point()> Now = [] { return Clock::now(); };

 private:
  Clock::time_point last_{};
  bool typed_ = false;
};

}  // namespace classlib
