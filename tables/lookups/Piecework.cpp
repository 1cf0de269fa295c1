// Piecework rates of individual employees on the budget line in the JCCOST
// buffer: the browse of one line's rates and the form of one rate.
#include "classlib/BROWSECLASS.h"
#include "classlib/Constants.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/SendToWindow.h"
#include "tables/lookups/ColumnValues.h"
#include "tables/lookups/LookupFrame.h"
#include "tables/lookups/Lookups.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

namespace {

// The employee's full name; blank and false when there is no such employee,
// or when the employee could not be read (not known either).
bool employeeName(std::uint32_t id, std::string& name) {
  const auto read = db::readColumns(PRE_KEYEMPLOYEEID, {"FullName"}, {{"EmployeeID", rt::Value(static_cast<std::int64_t>(id))}});
  const db::ColumnRows& r = RowsOrNone(read);
  name = r.empty() ? std::string() : std::string(rt::clipView(r[0][0].toText()));
  return !r.empty();
}

// Each row the list loads costs one employee read, made in ValidateRecord. That method answers
// true even when the name was not found, so a rate whose employee is gone still shows, with a
// blank name.
class PieceBrowse : public classlib::BROWSECLASS {
 public:
  rt::FString<40> empName;
  bool ValidateRecord() override {
    std::string n;
    employeeName(JCPW.EmployeeID, n);
    empName = n;
    return true;
  }
};

class PieceBrowseWindow : public LookupBrowseWindow {
 public:
  PieceBrowseWindow() : LookupBrowseWindow("BROWSEJCPIECE$WINDOW", "BrowseJCPiece") {}
  int Init() override {
    // The base class goes first, and any level but Benign ends Init before tables are opened or
    // the browse is set up.
    const int rv = LookupBrowseWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_JCPIECE, Relate_PREMP});
    // The line and unit are copied out of the JCCOST buffer because the range below is a function
    // the browse calls again later. With the copies, the list stays on the line it was opened for
    // even if that buffer changes meanwhile.
    line_ = JCC.RecordID;
    unit_ = JCC.UnitName;
    brw_.Init(*this, "?BROWSE:1", JCPIECE);
    brw_.AddSortOrder(JCPW_KEYRECORDID);
    brw_.AddRange("JCPW:RecordID", [this] { return rt::Value(line_.clip()); });
    brw_.BindLocal("EmpName", brw_.empName);
    brw_.BindLocal("UnitName", unit_);
    brw_.InsertControl = feq("?INSERT");
    brw_.ChangeControl = feq("?CHANGE");
    brw_.DeleteControl = feq("?DELETE");
    if (OriginalRequest == classlib::ViewRecord) brw_.ViewOnly = true;
    brw_.UpdateProcedure = [] { CallProcedure("UPDATEJCPIECE"); };
    // The send button follows what the list holds, so its state is set again after a refresh, once
    // after Open() and after each event in TakeEvent().
    brw_.OnRefresh = [this] { EnableSendTo(*window, feq("?SENDTO"), brw_); };
    Open();
    EnableSendTo(*window, feq("?SENDTO"), brw_);
    Furnish("BrowseJCPiece", {&brw_});
    return rv;
  }
  int TakeEvent() override {
    const int rv = LookupBrowseWindow::TakeEvent();
    // The event just handled may have closed the window, so the pointer is tested before the
    // button is touched.
    if (window) EnableSendTo(*window, feq("?SENDTO"), brw_);
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == feq("?SENDTO")) {
      SENDTOWINDOWPARAMETERSTYPE group;
      group.FORCECOLORFG = -1;
      SendListContents(*window, feq("?BROWSE:1"), brw_, group,
                       "Piecework Rates for Job " + JCC.JobID.clip() + ", Code " + std::string(JCC.EntryMask.view()),
                       "\\Zentrova\\Employee List", brw_.SortExpression());
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

 private:
  rt::FString<24> line_;
  rt::FString<8> unit_;
  PieceBrowse brw_;
};

