#include "report/ReportProgress.h"

#include <algorithm>

namespace report {

const char* const kCancelledTitle = "Report Cancelled";
const char* const kCancelledText = "The report was cancelled; nothing was printed.";

RunOutcome runReport(Report& report, ProgressDisplay& display, const std::string& title, const std::function<bool()>& slice,
                     const std::function<int()>& percent) {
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
        display.update(p, std::to_string(p) + "% Completed");
        shown = p;
      }
    }
  }
  display.close();
  return RunOutcome::Completed;
}

}  // namespace report
