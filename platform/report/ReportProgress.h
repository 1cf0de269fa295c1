#pragma once
// Long reports run in slices under a progress display (thermometer, percent
// text, Cancel) so that Cancel is honoured while they run. A cancelled run
// keeps no page: its page files are deleted and the display says so.
#include <atomic>
#include <functional>
#include <string>

#include "report/Report.h"

namespace ui {
class ProgressWindow;
}

namespace report {

// The progress window as the run sees it; the window layer implements it
// over its own window and timer.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void open(const std::string& title) = 0;
  virtual void update(int percent, const std::string& text) = 0;
  // Lets the window handle its events; true once the user has confirmed Cancel.
  virtual bool cancelRequested() = 0;
  virtual void close() = 0;
  virtual void message(const std::string& title, const std::string& text) = 0;
};

// A display without a window, for unattended runs and tests: cancel() (from
// any thread, or from a slice) stops the run at the next slice.
class HeadlessProgress : public ProgressDisplay {
 public:
  void open(const std::string& title) override { title_ = title; }
  void update(int percent, const std::string& text) override { percent_ = percent, text_ = text; }
  bool cancelRequested() override { return cancel_.load(); }
  void close() override {}
  void message(const std::string& title, const std::string& text) override { lastTitle_ = title, lastMessage_ = text; }
  void cancel() { cancel_ = true; }
  int percent() const { return percent_; }
  const std::string& text() const { return text_; }
  const std::string& lastMessage() const { return lastMessage_; }
  const std::string& lastTitle() const { return lastTitle_; }

 private:
  std::atomic<bool> cancel_{false};
  std::string title_, text_, lastTitle_, lastMessage_;
  int percent_ = 0;
};

enum class RunOutcome { Completed, Cancelled };

// Calls `slice` until it answers false (all done) or the display reports a
// cancel; the percent text follows the display strings' ProgWinPctText.
// On a cancel the report's pages are discarded and the display shows
// "The report was cancelled; nothing was printed." titled "Report Cancelled".
// `percent` (optional) is asked after each slice for the thermometer.
RunOutcome runReport(Report& report, ProgressDisplay& display, const std::string& title, const std::function<bool()>& slice,
                     const std::function<int()>& percent = {});

// The same under the window layer's progress window: `slice` runs on its
// timer. The percent and user texts and the Cancel question come from the
// display strings (DisplayStrings.h); a window that has its own onCancel
// keeps it. When the user confirms Cancel the pages are discarded and a
// message box says so.
RunOutcome runReport(Report& report, ui::ProgressWindow& window, const std::function<bool(ui::ProgressWindow&)>& slice);

// The end of a run that made no page (nothing was selected): a message box
// with the display strings' NothingToPrntText titled NothingToPrntTitle, and
// true. False, and nothing shown, when the report has pages.
bool nothingToPrint(const Report& report);

extern const char* const kCancelledTitle;
extern const char* const kCancelledText;

}  // namespace report
