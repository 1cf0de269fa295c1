/*
 * Lists one report's saved formats and carries out what the user asks of the highlighted one:
 * change, delete, duplicate, keep as a favourite or print. Init must open the format table before
 * the browse is set up on it, and the window frame and list helpers come after the window opens.
 * Events pass through the frame, then the helpers, then this class, and last the window manager.
 * The record buffers and globals such as REPORTFILTER and GLO.PRINTPREVIEW carry the format and
 * the way of printing to the launcher.
 */
#include "reports/common/FormatBrowse.h"

#include "classlib/ListHelpers.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/MEMLIMIT.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "reports/common/SavedFormat.h"
#include "rt/Errors.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

FormatBrowse::FormatBrowse(const FormatBrowseSettings& settings)
    : WINDOWMANAGER(settings.window, settings.help), settings_(settings), table_(*settings.table) {
  UseLibraryObjects(*this);
}

int FormatBrowse::Init() {
  int rv = WINDOWMANAGER::Init();
  if (rv != classlib::Level::Benign) return rv;
  CancelControl = feq("?CLOSE");
  formats_.open(table_.file());
  window->bind("LOC:Locator", locator_);
  brw_.Init(*this, "?BROWSE:1", table_.file());
  brw_.AddSortOrder(table_.byReport);
  brw_.AddRange(std::string(table_.prefix) + ":Report", rt::Value(std::string(settings_.report)));
  brw_.AddLocator("?LOC:LOCATOR");
  brw_.BindLocal("LOC:MemLimit", memLimit_);
  brw_.InsertControl = feq("?INSERT");
  brw_.ChangeControl = feq("?CHANGE");
  // greyed with Change while no format is highlighted; pressed, the lock is
  // tested first (TakeEvent)
  brw_.DeleteControl = feq("?DELETE");
  const std::string form = settings_.form;
  brw_.UpdateProcedure = [form] { CallProcedure(form); };
  prepare();
  if (GLOBALREPORTLIMIT != 0) {
    // One favourite: it may be changed, copied and printed, nothing more.
    memLimit_ = GLOBALREPORTLIMIT;
    // Cleared once it is taken, so the next browse to open is not held to this favourite as well.
    GLOBALREPORTLIMIT = 0;
    for (const char* c : {"?INSERT", "?DELETE", "?MEMORIZE"}) window->hide(feq(c));
    brw_.InsertControl = 0;
    brw_.DeleteControl = 0;
    brw_.SetFilter("(" + std::string(table_.prefix) + ":LimitID=LOC:MemLimit)");
  }
  Open();
  WindowFrameSetup fs;
  fs.spellProcedure = settings_.spellProcedure;
  fs.help = settings_.helpTopic != nullptr;
  if (fs.help) fs.helpTopic = settings_.helpTopic;
  fs.defaultButton = CancelControl;
  fs.followLists = true;
  frame_.Init(*this, fs);
  classlib::ListHelperSetup setup;
  setup.browse = &brw_;
  helpers_ = classlib::MakeListHelpers(*this, setup);
  return rv;
}

// Delete is caught here, ahead of the window manager, so that the lock is tested before the browse
// can act on the button. The test for a nonzero control number keeps an event of field 0 from
// matching.
int FormatBrowse::TakeEvent() {
  if (frame_.TakeEvent()) return classlib::Level::Benign;
  if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
  if (window->event() == ui::Event::Accepted && window->field() == feq("?DELETE") && feq("?DELETE")) {
    deleteFormat();
    return classlib::Level::Benign;
  }
  if (window->event() == ui::Event::AlertKey && window->field() == feq("?PRINT") &&
      window->keyCode() == ui::Key::MouseRight) {
    switch (ui::POPUP("[~preview.ico]&Preview the Report to Screen|[~print.ico]Print Report Directly to Default "
                      "Printer|[~cross.ico]Cancel")) {
      case 1: print(); break;
      case 2:
        // Holds for this one print: print() puts the flag back to 1.
        GLO.PRINTPREVIEW = 0;
        print();
        break;
      default: break;
    }
    return classlib::Level::Benign;
  }
  return WINDOWMANAGER::TakeEvent();
}

int FormatBrowse::TakeAccepted() {
  const int f = window->field();
  if (f == feq("?DUPLICATE")) duplicate();
  else if (f == feq("?MEMORIZE")) memorize();
  else if (f == feq("?PRINT")) print();
  else if (settings_.helpTopic && f == feq("?HELP")) frame_.Help().ShowTopic();
  else return WINDOWMANAGER::TakeAccepted();
  return classlib::Level::Benign;
}

