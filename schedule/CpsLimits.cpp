// Saved critical path report formats: the browse of the "Critical Path"
// formats and the form that edits one.
#include <optional>
#include <string>

#include "classlib/BROWSECLASS.h"
#include "classlib/CALENDARCLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "kits/WindowKit.h"
#include "siblings/MiscProcedures.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/MEMLIMIT.h"
#include "data/tables/USERFILE.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/BrowseListHelpers.h"
#include "frame/WindowFrame.h"
#include "frame/CallByName.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "schedule/ScheduleProcedures.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

namespace {

namespace Level = classlib::Level;

// Used twice: SetDefaults stores it in JCL.Report, and LimitsBrowse limits its list to rows with
// exactly this value. Changing the text would drop the formats already saved from the browse.
constexpr const char* kKind = "Critical Path";
constexpr const char* kHelpTopic = "html/JC_Critical_Path.htm#jc_cp_print_reports_button";

// None when the user row cannot be read (told).
std::optional<bool> UserExists(std::string_view id) {
  // A GET that fails may mean a missing user or an unreadable file, and the error code test treats
  // both as not found. The read scope separates them: only a whole read lets `found` count as an
  // answer.
  const db::ReadScope reads;
  bool found = false;
  {
    const db::ManagerScope files{Access_USERFILE};
    db::CLEAR(USERFILE);
    USR.UserID = std::string(id);
    db::GET(USERFILE, USR_KEYUSERID);
    found = rt::ERRORCODE() == 0;
  }
  if (!reads.tellUnlessWhole(*Access_USERFILE.Errors())) return std::nullopt;
  return found;
}

// The format in the buffer is locked by its owner against the signed-on user;
// with `ownerMustExist`, only while the owner is a user. None when the owner
// cannot be read (told): the owner may be there.
std::optional<bool> LockedByOther(bool ownerMustExist) {
  const std::string owner = JCL.UserID.clip();
  // Not locked when the flag is off, when no owner is named, or when the owner is the signed-on
  // user in any letter case: with Locked = 1, owner "ANN" and user "ann" the result is false.
  if (JCL.Locked != 1 || owner.empty() || rt::sameTextNoCase(owner, USERID.clip())) return false;
  if (!ownerMustExist) return true;
  // The only path that can return none. Callers that pass false have left one line earlier, which
  // is why they dereference the result without testing it.
  return UserExists(owner);
}

void ShowLocked(const char* title) {
  ui::MESSAGE("This report is locked and can only be modified or deleted by user " + JCL.UserID.clip() + ".", title,
              ui::Icon::Exclamation);
}

// Serves both a new record and the Load Defaults button. It makes the signed-on user the owner and
// leaves LimitID and ReportTitle alone, so a caller that clears the buffer has to keep those two
// itself.
void SetDefaults() {
  JCL.UserID = USERID.clip();
  JCL.Report = kKind;
  JCL.ModifyDate = rt::TODAY();
  JCL.AnalysisType = "N";
  JCL.PaginateJobs = 11;
  JCL.Orientation = "L";
}

// Hands the format in the buffer to the report, then puts preview back on.
void PrintFormat() {
  // The report is called by name without arguments, so the id travels as text in this global; the
  // form's Save and Print reads it back from there afterwards.
  REPORTFILTER = std::to_string(JCL.LimitID);
  CallProcedure("PRINTNETWORKDIAGRAM");
  GLO.PRINTPREVIEW = 1;
}

// Edits the format held in the global JCL buffer. The lock is tested at three points: before a
// delete opens the form, when the controls are shown, and again before anything is written.
class LimitsForm : public classlib::WINDOWMANAGER {
 public:
  LimitsForm() : WINDOWMANAGER("P86$UPDATECPSLIMITS", "UpdateCPSLimits"), file_(Access_JCLIMITS) {
    UseLibraryObjects(*this);
    AddUpdateFile(&file_);
    PrimeAtOnce = true;
  }

