// "Reset Prior Year Figures": every job's prior-year cost, billings and
// profit from the ledger up to the last period of the prior fiscal year.
#include <cstdint>

#include "data/Globals.h"
#include "data/tables/GLFISCAL.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/bonding/JobParameters.h"
#include "reports/bonding/PriorYear.h"
#include "db/ReadFailure.h"
#include "rt/Errors.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::bonding {

namespace {

// Asks for the last period to include, then runs SumPriorYears and WritePriorYears one after the
// other. Response turns to completed just when both succeed; after a failure the window stays open
// for another try.
class ResetWindow : public AuxWindow {
 public:
  ResetWindow() : AuxWindow("reports/bonding/tlyjcbnd::P137$WINDOW", "ResetPriorYear") { Frame.help = false; }

  int Init() override {
    GLOBALRESPONSE = 0;
    Response = RequestCancelled;
    // Worked out before the window is bound to it, so the field opens with the proposal already in
    // place.
    finalFiscal_ = DefaultPriorYearPeriod();
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CANCEL");
    F10Control = feq("?PROCEED");
    window->bind("FINALFISCAL", finalFiscal_);
    Open();
    window->display();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?CALLLOOKUP")) {
      window->update();
      lookup();
    } else if (f == feq("?FINALFISCAL") && !InAcceptAll()) {
      window->update(f);
      // An unknown period opens the browse, and cancelling that returns the user to the field.
      // Zero passes here, and is stopped in proceed.
      if (finalFiscal_ != 0 && !periodExists(finalFiscal_) && !lookup()) {
        window->select(f);
        return classlib::Level::Notify;
      }
    } else if (f == feq("?PROCEED")) {
      window->update();
      proceed();
    } else if (f == feq("?CANCEL")) {
      Response = RequestCancelled;
      window->post(ui::Event::CloseWindow);
    } else {
      return AuxWindow::TakeAccepted();
    }
    return classlib::Level::Benign;
  }

  int Kill() override {
    const int rv = AuxWindow::Kill();
    GLOBALRESPONSE = static_cast<std::uint8_t>(Response);
    return rv;
  }

 private:
  static bool periodExists(std::uint16_t period) {
    // The GLFISCAL buffer is put back after the check, so looking a period up leaves no trace in
    // it.
    const GLFISCAL_Record kept = GLF;
    db::TableScope tables{GLFISCAL};
    db::CLEAR(GLFISCAL);
    GLF.FiscalPeriod = period;
    db::GET(GLFISCAL, GLF_KEYFISCALPERIODDOWN);
    const bool found = rt::ERRORCODE() == 0;
    GLF = kept;
    return found;
  }

  // The period browse on the period typed; false when cancelled.
  bool lookup() {
    // The buffer carries the typed period to the browse and brings the chosen one back; a cancel
    // leaves finalFiscal_ untouched.
    db::CLEAR(GLFISCAL);
    GLF.FiscalPeriod = finalFiscal_;
    GLOBALREQUEST = SelectRecord;
    const bool chosen = CallProcedure("BROWSEGLFISCAL") == RequestCompleted;
    if (chosen) finalFiscal_ = GLF.FiscalPeriod;
    window->display();
    return chosen;
  }

  void proceed() {
    if (finalFiscal_ == 0) {
      window->select(feq("?FINALFISCAL"));
      return;
    }
    const int bar = feq("?PERCENTCOMPLETE"), message = feq("?DATAMESSAGE");
    window->unhide(bar);
    window->unhide(message);
    window->setProgress(bar, 0);
    window->display();
    const db::ReadMark reads = db::readMark();
    const auto sums = SumPriorYears(finalFiscal_);
    window->hide(message);
    if (!sums) {
      // Sums of part of the ledger are no job's prior years.
      budgets::TellNothingChanged(budgets::ReadingFailure("GLTrans"), reads);
      window->hide(bar);
      return;
    }
    // No percentage equals -1, so the first call always draws. After that the bar is set just when
    // the whole percentage changes: with 2000 jobs, jobs 1 to 19 show 0 and job 20 shows 1.
    int shown = -1;
    const bool ok = WritePriorYears(*sums, [&](std::int64_t done, std::int64_t total) {
      // Multiplying before dividing keeps the fraction: 50 of 2000 gives 2, where dividing first
      // would give 0.
      const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
      if (percent == shown) return;
      shown = percent;
      window->setProgress(bar, percent);
    });
    // WritePriorYears has already told the user why, so nothing more is said here.
    if (!ok) {
      window->hide(bar);
      return;
    }
    ui::MESSAGE("Process Completed Successfully.");
    Response = RequestCompleted;
    window->post(ui::Event::CloseWindow);
  }

  std::uint16_t finalFiscal_ = 0;
};

}  // namespace

void ResetPriorYear() {
  ResetWindow w;
  w.Run();
}

}  // namespace tlyjc::bonding
