// PRINTJCDETAILBUILD and PRINTJCDETAILBUILDVIEWS: the sorting pass under
// its progress window "Sorting Records", then the listing the format's letter
// asks for. Both entries run the one pass, so they file the same lines and
// print the same listing.
#include <chrono>
#include <functional>

#include "data/Globals.h"
#include "frame/CallByName.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/ReadFailure.h"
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

namespace {

// The window "Sorting Records" over `slice` (one slice of work, false when
// done). Cancel asks twice: Yes, then No to printing anyway stops the run;
// Yes to printing anyway calls `printAnyway` and the work goes on.
bool UnderSortWindow(const std::function<bool()>& slice, const std::function<void()>& printAnyway,
                     const std::function<const SortProgress&()>& progress) {
  ui::ProgressWindow pw("Sorting Records", 0, "reports/detail/tlyjcdet::P193$PROGRESSWINDOW");
  bool stopped = false;
  pw.onCancel = [&](ui::ProgressWindow&) {
    if (ui::MESSAGE("Are you sure you want to cancel this report", "Confirmation", ui::Icon::Question,
                    ui::Button::Yes + ui::Button::No, ui::Button::No) != ui::Button::Yes)
      return false;
    if (ui::MESSAGE("Sorting process is not complete.  Would you like to print anyway?", "Unfinished",
                    ui::Icon::Question, ui::Button::Yes + ui::Button::No, ui::Button::No) != ui::Button::Yes) {
      stopped = true;
      return true;
    }
    printAnyway();
    return false;
  };
  pw.run([&](ui::ProgressWindow& w) {
    const auto begin = std::chrono::steady_clock::now();
    bool more = true;
    while (more && std::chrono::steady_clock::now() - begin < kSlice) more = slice();
    showSortProgress(w, progress());
    return more;
  });
  return !stopped;
}

}  // namespace

bool RunSortingPass(DetailPass& pass, std::uint32_t formatId) {
  bool started = false, inJob = false;
  return UnderSortWindow(
      [&] {
        if (!started) {
          started = true;
          pass.start(formatId, rt::TODAY());
          return true;
        }
        if (!inJob) {
          if (!pass.nextJob()) return false;
          inJob = true;
        }
        if (!pass.nextCode()) inJob = false;
        return true;
      },
      [&] { pass.skipRestOfJob(); }, [&]() -> const SortProgress& { return pass.progress(); });
}

namespace {

// The sorting pass over the format whose id stands in REPORTFILTER, the
// signed-on user's manager restriction as `forcedManager` gives it, then the
// listing the format's letter asks for.
void BuildAndList(std::uint32_t (*forcedManager)()) {
  // Held from the start: a run on another thread sets the same values.
  DetailRunHold hold;
  // What the pass's reads meet is the listing's: it stops with it.
  tlyjc::ReadWatchForReport reads;
  PDFFILENAME = PDFPATH.clip() + kDetailPdfName;
  EMAILME = 0;
  tlyjc::PdfRequested = 0;
  DetailQueues& q = TheDetailQueues();
  q.clearResults();
  const std::uint32_t formatId = static_cast<std::uint32_t>(rt::Value(REPORTFILTER.clip()).toInt());
  DetailPass pass(q);
  pass.setAside = true;
  pass.forcedManager = forcedManager();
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

std::uint32_t SilentForcedManager() { return tlyjc::ForcedManagerOfUser(); }

}  // namespace
}  // namespace tlyjc::detail

extern "C" void PRINTJCDETAILBUILD() { tlyjc::detail::BuildAndList(tlyjc::ApplyForcedManager); }

// The entry the suite's programs start in place of PRINTJCDETAILBUILD: the
// same pass and listing, the manager restriction applied without its
// message window.
extern "C" void PRINTJCDETAILBUILDVIEWS() { tlyjc::detail::BuildAndList(tlyjc::detail::SilentForcedManager); }