  int Init() override {
    files_.open(Access_JCLIMITS);
    // Only a delete is stopped here; other requests open the form, with its limits disabled if
    // locked. A lock whose owner is no longer a user does not stop the delete at this point. An
    // owner that could not be read counts as locked, but brings no second message because
    // UserExists has already told the user.
    if (const std::optional<bool> locked = classlib::RequestGlobal() == DeleteRecord ? LockedByOther(true) : false;
        locked.value_or(true)) {
      classlib::RequestGlobal() = 0;
      if (locked) ShowLocked("Report Cannot Be Deleted");
      Response = RequestCancelled;
      return Level::Notify;
    }
    const int rv = WINDOWMANAGER::Init();
    if (rv != Level::Benign) return rv;
    window->setTitle(Request == InsertRecord   ? "Adding Limits"
                     : Request == ChangeRecord ? "Changing Limits"
                                               : "View Record");
    std::vector<std::string> users;
    {
      // Some of the users would pass for all of them.
      const db::ReadScope reads;
      const db::ManagerScope files{Access_USERFILE};
      db::SET(USERFILE);
      for (;;) {
        db::NEXT(USERFILE);
        if (rt::ERRORCODE()) break;
        users.push_back(USR.UserID.clip());
      }
      // After an incomplete read the list is emptied, so the owner control offers no names rather
      // than a part of them.
      if (!reads.tellUnlessWhole(*Access_USERFILE.Errors())) users.clear();
    }
    window->setItems(feq("?JCL:USERID"), users);
    // A format without an owner gets the signed-on user, in the buffer only; the row changes when
    // the form is saved.
    if (rt::clipView(JCL.UserID.view()).empty()) JCL.UserID = USERID.clip();
    Open();
    WindowFrameSetup frame;
    frame.helpTopic = kHelpTopic;
    frame.autoEntrySection = "UpdateCPSLimits";
    frame.autoEntryControls = {"?JCL:ReportTitle"};
    frame.caseRules = {{"?JCL:REPORTTITLE", "ReportTitle"}};
    frame.dateEntries = {{"?JCL:DATEFROM", "?CALENDAR"}};
    frame.keyboardNavigation = true;
    frame.clipboardPopup = true;
    frame.defaultButton = OkControl;
    frame_.Init(*this, frame);
    if (*LockedByOther(false)) window->disable(feq("?LIMITSGROUP"));
    window->display();
    return rv;
  }

  int Kill() override {
    frame_.Kill();
    const int rv = WINDOWMANAGER::Kill();
    files_.close();
    return rv;
  }

  void PrimeFields() override { SetDefaults(); }

  int TakeEvent() override {
    if (frame_.TakeEvent()) return Level::Benign;
    return WINDOWMANAGER::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
      return Level::Benign;
    }
    if (f == feq("?LOADDEFAULTS")) {
      if (ui::MESSAGE("Are you sure you want to replace the displayed|limits with default limits?",
                      "Confirm Loading Default Limits", ui::Icon::Question, "&Yes|&No") == 1) {
        // Title and id are kept across the CLEAR, since without the id the buffer would no longer
        // belong to its row. The remaining fields are emptied before SetDefaults fills its few,
        // and nothing is written to the file here.
        const rt::FString<40> title = JCL.ReportTitle;
        const std::uint32_t id = JCL.LimitID;
        db::CLEAR(JCL);
        JCL.ReportTitle = title;
        JCL.LimitID = id;
        SetDefaults();
        window->display();
      }
      return Level::Benign;
    }
    if (f == feq("?CALENDAR")) {
      // Brings typed but not yet stored entries into the buffer first; otherwise the display below
      // would put the old values back on screen. Cancelling the calendar leaves DateFrom as it
      // was.
      window->update();
      classlib::CALENDARCLASS cal;
      rt::Date d = JCL.DateFrom;
      if (cal.Ask(d, "Select a Date")) JCL.DateFrom = d;
      window->display();
      return Level::Benign;
    }
    if (f == feq("?SAVEANDPRINT")) {
      window->update();
      // Another user's locked format prints as it is stored.
      if (!*LockedByOther(false)) {
        // PUT rewrites the row last read, so the row must be fetched first, and that fetch
        // overwrites the buffer. The copy keeps the screen's values: they go back in before the
        // PUT, or are simply restored when the row is not found.
        JCLIMITS_Record shown = JCL;
        db::GET(JCLIMITS, JCL_KEYLIMITID);
        if (rt::ERRORCODE() == 0) {
          JCL = shown;
          db::PUT(JCLIMITS);
        } else {
          JCL = shown;
        }
      }
      PrintFormat();
      // The leading "0" lets an empty filter convert to 0 where stoul would throw; "57" becomes
      // "057" and still gives 57, as the conversion is decimal. The row is then read again by that
      // id for display.
      JCL.LimitID = static_cast<std::uint32_t>(std::stoul("0" + REPORTFILTER.clip()));
      db::GET(JCLIMITS, JCL_KEYLIMITID);
      window->display();
      return Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeCompleted() override {
    if (Request == ViewRecord) {
      Response = RequestCompleted;
      window->close();
      return Level::Benign;
    }
    // The screen is taken over first, so the lock test and the save both work on the values now
    // shown, including an owner or lock flag just changed.
    window->update();
    if (*LockedByOther(false)) {
      StopAcceptAll();
      ShowLocked("Report Cannot Be Changed");
      return Level::Notify;
    }
    JCL.ModifyDate = rt::TODAY();
    return WINDOWMANAGER::TakeCompleted();
  }

 private:
  // Declared first and so destroyed last, after the record manager and the frame.
  db::ManagerScope files_;
  classlib::FileManagerRecord file_;
  WindowFrame frame_;
};

// Lists the critical path formats, or just one when a favourite was requested. Printing and adding
// a favourite both act on the row that highlighted() selects.
class LimitsBrowse : public classlib::WINDOWMANAGER {
 public:
  LimitsBrowse() : WINDOWMANAGER("P85$BROWSECPSLIMITS", "BrowseCPSLimits") { UseLibraryObjects(*this); }

