// The entry to scheduling: the jobs, filtered by three check boxes kept in
// the suite's settings file, each opening its scheduling window.
#include <string>

#include "classlib/BROWSECLASS.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "frame/BrowseListHelpers.h"
#include "frame/WindowFrame.h"
#include "rt/Errors.h"
#include "rt/IniFile.h"
#include "rt/Strings.h"
#include "schedule/ScheduleProcedures.h"
#include "ui/Events.h"

namespace tlyjc {

namespace {

constexpr const char* kSection = "Zentrova Tallyra";
// The key holds one digit per check box, in the order active, inactive, closed.
constexpr const char* kKey = "CPS Jobs";

std::string SettingsFile() { return INIPATH.clip() + "\\Tallyra.ini"; }

class JobList : public classlib::BROWSECLASS {
 public:
  // Works from the JCH buffer, not from the row, so the buffer has to hold this row's job. Closed
  // is tested before Active: a job that is both closed and inactive takes the closed colours. Open
  // active jobs leave early and keep the list's own colours.
  void SetQueueRecord(Row& row) override {
    ui::CellStyle s;
    if (JCH.Closed == 1) {
      s.fg = 255;
      s.selFg = 13158655;
    } else if (JCH.Active == 0) {
      s.fg = 32768;
      s.selFg = 65280;
    } else {
      return;
    }
    for (auto& st : row.styles) {
      st.fg = s.fg;
      st.selFg = s.selFg;
    }
  }
};

class JobSelection : public classlib::WINDOWMANAGER {
 public:
  JobSelection() : WINDOWMANAGER("P80$BROWSECPSJOB", "BrowseCPSJob") { UseLibraryObjects(*this); }

  int Init() override {
    const int rv = WINDOWMANAGER::Init();
    // A failed base Init ends here, before a control is bound or the browse is set up.
    if (rv != classlib::Level::Benign) return rv;
    const std::string saved = rt::IniFile(SettingsFile()).get(kSection, kKey, "");
    // With nothing saved all three boxes start ticked. Otherwise only a '1' ticks a box: "101"
    // leaves out inactive jobs, and a text too short for a position leaves that box off.
    auto digit = [&](std::size_t i) -> std::uint8_t {
      return saved.empty() ? 1 : (i < saved.size() && saved[i] == '1' ? 1 : 0);
    };
    showActive_ = digit(0);
    showInactive_ = digit(1);
    showClosed_ = digit(2);
    window->bind("ShowActive", showActive_);
    window->bind("ShowInactive", showInactive_);
    window->bind("ShowClosed", showClosed_);
    window->bind("JobLocator", locator_);
    CancelControl = feq("?CLOSE");
    brw_.Init(*this, "?BROWSE:1", JCHEADER);
    brw_.AddSortOrder(JCH_KEYJOBID);
    brw_.AddLocator("?JOBLOCATOR");
    brw_.UpdateProcedure = [this] { openSchedule(); };
    // The filter reads the same three members the check boxes are bound to, so a click needs no
    // copying before the list is reset.
    brw_.BindLocal("ShowActive", showActive_);
    brw_.BindLocal("ShowInactive", showInactive_);
    brw_.BindLocal("ShowClosed", showClosed_);
    // The three conditions exclude one another. A closed job goes by ShowClosed alone, whatever
    // its Active says, which matches the order of tests in SetQueueRecord.
    brw_.SetFilter(
        "((ShowActive=1 AND JCH:Active=1 AND JCH:Closed=0) OR (ShowInactive=1 AND JCH:Active=0 AND JCH:Closed=0) OR "
        "(ShowClosed=1 AND JCH:Closed=1))");
    Open();
    if (STARTX || STARTY || OPENMAX == 1)
      window->setRect({STARTX, STARTY, window->at.w, OPENMAX == 1 && MAXHEIGHT > 0 ? MAXHEIGHT : window->at.h});
    WindowFrameSetup frame;
    frame.helpTopic = "html/JC_Critical_Path.htm";
    frame.autoEntrySection = "BrowseCPSJob";
    frame.autoEntryControls = {"?JobLocator"};
    frame.defaultButton = CancelControl;
    frame_.Init(*this, frame);
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    setup.keyboardNavigation = true;
    helpers_.Init(*this, setup);
    return rv;
  }

