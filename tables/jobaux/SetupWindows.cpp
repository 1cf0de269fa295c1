// Small set-up windows: the job number length, the entry type choice of the
// billing-phase list, and the customer id test.
#include <string>

#include "classlib/INICLASS.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/TableScope.h"
#include "db/ViewManager.h"
#include "frame/HandOver.h"
#include "rt/Errors.h"
#include "rt/DateTime.h"
#include "tables/jobaux/AuxWindow.h"
#include "tables/jobaux/SetupWindows.h"
#include "ui/Dialogs.h"

namespace tlyjc {

namespace {

// --- "Select Number of Digits for Job Number" ---------------------------------

class JobNumberLength : public AuxWindow {
 public:
  JobNumberLength() : AuxWindow("SETJOBNUMBERLENGTH$WINDOW", "SetJobNumberLength") { Ini = nullptr; }
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_SYSTEMS, Relate_JCHEADER});
    // The window edits this copy, so JOBIDLEN stays as it was until store() has written SYSTEMS.
    length_ = JOBIDLEN;
    window->bind("LOC:Length", length_);
    // Takes the last two digits of the year: 2031 gives "31", so the samples read 31001, 31002 and
    // CN31001.
    const std::string yy = std::to_string(rt::YEAR(rt::TODAY())).substr(2, 2);
    window->setText(feq("?SAMPLES5"), yy + "001 " + yy + "002 " + yy + "003 " + yy + "004 " + yy + "005");
    window->setText(feq("?SAMPLES7"), "CN" + yy + "001 CN" + yy + "002 EW" + yy + "003 EW" + yy + "004 CN" + yy + "005");
    // With jobs on file the length only shows: ids already given keep theirs.
    locked_ = db::RECORDS(JCHEADER) > 0;
    Open();
    if (locked_) {
      window->disable(feq("?LOC:LENGTH"));
      window->setText(feq("?LOCKEDTEXT"),
                      "Jobs have already been entered, so the number of digits of the Job ID can no longer be changed.");
      window->unhide(feq("?LOCKEDTEXT"));
    }
    return rv;
  }
  // OK checks the range, then the lock, then stores. A refused or failed step returns Notify
  // without closing the window, so the user can try again.
  int TakeAccepted() override {
    if (window->field() == OkControl) {
      // Brings the typed value into length_ before it is tested.
      window->update();
      if (length_ < 1 || length_ > 10) {
        ui::MESSAGE("The number of digits must be from 1 to 10.", "Invalid Entry", ui::Icon::Exclamation);
        window->select(feq("?LOC:LENGTH"));
        return classlib::Level::Notify;
      }
      // A second guard behind the disabled field: while jobs exist, a length that differs from
      // JOBIDLEN is refused.
      if (locked_ && length_ != JOBIDLEN) {
        ui::MESSAGE("Jobs have already been entered, so the number of digits of the Job ID can no longer be changed.",
                    "Job ID Length", ui::Icon::Exclamation);
        return classlib::Level::Notify;
      }
      // An unchanged length skips the write but still counts as an answer: the pending mark is
      // cleared and the request completed.
      if (length_ != JOBIDLEN && !store()) return classlib::Level::Notify;
      JobIdLengthPending.set(0);
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override { return classlib::Level::Benign; }

 private:
  // The company setting changes first; the running program follows only a
  // good write.
  bool store() {
    // SYSTEMS is read from its start, and the first row is the one that gets the new length.
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    if (rt::ERRORCODE()) {
      ui::MESSAGE(rt::ERROR() + " Getting Systems");
      return false;
    }
    // TakeAccepted has held the length to 1 to 10, so the cast to one byte loses nothing.
    SYS.JobIDLength = static_cast<std::uint8_t>(length_);
    if (Access_SYSTEMS.Update() != db::Level::Benign) return false;
    JOBIDLEN = static_cast<std::uint8_t>(length_);
    return true;
  }
  std::int32_t length_ = 0;
  bool locked_ = false;
};

// --- "Entry Type" ---------------------------------------------------------------

class EntryType : public AuxWindow {
 public:
  EntryType() : AuxWindow("SELECTENTRYTYPE$WINDOW", "SelectEntryType") { Ini = nullptr; }
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    F10Control = 0;
    // Set before the window opens, so closing it without a choice leaves 2.
    DrawEntryKind.set(2);
    Open();
    // Both buttons need the arrow keys alerted for TakeEvent to receive them as AlertKey events.
    for (const char* b : {"?BILLINGPHASE", "?CHANGEORDER"}) {
      window->alert(ui::Key::Up, feq(b));
      window->alert(ui::Key::Down, feq(b));
    }
    window->select(feq("?BILLINGPHASE"));
    return rv;
  }
  int TakeEvent() override {
    // Up and Down are treated alike: ?BILLINGPHASE hands over to ?CHANGEORDER, and any other
    // control to ?BILLINGPHASE.
    if (window->event() == ui::Event::AlertKey && (window->keyCode() == ui::Key::Up || window->keyCode() == ui::Key::Down)) {
      // The arrows move between the two buttons.
      window->select(window->field() == feq("?BILLINGPHASE") ? feq("?CHANGEORDER") : feq("?BILLINGPHASE"));
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeEvent();
  }
  // The choice is stored before the window closes, so a caller can read it once Run returns.
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?BILLINGPHASE") || f == feq("?CHANGEORDER")) {
      DrawEntryKind.set(f == feq("?BILLINGPHASE") ? 0 : 1);
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override { return classlib::Level::Benign; }
};

// --- "Caption": the customer id test ------------------------------------------

class CustomerIdTest : public AuxWindow {
 public:
  CustomerIdTest() : AuxWindow("SQLTESTPROCEDURE$WINDOW", "SQLTestProcedure") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    F10Control = 0;
    files_.open(Relate_ARCUST);
    // The position is always kept, whatever the preserve switch says.
    if (Ini) Ini->Fetch(ProcedureName, *window);
    Open();
    return rv;
  }
  int TakeAccepted() override {
    // OK walks ARCUST through a view with one message a row, ending at the first Next that is not
    // Benign. The window stays open afterwards.
    if (window->field() == OkControl) {
      db::VIEWMANAGER view;
      view.Init(ARCUST);
      if (view.Open() != db::Level::Fatal) {
        while (view.Next() == db::Level::Benign) ui::MESSAGE("ARC:CustomerID=" + std::to_string(ARC.CustomerID));
        view.Close();
      }
      return classlib::Level::Benign;
    }
    if (window->field() == feq("?BUTTON1")) return classlib::Level::Benign;
    return AuxWindow::TakeAccepted();
  }
  // The position is written before the base Kill runs, and skipped when there is no Ini or no
  // window.
  int Kill() override {
    if (Ini && window) Ini->Update(ProcedureName, *window);
    const int rv = AuxWindow::Kill();
    return rv;
  }

 private:
};

}  // namespace

}  // namespace tlyjc

// The window object ends with this call, so its results leave through globals such as JOBIDLEN and
// JobIdLengthPending.
extern "C" void SETJOBNUMBERLENGTH() {
  tlyjc::JobNumberLength w;
  w.Run();
}

extern "C" void SQLTESTPROCEDURE() {
  tlyjc::CustomerIdTest w;
  w.Run();
}

extern "C" void SelectEntryType() {
  tlyjc::EntryType w;
  w.Run();
}