// The form of one rate. The employee id is checked in two ways: while typing, an unknown id opens
// the employee lookup; while saving, it is refused without a dialog. PrimeFields() ties a new rate
// to the line in the JCCOST buffer.
class PieceForm : public classlib::WINDOWMANAGER {
 public:
  PieceForm() : WINDOWMANAGER("UPDATEJCPIECE$WINDOW", "UpdateJCPiece"), file_(Access_JCPIECE) {
    UseLibraryObjects(*this);
    Ini = nullptr;
  }
  int Init() override {
    files_.open({Relate_JCPIECE, Relate_PREMP});
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    HistoryKey = 734;
    const int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    window->setTitle(Request == classlib::InsertRecord   ? "Adding an Employee Piecework Rate"
                     : Request == classlib::ChangeRecord ? "Changing an Employee Piecework Rate"
                     : Request == classlib::ViewRecord   ? "View Record"
                                                         : window->title);
    window->bind("EmpName", name_);
    // The name is bound and filled before Open(), so an existing rate shows its employee from the
    // first display.
    ShowName();
    Open();
    window->alert(ui::Key::F10);
    window->alert(ui::Key::F2, feq("?JCPW:EMPLOYEEID"));
    LookupFrameSetup frame;
    frame.helpTopic = "UpdateJCPiece";
    // LookupFrameSetup turns placing on for this folder's windows; this form turns it off again.
    frame.place = false;
    frame_.Init(*this, frame);
    return rv;
  }
  void PrimeFields() override {
    // A new rate belongs to the caller's budget line, so the JCCOST buffer must still hold that
    // line when this runs.
    JCPW.JobID = JCC.JobID;
    JCPW.RecordID = JCC.RecordID;
    WINDOWMANAGER::PrimeFields();
  }
  int TakeEvent() override {
    if (frame_.TakeEvent()) return classlib::Level::Benign;
    if (window->event() == ui::Event::AlertKey) {
      const int key = window->keyCode();
      if (key == ui::Key::F10) {
        // F10 posts an acceptance to the OK button rather than saving here, so the key and the
        // button go through the same checks.
        window->post(ui::Event::Accepted, feq("?OK"));
        return classlib::Level::Benign;
      }
      if (key == ui::Key::F2 && window->field() == feq("?JCPW:EMPLOYEEID")) {
        window->post(ui::Event::Accepted, feq("?LOOKUP"));
        return classlib::Level::Benign;
      }
    }
    return WINDOWMANAGER::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field(), idField = feq("?JCPW:EMPLOYEEID");
    if (f == feq("?LOOKUP")) {
      // The typed id must reach the JCPW buffer first, because Pick() starts the lookup from it.
      window->update();
      if (Pick()) window->display();
      // Posted whether or not an employee was chosen, so the id field's own branch below checks
      // the outcome and refreshes the name.
      window->post(ui::Event::Accepted, idField);
      return classlib::Level::Benign;
    }
    if (f == idField) {
      window->update(f);
      const bool known = ShowName();
      // InAcceptAll() is the pass over all fields before a save. Here a bad id puts the focus back
      // on the field and answers Notify, and the lookup is not opened.
      if (InAcceptAll()) {
        // no employee, or one nobody has: nothing is saved
        if (JCPW.EmployeeID == 0 || !known) {
          window->select(f);
          return classlib::Level::Notify;
        }
        return classlib::Level::Benign;
      }
      // Outside a save, an id of 0 passes, so the user can leave the field empty for now. A
      // nonzero unknown id opens the lookup, and cancelling it keeps the focus here.
      if (JCPW.EmployeeID != 0 && !known) {
        if (!Pick()) {
          window->select(f);
          return classlib::Level::Notify;
        }
        ShowName();
      }
      window->display();
      return classlib::Level::Benign;
    }
    // A rate of 0 is refused only during a save, so tabbing through the empty field of a new
    // record is not blocked.
    if (f == feq("?JCPW:RATE") && InAcceptAll()) {
      window->update(f);
      if (JCPW.Rate == 0) {
        window->select(f);
        return classlib::Level::Notify;
      }
    }
    return WINDOWMANAGER::TakeAccepted();
  }
  int Kill() override {
    frame_.Kill();
    files_.close();
    return WINDOWMANAGER::Kill();
  }

 private:
  bool ShowName() {
    // Created before the read so that a failure in employeeName() is counted. That function
    // answers false both for a missing employee and for a failed read; this object tells the user
    // about the second.
    const LookupReads reads;
    std::string n;
    const bool known = employeeName(JCPW.EmployeeID, n);
    name_ = n;
    // An employee who could not be read is not known: said, and not saved.
    return reads.allReadOrTold() && known;
  }
  // The employee lookup on the typed id; true when one was chosen.
  bool Pick() {
    // The buffer is cleared so that only the typed id goes to the lookup, with nothing left over
    // from an earlier employee.
    db::CLEAR(PREMP);
    PRE.EmployeeID = JCPW.EmployeeID;
    GLOBALREQUEST = classlib::SelectRecord;
    // On cancel the rate's employee id is left as typed; the chosen id is copied only after a
    // completed lookup.
    if (CallProcedure("BROWSEPREMP") != classlib::RequestCompleted) return false;
    JCPW.EmployeeID = PRE.EmployeeID;
    ShowName();
    return true;
  }

  db::ManagerScope files_;
  classlib::FileManagerRecord file_;
  rt::FString<50> name_;
  LookupFrame frame_;
};

// Started without the caller's line: say so and write nothing.
bool NoLine() {
  // Both entry points test this before building their window, so a blank record id opens no table
  // and shows no form.
  return RefuseWithoutCaller(JCC.RecordID.clip().empty(), "Piecework Rates for Individual Employees",
                             "lists the piecework rates of the budget line");
}

}  // namespace

}  // namespace tlyjc

extern "C" void BROWSEJCPIECE() {
  if (tlyjc::NoLine()) return;
  tlyjc::PieceBrowseWindow w;
  w.Run();
}

extern "C" void UPDATEJCPIECE() {
  if (tlyjc::NoLine()) return;
  tlyjc::PieceForm w;
  w.Run();
}