  int Init() override {
    const int rv = WINDOWMANAGER::Init();
    if (rv != Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    // The request is taken over and reset at once, so that the next browse opened shows the full
    // list again.
    favourite_ = static_cast<std::uint32_t>(GLOBALREPORTLIMIT);
    GLOBALREPORTLIMIT = 0;
    window->bind("LOC:Locator", locator_);
    files_.open(Relate_JCLIMITS);
    brw_.Init(*this, "?BROWSE:1", JCLIMITS);
    brw_.AddSortOrder(JCL_KEYREPORT);
    brw_.AddRange("JCL:Report", rt::Value(std::string(kKind)));
    brw_.AddLocator("?LOC:LOCATOR");
    brw_.UpdateProcedure = [] { UPDATECPSLIMITS(); };
    // Favourite mode narrows the list to one id and takes away adding, deleting and marking as
    // favourite. The browse's own control numbers are zeroed too, because hiding a button does not
    // untie the browse from it.
    if (favourite_) {
      brw_.BindLocal("FavouriteLimit", favourite_);
      brw_.SetFilter("JCL:LimitID = FavouriteLimit");
      for (const char* b : {"?INSERT", "?DELETE", "?FAVORITE"}) window->hide(feq(b));
      brw_.InsertControl = 0;
      brw_.DeleteControl = 0;
    }
    Open();
    window->alert(ui::Key::MouseRight, feq("?PRINT"));
    WindowFrameSetup frame;
    frame.helpTopic = kHelpTopic;
    frame.autoEntrySection = "BrowseCPSLimits";
    frame.autoEntryControls = {"?LOC:Locator"};
    frame.defaultButton = CancelControl;
    frame_.Init(*this, frame);
    classlib::ListHelperSetup lists;
    lists.browse = &brw_;
    helpers_.Init(*this, lists);
    return rv;
  }

  int Kill() override {
    frame_.Kill();
    helpers_.Kill();
    files_.close();
    return WINDOWMANAGER::Kill();
  }

  int TakeEvent() override {
    ui::Window& w = *window;
    if (w.event() == ui::Event::AlertKey && w.field() == feq("?PRINT") && w.keyCode() == ui::Key::MouseRight) {
      // The popup returns the position of the choice: 1 previews, 2 prints directly, and Cancel or
      // no choice falls to the default.
      switch (ui::POPUP("&Preview the Report to Screen|Print Report Directly to Default Printer|Cancel")) {
        case 1: print(); break;
        case 2:
          GLO.PRINTPREVIEW = 0;
          print();
          break;
        default: break;
      }
      return Level::Benign;
    }
    if (frame_.TakeEvent() || helpers_.TakeEvent()) return Level::Benign;
    return WINDOWMANAGER::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
      return Level::Benign;
    }
    if (f == feq("?PRINT")) {
      print();
      return Level::Benign;
    }
    if (f == feq("?FAVORITE")) {
      addFavourite();
      return Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

 private:
  // Must run before JCL is used: besides testing for a row, it selects the highlighted one again,
  // and print() and addFavourite() then work from the buffer.
  bool highlighted() {
    if (brw_.rowCount() < 1 || brw_.Selected() < 1) return false;
    brw_.SelectRow(brw_.Selected());
    return true;
  }

  void print() {
    if (!highlighted()) {
      ui::MESSAGE("This report cannot be printed without first creating |a 'Report Format' with the desired report "
                  "limits.|Press the Insert button to create a report format.",
                  "No Report Format Selected", ui::Icon::Exclamation);
      return;
    }
    if (JCL.LimitID == 0) {
      // A format without an id moves into a newly reserved row, so that the
      // id is never handed out again.
      const JCLIMITS_Record row = JCL;
      // The reserved id arrives in the buffer, so it is saved before the old row's values are
      // copied over it.
      if (Access_JCLIMITS.PrimeAutoInc() == 0) {
        const std::uint32_t id = JCL.LimitID;
        JCL = row;
        JCL.LimitID = id;
        // The old row, found under id 0, is deleted only after the new one is in, so a failed
        // insert does not lose the format. The GET replaces the buffer, hence the second restore
        // with the new id for the print that follows.
        if (Access_JCLIMITS.TryInsert() == 0) {
          JCL.LimitID = 0;
          db::GET(JCLIMITS, JCL_KEYLIMITID);
          if (rt::ERRORCODE() == 0) db::DELETE(JCLIMITS);
          JCL = row;
          JCL.LimitID = id;
        }
      }
    }
    PrintFormat();
    // Reloads the list, whose row may just have moved from id 0 to a new id.
    brw_.ResetSort(true);
  }

  void addFavourite() {
    if (!highlighted()) return;
    const std::string user = USERID.clip();
    const db::ReadScope reads;
    const db::ManagerScope files{Access_MEMLIMIT};
    db::SET(MEMLIMIT);
    for (;;) {
      db::NEXT(MEMLIMIT);
      if (rt::ERRORCODE()) break;
      // The file name is part of the match because an id alone does not tell which limits file a
      // favourite belongs to. A match returns without the whole-read test, since one hit is answer
      // enough.
      if (ML.LimitID == JCL.LimitID && rt::sameTextNoCase(ML.LimitFile.clip(), "JCLimits") &&
          rt::sameTextNoCase(ML.UserID.clip(), user)) {
        classlib::AudibleBeep();
        ui::MESSAGE("This report has already been added to |your Favorite Report list.", "Report Already Added",
                    ui::Icon::Information);
        return;
      }
    }
    // Favourites it could not all read may hold this one.
    if (!reads.tellUnlessWhole(*Access_MEMLIMIT.Errors())) return;
    Access_MEMLIMIT.PrimeRecord();
    ML.LimitID = JCL.LimitID;
    ML.UserID = user;
    ML.LimitFile = "JCLimits";
    ML.ReportName = "J/C Critical Path Scheduling";
    ML.ReportTitle = JCL.ReportTitle;
    if (Access_MEMLIMIT.TryInsert() != 0)
      ui::MESSAGE(rt::CLIP(rt::ERROR()) + " Inserting MemLimit");
    else
      ui::MESSAGE("This report has now been added to your Favorite Report list", "Report Added");
  }

  db::ManagerScope files_;
  classlib::BROWSECLASS brw_;
  WindowFrame frame_;
  BrowseListHelpers helpers_;
  rt::FString<20> locator_;
  // Zero means the full list; otherwise the filter in Init reads this member under the name
  // FavouriteLimit.
  std::uint32_t favourite_ = 0;
};

}  // namespace

void BrowseCPSLimits() {
  LimitsBrowse w;
  w.Run();
}

}  // namespace tlyjc

// Takes no arguments: the form finds its request in RequestGlobal and its row in the JCL buffer,
// so the caller sets both first. The browse reaches it through UpdateProcedure.
extern "C" void UPDATECPSLIMITS() {
  tlyjc::LimitsForm form;
  form.Run();
}
