/*
 * Runs a report slice by slice behind a progress display and turns the way it ended into a
 * RunOutcome. One version loops itself and polls a ProgressDisplay for cancelling; the other hands
 * the slices to a ProgressWindow, whose cancel callback questions the user. Both look for write
 * errors after each slice, and the report's failureShown flag keeps one failure from being
 * announced twice. The remaining functions word and show the message for a report that has no
 * pages.
 */
#include "report/ReportProgress.h"

#include <algorithm>
#include <cstring>

#include "report/DisplayStrings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ProgressWindow.h"

namespace report {

const char* const kNothingToPrintTitle = "Nothing to Print...";

namespace {

// Pads on the left to a fixed width, "  7", " 42", "100", so the text keeps its length as the
// number grows.
std::string threePlaces(int percent) {
  std::string n = std::to_string(percent);
  if (n.size() < 3) n.insert(0, 3 - n.size(), ' ');
  return n;
}

std::string failureText(int error) {
  return std::string("The report could not be written: ") + std::strerror(error) +
         ".|Nothing of it is printed, shown or saved.";
}
const char* const kFailureTitle = "Report Not Written";

}  // namespace

bool reportWriteFailed(Report& report) {
  const int e = report.lastError();
  if (!e) return false;
  // The answer stays true on later calls; only the message is limited to the first one.
  if (!report.failureShown()) {
    report.setFailureShown();
    ui::MESSAGE(failureText(e), kFailureTitle, ui::Icon::Exclamation, ui::Button::Ok);
  }
  return true;
}

RunOutcome runReport(Report& report, ProgressDisplay& display, const std::string& title, const std::function<bool()>& slice,
                     const std::function<int()>& percent) {
  const std::string pctText = displayStrings().ProgWinPctText;
  display.open(title);
  int shown = -1;
  bool more = true;
  auto failed = [&] {
    // `more` decides which error is asked for: writeError while slices remain, lastError once the
    // last one has run. It must therefore be assigned before failed() is called.
    const int e = more ? report.writeError() : report.lastError();
    if (!e) return false;
    display.close();
    if (!report.failureShown()) {
      report.setFailureShown();
      display.message(kFailureTitle, failureText(e));
    }
    return true;
  };
  while (more) {
    if (display.cancelRequested()) {
      display.close();
      return RunOutcome::Cancelled;
    }
    more = slice();
    if (failed()) return RunOutcome::Failed;
    if (percent) {
      const int p = std::clamp(percent(), 0, 100);
      // `shown` starts at -1 so that even 0 percent is drawn once; after that the display is
      // updated only when the clamped value changes.
      if (p != shown) {
        display.update(p, threePlaces(p) + pctText);
        shown = p;
      }
    }
  }
  display.close();
  return RunOutcome::Completed;
}

RunOutcome runReport(Report& report, ui::ProgressWindow& window, RunControl& control,
                     const std::function<bool(ui::ProgressWindow&)>& slice) {
  const DisplayStrings texts = displayStrings();
  window.window().setTitle(!control.title.empty() ? control.title
                           : control.preview      ? texts.ProgWinTitlePrvw
                                                  : texts.ProgWinTitlePrnt);
  window.setPercentWidth(3);
  window.setPercentText(texts.ProgWinPctText);
  window.setText(texts.ProgWinUsrText);
  window.window().unhide(window.window().feq("?PROGRESS:THERMOMETER"));  // layouts keep it hidden until the run
  control.escaped = false;
  bool partial = false;
  // A handler set by the caller is left in place. `partial` then stays false, so a cancelled run
  // of that sort ends as Cancelled and not as PartialPreview.
  const bool own = !window.onCancel;
  if (own) {
    window.onCancel = [&texts, &control, &report, &partial](ui::ProgressWindow&) {
      // Returning false lets the run go on, so every answer but the first button, Yes, keeps it
      // alive.
      if (ui::MESSAGE(texts.CancelAreYouSureText, texts.CancelAreYouSureTitle, ui::Icon::Question, texts.ButtonYesNo, 2) != 1)
        return false;
      control.rowsPerSlice = 1;
      // Keeping a part makes sense only for a preview that already has a page; otherwise the run
      // is cancelled without a second question.
      if (!control.preview || report.pages().empty()) return true;
      switch (ui::MESSAGE(texts.CancelPrvwPartialText, texts.CancelPrvwPartialTitle, ui::Icon::Question,
                          texts.ButtonYesNoIgnore, 2)) {
        case 1:
          partial = true;
          return true;
        case 2:
          return true;
        default:  // "&Ignore", or the box closed: the run goes on
          return false;
      }
    };
  }
  bool failed = false;
  const bool done = window.run([&](ui::ProgressWindow& w) {
    const bool more = slice(w);
    // Stops at the first page that could not be written.
    if (report.writeError()) failed = true;
    // A write error ends the run the same way as the last slice does, so `failed` is needed to
    // tell the two apart and is tested before `done` below.
    return more && !failed;
  });
  if (own) window.onCancel = {};  // it refers to this frame
  // lastError is consulted only after a run that reached its end; a cancelled run goes on to the
  // cancel outcomes.
  if (failed || (done && report.lastError())) {
    reportWriteFailed(report);
    return RunOutcome::Failed;
  }
  if (done) return RunOutcome::Completed;
  control.escaped = window.cancelKey() == ui::Key::Esc;
  return partial ? RunOutcome::PartialPreview : RunOutcome::Cancelled;
}

RunOutcome runReport(Report& report, ui::ProgressWindow& window, const std::function<bool(ui::ProgressWindow&)>& slice) {
  // The control lives only for this call, so callers that need `escaped` afterwards must use the
  // longer overload.
  RunControl control;
  return runReport(report, window, control, slice);
}

bool nothingToPrint(const Report& report) {
  if (!report.pages().empty()) return false;
  showNothingToPrint(false);
  return true;
}

std::string nothingToPrintText(std::int64_t records) {
  if (records <= 0) return "The primary file has no records!";
  if (records == 1) return "Your Limits have excluded the one record!";
  if (records == 2) return "Your Limits have excluded both records!";
  return "Your Limits have excluded all " + std::to_string(records) + " records!";
}

void showNothingToPrintCounted(std::int64_t records, std::string_view icon) {
  DisplayStrings t = displayStrings();
  t.NothingToPrvwTitle = kNothingToPrintTitle;
  t.NothingToPrvwText = nothingToPrintText(records);
  // The counted wording is stored in the shared strings, so a later showNothingToPrint(true) reads
  // this title and text as well.
  setDisplayStrings(t);
  ui::MESSAGE(t.NothingToPrvwText, t.NothingToPrvwTitle, icon, t.ButtonOk);
}

void showNothingToPrint(bool preview, std::string_view icon) {
  const DisplayStrings t = displayStrings();
  ui::MESSAGE(preview ? t.NothingToPrvwText : t.NothingToPrntText, preview ? t.NothingToPrvwTitle : t.NothingToPrntTitle,
              icon, t.ButtonOk);
}

}  // namespace report