int FormatBrowse::Kill() {
  frame_.Kill();
  if (helpers_) helpers_->Kill();
  helpers_.reset();
  formats_.close();
  return WINDOWMANAGER::Kill();
}

void FormatBrowse::deleteFormat() {
  if (!highlighted()) return;
  const std::string owner = FormatLockOwner(table_);
  if (!owner.empty()) {
    ui::MESSAGE("This report is locked and can only be modified or deleted by user " + owner + ".",
                "Report Cannot Be Deleted", settings_.noticeIcon);
    return;
  }
  brw_.Ask(DeleteRecord);
}

// The copy's new id comes back in `id`; its row is then read by that id and the list reset from
// the buffer, so the list stands on the copy and not on the original.
void FormatBrowse::duplicate() {
  if (!highlighted()) return;
  std::uint32_t id = 0;
  if (DuplicateFormat(table_.limitId(), id, settings_.copyListRows, table_)) {
    db::CLEAR(table_.file());
    table_.set("LimitID", std::int64_t{id});
    db::GET(table_.file(), table_.byId);
    brw_.ResetFromBuffer();
  }
}

void FormatBrowse::memorize() {
  if (!highlighted()) return;
  window->update();
  const std::uint32_t limitId = table_.limitId();
  const std::string title = table_.get("ReportTitle").toText();
  db::TableScope tables{MEMLIMIT};
  db::SET(MEMLIMIT);
  bool found = false;
  // Reads the favourites from first to last until one matches. The table's tag is compared as well
  // as the number, because formats in different tables can have the same number; user ids match in
  // either case.
  for (;;) {
    db::NEXT(MEMLIMIT);
    if (rt::ERRORCODE()) break;
    if (ML.LimitID == limitId && table_.tags(ML.LimitFile.str()) &&
        rt::UPPER(ML.UserID.clip()) == rt::UPPER(USERID.clip())) {
      found = true;
      break;
    }
  }
  if (found) {
    if (GLO.AUDIBLEBEEPS) ui::BEEP();
    ui::MESSAGE("This report has already been added to |your Favorite Report list.", "Report Already Added",
                ui::Icon::Information);
  } else {
    // The scan leaves the last row it read in the buffer, and its values must not slip into the
    // new favourite.
    db::CLEAR(MEMLIMIT);
    ML.LimitID = limitId;
    ML.UserID = USERID.clip();
    ML.LimitFile = table_.tag;
    ML.ReportName = settings_.favouriteName;
    ML.ReportTitle = title;
    db::ADD(MEMLIMIT);
    // The confirmation follows a stored favourite only.
    if (rt::ERRORCODE() == 0)
      ui::MESSAGE("This report has now been added to your Favorite Report list", "Report Added");
    else
      favouriteNotAdded();
  }
}

void FormatBrowse::favouriteNotAdded() {
  if (settings_.favouriteFailure) {
    ui::MESSAGE(rt::errorSummary() + " " + settings_.favouriteFailure, "", ui::Icon::Exclamation);
    return;
  }
  ui::MESSAGE("The favourite could not be added: " + rt::errorSummary(), "Report Added", ui::Icon::Exclamation);
}

// Works on a copy of the highlighted row, because clearing JCLIMITS for the full read empties the
// buffer. Without an id nothing is printed, as the launcher finds the format by the number in
// REPORTFILTER: id 42 is passed as "42".
void FormatBrowse::printFormat() {
  JCLIMITS_Record f = JCL;
  if (!GiveFormatAnId(f)) return;
  // The list holds a few of the row's fields; the launcher reads the rest.
  db::CLEAR(JCLIMITS);
  JCL.LimitID = f.LimitID;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  // If the full read fails, the launcher still gets the fields the list held.
  if (rt::ERRORCODE()) JCL = f;
  REPORTFILTER = std::to_string(f.LimitID);
  // A `launch` function takes precedence over a named launcher.
  if (settings_.launch) settings_.launch();
  else if (settings_.launcher) CallProcedure(settings_.launcher);
}

void FormatBrowse::print() {
  if (!highlighted()) {
    ui::MESSAGE("This report cannot be printed without first creating |a 'Report Format' with the desired report "
                "limits.|Press the Insert button to create a report format.",
                "No Report Format Selected", settings_.noticeIcon);
    // The right click may have asked for the printer just before; left at 0, that choice would
    // carry over to the next print.
    GLO.PRINTPREVIEW = 1;
    return;
  }
  printFormat();
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
  brw_.ResetSort(true);
}

}  // namespace tlyjc
