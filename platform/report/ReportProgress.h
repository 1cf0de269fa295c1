#pragma once
// Long reports run in slices under a progress display (thermometer, percent
// text, Cancel) so that Cancel is honoured while they run; the messages of a
// report that printed nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// Completed: the work ran to its end. Cancelled: the user confirmed Cancel.
// PartialPreview: the user confirmed Cancel and chose to preview the pages
// made so far. A run never deletes pages: the procedure decides what the
// pages made so far are for (printed directly after a click on Cancel,
// dropped after Esc or in the preview) and discards them at its end.
// Failed: a page could not be written (a full disk); the run stopped, the
// user has been told, and the report has no pages: print, preview and save
// nothing.
enum class RunOutcome { Completed, Cancelled, PartialPreview, Failed };

// True when a page of the report could not be written; the first time for a
// run it also tells the user ("Report Not Written"). A procedure asks it
// after its last endPage() before it prints or previews.
bool reportWriteFailed(Report& report);

// How a run goes, and what it learned. `preview` (the caller's preview
// choice, read once at the start) picks the window's title
// (ProgWinTitlePrvw or ProgWinTitlePrnt) and allows the partial-preview
// question. The slice handles `rowsPerSlice` rows; a confirmed Cancel lowers
// it to 1, so a run that goes on after "&Ignore" reads one row per timer
// event. `escaped` tells that Esc (not a click) asked for the Cancel that
// ended the run.
struct RunControl {
  bool preview = true;
  int rowsPerSlice = 25;
  bool escaped = false;
  // The window's title when the procedure names its own; empty: the
  // display strings' title for previewing or printing.
  std::string title;
};

// Calls `slice` until it answers false (all done) or the display reports a
// cancel; the percent text is the percent in three places followed by the
// display strings' ProgWinPctText. `percent` (optional) is asked after each
// slice for the thermometer. The pages stay.
RunOutcome runReport(Report& report, ProgressDisplay& display, const std::string& title, const std::function<bool()>& slice,
                     const std::function<int()>& percent = {});

// The same under the window layer's progress window: `slice` runs on its
// timer. Title, percent text ("  7% Completed") and user text come from the
// display strings (DisplayStrings.h); the thermometer is shown. Cancel (or Esc) asks
// CancelAreYouSureText (ButtonYesNo, "&No" the default); "&Yes" lowers
// rowsPerSlice to 1 and, when previewing with pages already made, asks
// CancelPrvwPartialText (ButtonYesNoIgnore, "&No" the default): "&Yes" ends
// as PartialPreview, "&No" as Cancelled, "&Ignore" goes on. Printing
// directly, or before the first page, "&Yes" ends as Cancelled. A window
// that has its own onCancel keeps it.
RunOutcome runReport(Report& report, ui::ProgressWindow& window, RunControl& control,
                     const std::function<bool(ui::ProgressWindow&)>& slice);
// A previewing run with 25 rows per slice.
RunOutcome runReport(Report& report, ui::ProgressWindow& window, const std::function<bool(ui::ProgressWindow&)>& slice);

// The end of a run that made no page (nothing was selected): a message box
// with the display strings' NothingToPrntText titled NothingToPrntTitle
// (button ButtonOk), and true. False, and nothing shown, when the report has
// pages.
bool nothingToPrint(const Report& report);

// What the limits left out of `records` rows of the report's main table:
// "The primary file has no records!", "Your Limits have excluded the one
// record!", "... both records!", "Your Limits have excluded all 37 records!".
std::string nothingToPrintText(std::int64_t records);
extern const char* const kNothingToPrintTitle;  // "Nothing to Print..."
// The counted message of a report that printed nothing: the title
// "Nothing to Print..." and nothingToPrintText(records), which are also
// stored as the display strings' NothingToPrvwTitle and NothingToPrvwText;
// button ButtonOk.
void showNothingToPrintCounted(std::int64_t records, std::string_view icon = "Information");
// The message as the display strings have it: NothingToPrvwTitle and
// NothingToPrvwText when previewing, else NothingToPrntTitle and
// NothingToPrntText; button ButtonOk.
void showNothingToPrint(bool preview, std::string_view icon = "Information");

}  // namespace report
