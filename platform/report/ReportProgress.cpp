#include "report/ReportProgress.h"

#include <algorithm>

#include "report/DisplayStrings.h"
#include "ui/Dialogs.h"
#include "ui/ProgressWindow.h"

namespace report {

const char* const kCancelledTitle = "Report Cancelled";
const char* const kCancelledText = "The report was cancelled; nothing was printed.";

RunOutcome runReport(Report& report, ProgressDisplay& display, const std::string& title, const std::function<bool()>& slice,
                     const std::function<int()>& percent) {
  const std::string pctText = displayStrings().ProgWinPctText;
  display.open(title);
  int shown = -1;
  bool more = true;
  while (more) {
    if (display.cancelRequested()) {
      report.close();
      report.discardPages();
      display.close();
      display.message(kCancelledTitle, kCancelledText);
      return RunOutcome::Cancelled;
    }
    more = slice();
    if (percent) {
      const int p = std::clamp(percent(), 0, 100);
      if (p != shown) {
        display.update(p, std::to_string(p) + pctText);
        shown = p;
      }
    }
  }
  display.close();
  return RunOutcome::Completed;
}

RunOutcome runReport(Report& report, ui::ProgressWindow& window, const std::function<bool(ui::ProgressWindow&)>& slice) {
  const DisplayStrings texts = displayStrings();
  window.setPercentText(texts.ProgWinPctText);
  if (!texts.ProgWinUsrText.empty()) window.setText(texts.ProgWinUsrText);
  if (!window.onCancel) {
    window.onCancel = [q = texts.CancelAreYouSureText, t = texts.CancelAreYouSureTitle,
                       b = texts.ButtonYesNo](ui::ProgressWindow&) {
      return ui::MESSAGE(q, t, ui::Icon::Question, b) == 1;
    };
  }
  if (window.run(slice)) return RunOutcome::Completed;
  report.close();
  report.discardPages();
  ui::MESSAGE(kCancelledText, kCancelledTitle, ui::Icon::Information);
  return RunOutcome::Cancelled;
}

bool nothingToPrint(const Report& report) {
  if (!report.pages().empty()) return false;
  const DisplayStrings t = displayStrings();
  ui::MESSAGE(t.NothingToPrntText, t.NothingToPrntTitle, ui::Icon::Information);
  return true;
}

}  // namespace report