  int TakeEvent() override {
    // An event taken by the frame goes no further; one taken by the list helpers does not reach
    // the window manager.
    if (frame_.TakeEvent() || helpers_.TakeEvent()) return classlib::Level::Benign;
    return WINDOWMANAGER::TakeEvent();
  }

  int Kill() override {
    frame_.Kill();
    helpers_.Kill();
    return WINDOWMANAGER::Kill();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?SHOWACTIVE") || f == feq("?SHOWINACTIVE") || f == feq("?SHOWCLOSED")) {
      // The selected job may drop out of the list under the new filter, so the Change button is
      // worked out again after the reset.
      brw_.ResetSort(true);
      updateChange();
      return classlib::Level::Benign;
    }
    if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
      return classlib::Level::Benign;
    }
    if (f == feq("?CLOSE")) {
      // Closing a list opened to pick a job counts as picking none.
      Response = Request == SelectRecord ? RequestCancelled : RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeNewSelection() override {
    updateChange();
    return WINDOWMANAGER::TakeNewSelection();
  }

  int TakeWindowEvent() override {
    if (window->event() == ui::Event::OpenWindow) updateChange();
    if (window->event() == ui::Event::CloseWindow) {
      // Written in the order Init reads: active and closed ticked without inactive gives "101".
      const std::string digits = std::string(1, static_cast<char>('0' + (showActive_ ? 1 : 0))) +
                                 static_cast<char>('0' + (showInactive_ ? 1 : 0)) +
                                 static_cast<char>('0' + (showClosed_ ? 1 : 0));
      rt::IniFile(SettingsFile()).put(kSection, kKey, digits);
      // A response already set by the Close button stands.
      if (!Response) Response = RequestCompleted;
    }
    return WINDOWMANAGER::TakeWindowEvent();
  }

 private:
  // Rows count from 1; a selection below that means no row, and callers get null.
  const classlib::BROWSECLASS::Row* current() const {
    const int n = brw_.Selected();
    return n >= 1 ? brw_.RowAt(n) : nullptr;
  }
  void updateChange() {
    bool closed = false;
    if (current()) {
      // The row is selected first so that JCH.Closed below belongs to it and not to the job last
      // read.
      brw_.SelectRow(brw_.Selected());
      closed = JCH.Closed == 1;
    }
    window->disable(feq("?CHANGE"), !current() || closed || Request == ViewRecord);
  }
  // The browse's Change: the row is in the buffer, the request in GLOBALREQUEST.
  void openSchedule() {
    // Set before the checks, so each early return reports a cancelled request. The view and closed
    // checks repeat those of updateChange and hold for calls that do not come through the button.
    GLOBALRESPONSE = RequestCancelled;
    if (Request == ViewRecord || JCH.Closed == 1) return;
    // The id is kept in JOBFIELD because CLEAR wipes it from the buffer. The job is then read
    // afresh by key, and if that fails the scheduling window is not opened.
    JOBFIELD = JCH.JobID.clip();
    db::CLEAR(JCH);
    JCH.JobID = JOBFIELD.clip();
    db::GET(JCHEADER, JCH_KEYJOBID);
    if (rt::ERRORCODE()) return;
    GLOBALREQUEST = ChangeRecord;
    UPDATECRITICALPATH();
  }

  JobList brw_;
  BrowseListHelpers helpers_;
  WindowFrame frame_;
  std::uint8_t showActive_ = 1, showInactive_ = 1, showClosed_ = 1;
  rt::FString<20> locator_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void BROWSECPSJOB() {
  tlyjc::JobSelection w;
  w.Run();
}
