/*
 * Runs the window that asks for a closing date and fiscal period, and defines the values and
 * queues the closing run shares. Init loads JobCloseDate and SELECTEDFISCALPERIOD into date_ and
 * period_, and the window edits those copies. store() writes both back after an accepted edit, a
 * calendar pick or a lookup, so the shared values can change before Proceed is pressed. Proceed
 * sets ClosingProceed to 1 and nothing here resets it, so a caller that relies on it must clear it
 * first.
 */
#include "classlib/CALENDARCLASS.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/TableScope.h"
#include "tables/jobaux/AuxWindow.h"
#include "tables/jobaux/Closing.h"

extern "C" void BROWSEGLFISCAL();

namespace tlyjc {

rt::Shared<rt::Date> JobCloseDate;
std::atomic<std::uint8_t> ClosingProceed{0};
rt::SharedQueue<OpenInvoiceRow> OpenInvoiceQueue;
rt::SharedQueue<RecentTransactionRow> RecentTransactionQueue;
std::atomic<std::int32_t> JobCloseFPLimit{0};

namespace {

class ClosingSettings : public AuxWindow {
 public:
  ClosingSettings() : AuxWindow("GETCLOSINGPERIOD$WINDOW", "GetClosingPeriod") { Ini = nullptr; }
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    F10Control = 0;
    files_.open(Relate_GLFISCAL);
    date_ = JobCloseDate.get();
    period_ = SELECTEDFISCALPERIOD;
    window->bind("JobCloseDate", date_);
    window->bind("SELECTEDFISCALPERIOD", period_);
    window->bind("GLF:Description", description_);
    showDescription();
    Open();
    AlertDateEntry(feq("?JOBCLOSEDATE"));
    window->alert(ui::Key::F2, feq("?SELECTEDFISCALPERIOD"));
    return rv;
  }
  int TakeEvent() override {
    if (TakeDateKey(feq("?JOBCLOSEDATE"), feq("?POPCALENDAR"), date_)) {
      store();
      return classlib::Level::Benign;
    }
    // F2 on the period is turned into a press of the lookup button, so key and button run the same
    // branch of TakeAccepted.
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2 &&
        window->field() == feq("?SELECTEDFISCALPERIOD")) {
      window->post(ui::Event::Accepted, feq("?CALLLOOKUP"));
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?POPCALENDAR")) {
      window->update();
      rt::Date d = date_;
      if (classlib::CALENDARCLASS().Ask(d, "Select a Date")) date_ = d;
      store();
      window->display();
    } else if (f == feq("?SELECTEDFISCALPERIOD")) {
      window->update(f);
      const bool found = showDescription();
      // Period 0 passes as no choice. Any other period that is not on file opens the lookup, and
      // cancelling that returns to the field before store() runs. The accept-all pass opens no
      // browse.
      if (!InAcceptAll() && period_ != 0 && !found) {
        if (!lookup()) {
          window->select(f);
          return classlib::Level::Notify;
        }
      }
      store();
      window->display();
    } else if (f == feq("?CALLLOOKUP")) {
      window->update();
      showDescription();
      lookup();
      store();
      window->display();
    } else if (f == feq("?PROCEED")) {
      window->update();
      store();
      ClosingProceed = 1;
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    } else if (f == feq("?JOBCLOSEDATE")) {
      window->update(f);
      store();
    }
    return AuxWindow::TakeAccepted();
  }
  // The base class's close handling is bypassed. Closing without Proceed does not undo what
  // store() has already written.
  int TakeCloseEvent() override { return classlib::Level::Benign; }

 private:
  void store() {
    JobCloseDate.set(date_);
    SELECTEDFISCALPERIOD = period_;
  }
  bool showDescription() {
    db::CLEAR(GLFISCAL);
    GLF.FiscalPeriod = static_cast<std::uint16_t>(period_);
    const bool found = Access_GLFISCAL.TryFetch(GLF_KEYFISCALPERIODDOWN) == db::Level::Benign;
    description_ = found ? GLF.Description.clip() : std::string();
    return found;
  }
  // The typed period is put in the GLF buffer before the browse opens, and the chosen row is read
  // from the same buffer afterwards. A cancelled browse leaves period_ and description_ unchanged.
  bool lookup() {
    db::CLEAR(GLFISCAL);
    GLF.FiscalPeriod = static_cast<std::uint16_t>(period_);
    GLOBALREQUEST = SelectRecord;
    BROWSEGLFISCAL();
    if (GLOBALRESPONSE != RequestCompleted) return false;
    period_ = GLF.FiscalPeriod;
    description_ = GLF.Description.clip();
    return true;
  }
  rt::Date date_ = 0;
  std::int32_t period_ = 0;
  rt::FString<20> description_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void GETCLOSINGPERIOD() {
  tlyjc::ClosingSettings w;
  w.Run();
}
