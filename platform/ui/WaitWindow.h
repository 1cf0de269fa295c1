#pragma once
// A message shown while work runs on another thread: the window thread
// keeps the window alive (and the program responsive) and asks on every
// tick of its timer whether the work is over; Cancel asks the work to stop
// and waits for it as well, so the work never outlives the window.
//
//   std::atomic<bool> stop{false};
//   auto work = std::async(std::launch::async, [&] { return gather(stop); });
//   ui::WaitWindow wait("Gathering data, please wait ...");
//   const bool finished = wait.run([&] { return ready(work); }, [&] { stop = true; });
//
// The window is the resource WAIT$WINDOW (resources/classlib).
#include <functional>
#include <string>
#include <string_view>

#include "ui/Window.h"

namespace ui {

class WaitWindow {
 public:
  explicit WaitWindow(std::string text, std::string_view label = "WAIT$WINDOW");

  // Shows the window until `done` answers true. Cancel (or closing the
  // window) calls `stop` once and keeps waiting for `done`. True when the
  // work ended without a cancel.
  bool run(const std::function<bool()>& done, const std::function<void()>& stop);
  bool cancelled() const { return cancelled_; }

  Window& window() { return win_; }

 private:
  Window win_;
  bool cancelled_ = false;
};

}  // namespace ui
