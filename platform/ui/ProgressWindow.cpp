/*
 * Drives sliced work from a window's timer events and mirrors its progress in a thermometer and a
 * text. The slice counts its work through step or setDone, and both end in show, which redraws
 * when the percent or the custom label has changed. run opens the window, loops over its events
 * and settles whether the work finished or was cancelled.
 */
#include "ui/ProgressWindow.h"

namespace ui {

ProgressWindow::ProgressWindow(std::string title, std::int64_t total, std::string_view label)
    : win_(label), total_(total) {
  if (!title.empty()) win_.title = std::move(title);
  // run calls the slice on Timer events, so a layout that sets no timer needs one for the work to
  // move at all.
  if (win_.timer() <= 0) win_.setTimer(1);
}

void ProgressWindow::setText(std::string text) {
  win_.setText(win_.feq("?PROGRESS:USERSTRING"), std::move(text));
}

void ProgressWindow::setPercentText(std::string text) {
  percentText_ = std::move(text);
  // percent() stays within 0 to 100, so -1 matches no percent and the next show redraws.
  shownPercent_ = -1;
}

void ProgressWindow::setPercentWidth(int width) {
  percentWidth_ = width;
  shownPercent_ = -1;
}

void ProgressWindow::setPercentLabel(std::function<std::string(const ProgressWindow&)> label) {
  label_ = std::move(label);
  shownPercent_ = -1;
  shownLabel_.clear();
}

int ProgressWindow::percent() const {
  if (total_ <= 0) return 0;
  // Multiplying first keeps the fraction: 50 of 57 gives 5000 / 57 = 87, where 50 / 57 would
  // already be 0.
  std::int64_t p = done_ * 100 / total_;
  return static_cast<int>(p < 0 ? 0 : p > 100 ? 100 : p);
}

void ProgressWindow::step(std::int64_t n) { setDone(done_ + n); }

void ProgressWindow::setDone(std::int64_t n) {
  done_ = n;
  show();
}

void ProgressWindow::show() {
  const int p = percent();
  if (label_) {
    std::string text = label_(*this);
    // A custom label can change while the percent stands still, so both must match before the
    // redraw is skipped.
    if (p == shownPercent_ && text == shownLabel_) return;
    if (p != shownPercent_) win_.setProgress(win_.feq("?PROGRESS:THERMOMETER"), p);
    shownPercent_ = p;
    shownLabel_ = text;
    win_.setText(win_.feq("?PROGRESS:PCTTEXT"), std::move(text));
    return;
  }
  if (p == shownPercent_) return;
  shownPercent_ = p;
  win_.setProgress(win_.feq("?PROGRESS:THERMOMETER"), p);
  std::string n = std::to_string(p);
  // With width 3, 7 becomes "  7" and 100 stays as it is.
  if (static_cast<int>(n.size()) < percentWidth_) n.insert(0, static_cast<std::size_t>(percentWidth_) - n.size(), ' ');
  win_.setText(win_.feq("?PROGRESS:PCTTEXT"), n + percentText_);
}

bool ProgressWindow::run(const std::function<bool(ProgressWindow&)>& slice) {
  // A new run clears the cancel state but keeps done_, so the count goes on from where it stood.
  cancelled_ = false;
  cancelKey_ = 0;
  bool finished = false;
  int cancel = win_.feq("?PROGRESS:CANCEL");
  win_.open();
  show();
  while (win_.accept()) {
    switch (win_.event()) {
      case Event::Timer:
        if (!finished && !slice(*this)) {
          finished = true;
          // Fills the thermometer when the total was set too high, without lowering a count that
          // passed it.
          setDone(total_ > done_ ? total_ : done_);
          win_.close();
        }
        break;
      case Event::Accepted:
        if (win_.field() == cancel && !finished) {
          cancelKey_ = win_.keyCode();
          if (!onCancel || onCancel(*this)) {
            cancelled_ = true;
            win_.close();
          }
        }
        break;
      case Event::CloseWindow:
        // Work that has finished or was already cancelled is not asked about again, so onCancel
        // hears of one request once.
        if (!finished && !cancelled_) {
          // closing the window is cancelling the work
          cancelKey_ = win_.keyCode();
          if (!onCancel || onCancel(*this))
            cancelled_ = true;
          else
            win_.keepOpen();
        }
        break;
      default:
        break;
    }
  }
  return finished && !cancelled_;
}

}  // namespace ui
