/*
 * Fills the two role queues from the active PREMP employees and runs three windows over them: a
 * list of employees with their role flags, the settings form for one employee, and the form that
 * ties an employee to a job. The list opens the settings form through GLOBALREQUEST and
 * GLOBALRESPONSE and rebuilds the queues when it closes. The job form copies the queues into its
 * own lists, so they must be filled before it starts; UPDATEJCMANAGER sees to that. Both forms
 * take their record from the shared PRE or JCM buffer, so the caller has to leave the wanted row
 * there. The job form leaves its main markers in NewMainManagerID and NewMainSuperID.
 */
#include "tables/jobaux/Managers.h"

#include <string>
#include <utility>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/STEPLOCATORCLASS.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/ManagerPassword.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/BrowseListHelpers.h"
#include "frame/HandOver.h"
#include "frame/LibraryFrame.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"

namespace tlyjc {

void FillRoleQueues() { FillRoleQueues(PRE_KEYEMPLOYEENAME); }

// Both queues are rebuilt in one pass over PREMP. The locks taken first are held to the end, so
// another thread that also locks cannot see a half-filled queue.
void FillRoleQueues(const db::Key& order) {
  auto pm = ProjectManagerQueue.lock();
  auto su = SuperintendentQueue.lock();
  ProjectManagerQueue.free();
  SuperintendentQueue.free();
  // The cleared buffer is added as row 1, which makes "no employee" a row of its own. It also
  // means that a successful fill leaves at least one record in each queue, which UPDATEJCMANAGER
  // relies on to tell a filled queue from an empty one.
  ProjectManagerQueue.clearBuffer();
  ProjectManagerQueue.add();
  SuperintendentQueue.clearBuffer();
  SuperintendentQueue.add();
  // The caller's PREMP buffer (the employee a form shows) stays as it was.
  const auto saved = PRE;
  db::ManagerScope files{Relate_PREMP};
  ui::BusyCursor busy;
  // Must exist before the first read: the loop below ends on any error code, the end of the file
  // as well as a failure, and this scope is what tells the two apart afterwards.
  const db::ReadScope reads;
  CLEAR(PRE);
  db::SET(order);
  for (;;) {
    db::NEXT(PREMP);
    if (rt::ERRORCODE()) break;
    // Status 1 marks the employees the windows offer; ManagerList filters on the same value, so
    // keep the two tests alike.
    if (PRE.Status != 1) continue;
    if (PRE.Superintendent) {
      SuperintendentQueue.clearBuffer();
      SuperintendentQueue.QSuperintendent = PRE.FullName;
      SuperintendentQueue.SQEmployeeID = PRE.EmployeeID;
      SuperintendentQueue.SQFirst = PRE.FirstName;
      SuperintendentQueue.SQLast = PRE.LastName;
      SuperintendentQueue.SQMiddle = PRE.Middle;
      SuperintendentQueue.add();
    }
    // A second test rather than an else, because an employee with both flags belongs in both
    // queues.
    if (PRE.ProjectManager) {
      ProjectManagerQueue.clearBuffer();
      ProjectManagerQueue.QProjectManager = PRE.FullName;
      ProjectManagerQueue.PMQEmployeeID = PRE.EmployeeID;
      ProjectManagerQueue.PMQFirst = PRE.FirstName;
      ProjectManagerQueue.PMQLast = PRE.LastName;
      ProjectManagerQueue.PMQMiddle = PRE.Middle;
      ProjectManagerQueue.add();
    }
  }
  files.close();
  // The loop has run PRE through the whole file, so the copy goes back on the failure path too,
  // before the outcome is tested.
  PRE = saved;
  // A list missing employees would pass for every one there is.
  if (!reads.tellUnlessWhole(*Access_PREMP.Errors())) {
    // Even the blank rows go, so records() is 0 again and the next UPDATEJCMANAGER tries the fill
    // afresh.
    ProjectManagerQueue.free();
    SuperintendentQueue.free();
  }
}

namespace {

// --- "Project Managers and Superintendents" ---------------------------------

class ManagerBrowse : public classlib::BROWSECLASS {
 public:
  // Shows the two role flags as icons while a row is built from the PRE buffer. Styles count from
  // 0, so styles[2] and styles[3] are the third and fourth columns, the ones ManagerList::Init
  // heads with the role titles. The resize keeps both indexes valid when the row arrives with
  // fewer styles.
  void SetQueueRecord(Row& row) override {
    if (row.styles.size() < 4) row.styles.resize(4);
    row.styles[2].icon = PRE.ProjectManager == 1 ? 2 : 1;
    row.styles[3].icon = PRE.Superintendent == 1 ? 2 : 1;
  }
};

// Lists the active employees and hands a change to UPDATEPREMPMANAGER. It offers no insert or
// delete, and in view mode no change either.
class ManagerList : public AuxWindow {
 public:
  ManagerList() : AuxWindow("BROWSEPREMPMANAGER$WINDOW", "BrowsePREmpManager") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    files_.open(Relate_PREMP);
    // The titles replace the headers before Open, and the size test guards the two fixed column
    // indexes.
    if (ui::Control* list = window->control("?BROWSE:1"); list && list->columns.size() >= 4) {
      list->columns[2].header = GLO.PROJECTMANAGERTITLE.clip();
      list->columns[3].header = GLO.SUPERINTENDENTTITLE.clip();
    }
    brw_.Init(*this, "?BROWSE:1", PREMP);
    brw_.AddSortOrder(PRE_KEYEMPLOYEENAME);
    brw_.SetFilter("(PRE:Status=1)");
    brw_.AddLocator(step_);
    brw_.ChangeControl = feq("?CHANGE");
    // A control number of 0 leaves the browse without an insert or delete button; ManagerSettings
    // refuses both requests as well, should one arrive another way.
    brw_.InsertControl = 0;
    brw_.DeleteControl = 0;
    brw_.ViewOnly = Request == ViewRecord;
    brw_.UpdateProcedure = [] { UPDATEPREMPMANAGER(); };
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Open();
    if (brw_.ViewOnly) window->disable(feq("?CHANGE"));
    // The name column sorts by the parts of the name, not the whole name.
    helpers_.FieldExpression = [](std::string_view sign, std::string_view field) -> std::string {
      if (!rt::sameTextNoCase(field, "PRE:FullName")) return {};
      const std::string s(sign);
      return s + "UPPER(PRE:LastName)," + s + "UPPER(PRE:FirstName)," + s + "UPPER(PRE:Middle)";
    };
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    helpers_.Init(*this, setup);
    helpers_.SortHeader().USESORTCOLORS = 0;
    return rv;
  }
  // The list helpers see each event first; one they take is not passed on to the window.
  int TakeEvent() override {
    if (helpers_.TakeEvent()) return classlib::Level::Benign;
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    if (window->field() == CancelControl) {
      Response = Request == SelectRecord ? classlib::RequestCancelled : classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  // Carries the browse's request to the settings form and the form's answer back, both through the
  // globals. In view mode it answers as cancelled without opening the form.
  int Run(int, int request) override {
    if (Request == ViewRecord) return classlib::RequestCancelled;
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    UPDATEPREMPMANAGER();
    return GLOBALRESPONSE;
  }
  // Overriding Run(int, int) hides the base's Run() by C++ name lookup, so this forwarder keeps
  // w.Run() callable in BROWSEPREMPMANAGER.
  int Run() override { return AuxWindow::Run(); }
  int TakeCloseEvent() override { return classlib::Level::Benign; }
  int Kill() override {
    helpers_.Kill();
    const int rv = AuxWindow::Kill();
    // The job manager forms opened later offer the roles as changed here.
    FillRoleQueues();
    return rv;
  }

 private:
  ManagerBrowse brw_;
  classlib::STEPLOCATORCLASS step_;
  BrowseListHelpers helpers_;
};

// --- "Changing Job Manager Settings" -------------------------------------------

class ManagerSettings : public AuxWindow {
 public:
  ManagerSettings() : AuxWindow("UPDATEPREMPMANAGER$WINDOW", "UpdatePREmpManager"), record_(Access_PREMP) {}
  int Init() override {
    // The request and the employee number are taken before anything else, since the rights check
    // and the fetch below use the shared globals and buffers.
    const int request = GLOBALREQUEST;
    employee_ = PRE.EmployeeID;
    if (request == InsertRecord || request == DeleteRecord) {
      GLOBALREQUEST = 0;
      (CurrentErrors ? CurrentErrors : &db::defaultErrors())
          ->ThrowMessage(request == InsertRecord ? "Employees cannot be added in this window."
                                                 : "Employees cannot be deleted in this window.",
                         request == InsertRecord ? "Insert Not Allowed" : "Delete Not Allowed");
      Response = classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    // Viewing needs no right. A refusal sets GLOBALREQUEST to 0 so the request is not left for the
    // next window, and returns Notify before any file is opened.
    if (request != ViewRecord && !mayChangeEmployees()) {
      GLOBALREQUEST = 0;
      ui::MESSAGE("You do not have the right to change employee records.", "Access Denied", ui::Icon::Exclamation);
      Response = classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    files_.open(Relate_PREMP);
    // The employee's row becomes this thread's current one, whoever read it.
    if (request != ViewRecord) {
      // Clearing the buffer wipes the key as well, so the number saved in employee_ is put back
      // before the fetch. A view skips this and shows the PRE buffer as the caller left it.
      db::CLEAR(PREMP);
      PRE.EmployeeID = employee_;
      // A form over a row it could not read would save a blank one.
      if (Access_PREMP.TryFetch(PRE_KEYEMPLOYEEID) == db::Level::Fatal) {
        Access_PREMP.Errors()->ThrowFile("Getting", Access_PREMP.GetName());
        Response = classlib::RequestCancelled;
        return classlib::Level::Notify;
      }
    }
    AddUpdateFile(&record_);
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    window->setTitle(Request == ViewRecord ? "Viewing a Job" : "Changing Job Manager Settings");
    window->setText(feq("?EMPLOYEE"), "Employee " + std::to_string(PRE.EmployeeID) + " - " + rt::SUB(PRE.FullName.str(), 1, 40));
    window->setText(feq("?PRE:PROJECTMANAGER"), GLO.PROJECTMANAGERTITLE.clip());
    window->setText(feq("?PRE:SUPERINTENDENT"), GLO.SUPERINTENDENTTITLE.clip());
    window->bind("PRE:ProjectManager", PRE.ProjectManager);
    window->bind("PRE:Superintendent", PRE.Superintendent);
    window->bind("LOC:CurrentPassword", current_);
    window->bind("LOC:NewPassword", newPassword_);
    // Decided once, from the row as read. It settles which password field starts enabled here and
    // whether TakeCompleted may offer to remove the password.
    hasPassword_ = !PRE.ManagerPasswordHash.clipped().empty();
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Open();
    if (Request == ViewRecord) {
      window->setReadOnly(feq("?LOC:CURRENTPASSWORD"), true);
      window->setReadOnly(feq("?LOC:NEWPASSWORD"), true);
    } else if (hasPassword_) {
      // With a password on file the new one stays locked until TakeAccepted has matched the
      // current one. Without one there is nothing to match, so the current field is locked
      // instead.
      window->disable(feq("?LOC:NEWPASSWORD"));
    } else {
      window->disable(feq("?LOC:CURRENTPASSWORD"));
    }
    return rv;
  }
  int TakeAccepted() override {
    // Checks the current password when its field is accepted. During the accept-all pass the test
    // is skipped, so saving changed role flags does not demand the password.
    if (window->field() == feq("?LOC:CURRENTPASSWORD") && !InAcceptAll()) {
      if (!data::managerPasswordMatches(current_.view(), PRE.ManagerPasswordHash.view())) {
        classlib::AudibleBeep();
        ui::MESSAGE("In order to change the password, you must |first correctly enter the current password.",
                    "Invalid Password", ui::Icon::Exclamation);
        window->select(feq("?LOC:CURRENTPASSWORD"));
        return classlib::Level::Notify;
      }
      window->enable(feq("?LOC:NEWPASSWORD"));
      window->select(feq("?LOC:NEWPASSWORD"));
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCompleted() override {
    window->update();
    if (Request != ViewRecord) {
      // Three outcomes: a new password replaces the hash; a blank one with the right current
      // password offers removal; anything else leaves the hash alone. The first case does not test
      // the current password again, but relies on the new field having been disabled until it
      // matched.
      if (!newPassword_.clipped().empty()) {
        PRE.ManagerPasswordHash = data::hashManagerPassword(newPassword_.view());
      } else if (hasPassword_ && data::managerPasswordMatches(current_.view(), PRE.ManagerPasswordHash.view())) {
        // Button 2, No, is the default, and any answer but 1 returns before the base class
        // completes the form, so the hash stays.
        if (ui::MESSAGE("Are you sure you want to remove |the password all together?", "Confirm Password Removal",
                        ui::Icon::Question, "&Yes|No", 2) != 1)
          return classlib::Level::Notify;
        PRE.ManagerPasswordHash = "";
      }
      // The clear text is never kept.
      PRE.ManagerPassword = "";
    }
    return AuxWindow::TakeCompleted();
  }

 private:
  // The right to change employee records: the signed-on user's payroll right.
  static bool mayChangeEmployees() {
    // The whole USR buffer is saved and put back after the file scope has closed, so the caller's
    // user record survives the lookup. A user row that is not found or cannot be read gives no
    // right.
    const auto saved = USR;
    bool allowed = false;
    {
      const db::ManagerScope files{Relate_USERFILE};
      db::CLEAR(USERFILE);
      USR.UserID = USERID;
      const bool found = Access_USERFILE.TryFetch(USR_KEYUSERID) == db::Level::Benign;
      allowed = found && USR.PayrollRight != 0;
    }
    USR = saved;
    return allowed;
  }
  classlib::FileManagerRecord record_;
  rt::FString<20> current_, newPassword_;
  std::uint32_t employee_ = 0;
  bool hasPassword_ = false;
};

// --- job manager form ------------------------------------------------------------

class JobManagerForm : public AuxWindow {
 public:
  JobManagerForm() : AuxWindow("UPDATEJCMANAGER$WINDOW", "UpdateJCManager"), record_(Access_JCMANAGER) {}
  int Init() override {
    // Kept now because the insert path primes a fresh record; PrimeFields puts the job back into
    // it.
    job_ = JCM.JobID;
    files_.open({Relate_JCMANAGER, Relate_SYSTEMS});
    if (GLOBALREQUEST == ChangeRecord) {
      // The row becomes this thread's current one, whoever read it.
      const std::int32_t id = JCM.RecordID;
      db::CLEAR(JCMANAGER);
      JCM.RecordID = id;
      // A form over a row it could not read would save a blank one.
      if (Access_JCMANAGER.TryFetch(JCM_KEYRECORDID) == db::Level::Fatal) {
        Access_JCMANAGER.Errors()->ThrowFile("Getting", Access_JCMANAGER.GetName());
        Response = classlib::RequestCancelled;
        return classlib::Level::Notify;
      }
    }
    PrimeAtOnce = true;  // the row id is known when OK sets a marker
    AddUpdateFile(&record_);
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    window->setTitle(Request == ViewRecord ? "View Record" : Request == InsertRecord ? "Record Will Be Added" : "Record Will Be Changed");
    const auto savedJcm = JCM;
    // The first SYSTEMS row supplies the two role titles; if reading it sets an error, the GLO
    // titles stand in.
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    const bool haveSys = rt::ERRORCODE() == 0;
    JCM = savedJcm;
    pmTitle_ = haveSys ? SYS.ProjectManagerTitle.clip() : GLO.PROJECTMANAGERTITLE.clip();
    suTitle_ = haveSys ? SYS.SuperintendentTitle.clip() : GLO.SUPERINTENDENTTITLE.clip();
    type_ = feq("?LOC:TYPE");
    pmList_ = feq("?PMLIST");
    suList_ = feq("?SUPERLIST");
    window->setItems(type_, {pmTitle_, suTitle_});
    // The lists are copied, so a row number picked on screen still points at the same employee if
    // the shared queues are refilled while the form is open.
    pmPeople_ = people(true);
    suPeople_ = people(false);
    window->setItems(pmList_, names(pmPeople_));
    window->setItems(suList_, names(suPeople_));
    window->setText(feq("?JCM:MAINMANAGER"), "This is the main " + pmTitle_ + " for this job");
    window->setText(feq("?JCM:MAINSUPER"), "This is the main " + suTitle_ + " for this job");
    window->bind("JCM:MainManager", JCM.MainManager);
    window->bind("JCM:MainSuper", JCM.MainSuper);
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Open();
    // Any type other than "Project Manager" is treated as a superintendent.
    const bool pm = JCM.Type == "Project Manager";
    window->selectRow(type_, pm ? 1 : 2);
    if (Request == ChangeRecord) {
      showRole(pm);
      window->selectRow(pmList_, rowOf(pmPeople_, JCM.EmployeeID));
      window->selectRow(suList_, rowOf(suPeople_, JCM.EmployeeID));
    } else {
      showRole(true);
      window->selectRow(pmList_, 1);
      window->selectRow(suList_, 1);
    }
    if (Request == ViewRecord) {
      window->disable(type_);
      window->disable(pmList_);
      window->disable(suList_);
    }
    return rv;
  }
  void PrimeFields() override {
    JCM.JobID = job_;
    JCM.Type = "Project Manager";
  }
  int TakeAccepted() override {
    // A switch of role clears the other role's main marker, so a row cannot carry both. The
    // accept-all pass is left out because TakeCompleted settles the role itself.
    if (window->field() == type_ && !InAcceptAll()) {
      const bool pm = window->control(type_)->selected != 2;
      JCM.Type = pm ? "Project Manager" : "Superintendent";
      if (pm) JCM.MainSuper = 0;
      else JCM.MainManager = 0;
      showRole(pm);
      window->display();
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCompleted() override {
    window->update();
    // Both are zeroed first, so a marker from an earlier run of the form cannot be mistaken for
    // this one's answer.
    NewMainManagerID.set(0);
    NewMainSuperID.set(0);
    if (Request != ViewRecord) {
      const int shown = window->control(type_)->selected;
      if (shown == 1 || shown == 2) {
        const bool pm = shown == 1;
        const auto& p = pm ? pmPeople_ : suPeople_;
        std::uint32_t employee = 0;
        const int row = window->control(pm ? pmList_ : suList_)->selected;
        // Rows count from 1 and the vector from 0: row 3 takes p[2]. Row 1 is the blank entry with
        // employee 0, so it meets the same refusal as no selection.
        if (row >= 1 && row <= static_cast<int>(p.size())) employee = p[static_cast<std::size_t>(row - 1)].second;
        if (employee == 0) {
          ui::MESSAGE("Please select an employee name from the drop-|down list box.", "No Employee Selected",
                      ui::Icon::Information);
          return classlib::Level::Notify;
        }
        JCM.Type = pm ? "Project Manager" : "Superintendent";
        JCM.EmployeeID = employee;
        if (pm) {
          JCM.MainSuper = 0;
          // Hands over the JCMANAGER row id, not the employee number. PrimeAtOnce is what makes
          // the id available for a new row at this point.
          if (JCM.MainManager == 1) NewMainManagerID.set(static_cast<std::uint32_t>(JCM.RecordID));
        } else {
          JCM.MainManager = 0;
          if (JCM.MainSuper == 1) NewMainSuperID.set(static_cast<std::uint32_t>(JCM.RecordID));
        }
      }
    }
    return AuxWindow::TakeCompleted();
  }

 private:
  // The names and employee numbers of a role queue, blank row first.
  static std::vector<std::pair<std::string, std::uint32_t>> people(bool pm) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    if (pm) {
      auto lock = ProjectManagerQueue.lock();
      for (std::size_t i = 1; i <= ProjectManagerQueue.records(); ++i)
        out.emplace_back(ProjectManagerQueue.at(i).QProjectManager.clip(), ProjectManagerQueue.at(i).PMQEmployeeID);
    } else {
      auto lock = SuperintendentQueue.lock();
      for (std::size_t i = 1; i <= SuperintendentQueue.records(); ++i)
        out.emplace_back(SuperintendentQueue.at(i).QSuperintendent.clip(), SuperintendentQueue.at(i).SQEmployeeID);
    }
    return out;
  }
  static std::vector<std::string> names(const std::vector<std::pair<std::string, std::uint32_t>>& p) {
    std::vector<std::string> out;
    for (const auto& e : p) out.push_back(e.first);
    return out;
  }
  // The list row of an employee, from 1: a match at index 2 gives row 3. Employee 0 and one no
  // longer in the queue, such as an inactive one, give the blank row 1, and TakeCompleted then
  // asks for a choice.
  static int rowOf(const std::vector<std::pair<std::string, std::uint32_t>>& p, std::uint32_t employee) {
    for (std::size_t i = 0; i < p.size(); ++i)
      if (p[i].second == employee && employee != 0) return static_cast<int>(i + 1);
    return 1;
  }
  void showRole(bool pm) {
    window->hide(pmList_, !pm);
    window->hide(feq("?JCM:MAINMANAGER"), !pm);
    window->hide(suList_, pm);
    window->hide(feq("?JCM:MAINSUPER"), pm);
  }
  classlib::FileManagerRecord record_;
  rt::FString<10> job_;
  std::string pmTitle_, suTitle_;
  std::vector<std::pair<std::string, std::uint32_t>> pmPeople_, suPeople_;
  int type_ = 0, pmList_ = 0, suList_ = 0;
};

}  // namespace

}  // namespace tlyjc

extern "C" void BROWSEPREMPMANAGER() {
  tlyjc::ManagerList w;
  w.Run();
}

extern "C" void UPDATEPREMPMANAGER() {
  tlyjc::ManagerSettings w;
  w.Run();
}

extern "C" void UPDATEJCMANAGER() {
  // Offered employees come from the role queues, filled on first need.
  bool empty;
  {
    // The lock ends with this block, before FillRoleQueues takes both locks itself. Testing one
    // queue is enough, since a fill leaves rows in both or in neither.
    auto lock = tlyjc::ProjectManagerQueue.lock();
    empty = tlyjc::ProjectManagerQueue.records() == 0;
  }
  if (empty) tlyjc::FillRoleQueues();
  tlyjc::JobManagerForm w;
  w.Run();
}
