// PRINTJCDETAILBUILD: the sorting pass under its progress window "Sorting
// Records", then the listing the format's letter asks for.
#include <chrono>

#include "data/Globals.h"
#include "frame/CallByName.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/ReportRun.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailPass.h"
#include "rt/DateTime.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/ProgressWindow.h"

namespace tlyjc::detail {

namespace {

// A slice of budget lines lasts about this long, so Cancel is heard soon.
constexpr auto kSlice = std::chrono::milliseconds(250);

std::string padded(std::string s, std::size_t n) {
  if (s.size() < n) s.resize(n, ' ');
  return s;
}

void showSortProgress(ui::ProgressWindow& pw, const SortProgress& p) {
  ui::Window& w = pw.window();
  w.setText(w.feq("?SORT:JOB"), "Job: " + padded(p.job, 10));
  w.setText(w.feq("?SORT:CODE"), "Code: " + rt::CLIP(p.code));
  w.setText(w.feq("?SORT:RECORD"), "Rec: " + padded(std::to_string(p.recordId), 13));
  w.setText(w.feq("?SORT:PERIOD"), "FP: " + std::to_string(p.period));
  pw.setTotal(p.total);
  pw.setDone(std::min(p.count, p.total));
}

}  // namespace

bool RunSortingPass(DetailPass& pass, std::uint32_t formatId) {
  ui::ProgressWindow pw("Sorting Records", 0, "reports/detail/tlyjcdet::P193$PROGRESSWINDOW");
  bool started = false, inJob = false, stopped = false;
  pw.onCancel = [&](ui::ProgressWindow&) {
    if (ui::MESSAGE("Are you sure you want to cancel this report", "Confirmation", ui::Icon::Question,
                    ui::Button::Yes + ui::Button::No, ui::Button::No) != ui::Button::Yes)
      return false;
    if (ui::MESSAGE("Sorting process is not complete.  Would you like to print anyway?", "Unfinished",
                    ui::Icon::Question, ui::Button::Yes + ui::Button::No, ui::Button::No) != ui::Button::Yes) {
      stopped = true;
      return true;
    }
    pass.skipRestOfJob();
    return false;
  };
  pw.run([&](ui::ProgressWindow& w) {
    if (!started) {
      started = true;
      pass.start(formatId, rt::TODAY());
      showSortProgress(w, pass.progress());
      return true;
    }
    const auto begin = std::chrono::steady_clock::now();
    do {
      if (!inJob) {
        if (!pass.nextJob()) return false;
        inJob = true;
      }
      if (!pass.nextCode()) inJob = false;
    } while (std::chrono::steady_clock::now() - begin < kSlice);
    showSortProgress(w, pass.progress());
    return true;
  });
  return !stopped;
}

}  // namespace tlyjc::detail

extern "C" void PRINTJCDETAILBUILD() {
  using namespace tlyjc::detail;
  PDFFILENAME = PDFPATH.clip() + kDetailPdfName;
  EMAILME = 0;
  tlyjc::PdfRequested = 0;
  DetailRunHold hold;
  DetailQueues& q = TheDetailQueues();
  q.clearResults();
  const std::uint32_t formatId = static_cast<std::uint32_t>(rt::Value(REPORTFILTER.clip()).toInt());
  DetailPass pass(q);
  pass.forcedManager = tlyjc::ApplyForcedManager();
  DetailRunState& state = TheDetailRunState();
  state.forcedManager = pass.forcedManager;
  if (!RunSortingPass(pass, formatId)) {
    GLOBALRESPONSE = RequestCancelled;
    return;
  }
  pass.finish();
  state.format = pass.format();
  tlyjc::CallProcedure(HandsToEmployeeListing(pass.format()) ? "PRINTJCEMPLOYEE" : "PRINTJCDETAIL");
}
