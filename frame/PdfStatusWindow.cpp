// The PDF output's "Please Wait..." window over the window layer.
#include <chrono>

#include "frame/PdfStatusDisplay.h"
#include "ui/Driver.h"
#include "ui/RejectedEntry.h"
#include "ui/Window.h"
#include "rt/Strings.h"

namespace tlyjc {
namespace {

class PdfStatusWindow : public PdfStatusDisplay {
 public:
  PdfStatusWindow() : w_("P4$STATUSWINDOW") {}
  ~PdfStatusWindow() override { close(); }

  void open(bool visible) override {
    if (!visible) w_.hide(0);
    w_.open();
    w_.setTimer(1);
  }
  void setMessage(const std::string& text) override { w_.setText(w_.feq("?STATUSMESSAGE"), text); }
  void setProgress(int percent, const std::string& text) override {
    w_.setProgress(w_.feq("?PROGRESS1"), percent);
    w_.setText(w_.feq("?LOC:PCTDONE"), rt::SUB(text, 1, 30));
  }
  // The window's events are handled at most ten times a second, so the
  // pages are not held up by the window while Cancel still answers at once.
  bool cancelPressed() override {
    if (!w_.isOpen()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(100)) return false;
    last_ = now;
    bool pressed = false;
    auto handle = [&] {
      ui::tellIfRejected(w_);
      if (w_.event() == ui::Event::Accepted && w_.field() == w_.feq("?CANCEL")) pressed = true;
      if (w_.event() == ui::Event::CloseWindow) {
        w_.keepOpen();
        pressed = true;
      }
    };
    // Let the driver deliver what the user did (the window's timer bounds
    // the wait), then take everything queued up to a marker of our own.
    if (!w_.hasEvents()) {
      if (!w_.accept()) return false;
      handle();
    }
    const int marker = ui::Event::User + 4065;
    w_.post(marker);
    while (w_.accept()) {
      if (w_.event() == marker) break;
      handle();
    }
    return pressed;
  }
  void close() override {
    if (w_.isOpen()) w_.destroy();
  }

 private:
  ui::Window w_;
  std::chrono::steady_clock::time_point last_{};  // the first look comes at once
};

}  // namespace

std::unique_ptr<PdfStatusDisplay> NewPdfStatusWindow() { return std::make_unique<PdfStatusWindow>(); }

bool WindowDriverIsInteractive() { return ui::Driver::current().interactive(); }

}  // namespace tlyjc
