#pragma once
// The progress window of long work: a thermometer, a percent text and Cancel.
// The work runs in slices on the window's timer so that the window stays
// responsive and the user can cancel:
//
//   ui::ProgressWindow p("Printing Jobs", rowsToRead);
//   bool done = p.run([&](ui::ProgressWindow& pw) {
//     for (int i = 0; i < 25; ++i) { if (!readNext()) return false; pw.step(); }
//     return true;   // more to do
//   });
//
// The window is the resource PROGRESS$WINDOW (resources/classlib), or a
// procedure's own layout with the same controls (a report's
// "P48$PROGRESSWINDOW", which may add a ?SPINNER:CTL and keep the
// thermometer hidden until the procedure shows it).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/Window.h"

namespace ui {

class ProgressWindow {
 public:
  explicit ProgressWindow(std::string title = "Progress...", std::int64_t total = 0,
                          std::string_view label = "PROGRESS$WINDOW");

  void setTotal(std::int64_t total) { total_ = total; }
  std::int64_t total() const { return total_; }
  std::int64_t done() const { return done_; }
  // Text above the thermometer (the user string).
  void setText(std::string text);
  // What follows the number in the percent text ("% Completed").
  void setPercentText(std::string text);
  // The number's width in the percent text, padded with leading blanks
  // (reports show three: "  7% Completed"); 0 = as long as it is.
  void setPercentWidth(int width);
  // The whole percent text made by `label` instead ("50 of 57 records
  // processed"); it is asked on every step and shown when it changes.
  // An empty function goes back to the percent and its text.
  void setPercentLabel(std::function<std::string(const ProgressWindow&)> label);
  // Counts `n` more units of work and moves the thermometer.
  void step(std::int64_t n = 1);
  void setDone(std::int64_t n);
  int percent() const;

  // Asked when Cancel is pressed; true stops the work. By default Cancel
  // stops at once.
  std::function<bool(ProgressWindow&)> onCancel;

  // Opens the window and calls `slice` on every timer event until it answers
  // false (finished) or the user cancels; closes the window. True when the
  // work finished, false when it was cancelled.
  bool run(const std::function<bool(ProgressWindow&)>& slice);
  bool cancelled() const { return cancelled_; }
  // The key of the last cancel request (Key::Esc when Esc asked for it, 0
  // for a click on Cancel); set before onCancel is asked.
  int cancelKey() const { return cancelKey_; }

  Window& window() { return win_; }

 private:
  void show();
  Window win_;
  std::int64_t total_ = 0;
  std::int64_t done_ = 0;
  int shownPercent_ = -1;
  std::string percentText_ = "% Completed";
  int percentWidth_ = 0;
  std::function<std::string(const ProgressWindow&)> label_;
  std::string shownLabel_;
  bool cancelled_ = false;
  int cancelKey_ = 0;
};

}  // namespace ui
