#include "ui/WaitWindow.h"

#include <chrono>
#include <thread>

#include "ui/Events.h"

namespace ui {

WaitWindow::WaitWindow(std::string text, std::string_view label) : win_(label) {
  if (win_.timer() <= 0) win_.setTimer(10);
  if (!text.empty()) win_.setText(win_.feq("?WAIT:MESSAGE"), std::move(text));
}

bool WaitWindow::run(const std::function<bool()>& done, const std::function<void()>& stop) {
  cancelled_ = false;
  const int cancel = win_.feq("?WAIT:CANCEL");
  auto ask = [&] {
    if (cancelled_) return;
    cancelled_ = true;
    win_.disable(cancel);
    if (stop) stop();
  };
  if (done()) return true;
  win_.open();
  bool over = false;
  while (win_.accept()) {
    const int e = win_.event();
    if (e == Event::Timer) {
      if (!over && done()) {
        over = true;
        win_.close();
      } else if (!over) {
        // A driver that ticks without waiting (the headless one) would
        // otherwise spin while the work runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    } else if (e == Event::Accepted && win_.field() == cancel) {
      ask();
    } else if (e == Event::CloseWindow && !over) {
      // The work is told to stop and waited for before the window goes.
      ask();
      win_.keepOpen();
    }
  }
  return !cancelled_;
}

}  // namespace ui
