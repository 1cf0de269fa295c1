// The job form: one JCHEADER row on a sheet of eleven tabs, opened by the job
// browse for Add, Change, Delete and View.
#include "tables/jobs/UpdateJCHeader.h"

#include <functional>
#include <memory>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"
#include "rt/IniFile.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/jobs/JobAccess.h"
#include "tables/jobs/JobDeletion.h"
#include "tables/jobs/JobRoutines.h"
#include "tables/jobs/NewJobRows.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::jobs {

std::string NextJobIdAfter(const std::string& id, int idLength, unsigned increment) {
  const std::string padded = rt::SUB(id + std::string(10, ' '), 1, 10);
  int p = 0;
  for (int i = idLength; i >= 1; --i) {
    const char c = padded[static_cast<std::size_t>(i - 1)];
    if (c < '0' || c > '9') {
      p = i;
      break;
    }
  }
  if (idLength >= 1 && p > 0) {
    const int w = idLength - p;
    if (w <= 0) return {};
    const long long value = std::atoll(padded.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(w)).c_str()) +
                            static_cast<long long>(increment);
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) > w) return {};
    digits.insert(0, static_cast<std::size_t>(w) - digits.size(), '0');
    return padded.substr(0, static_cast<std::size_t>(p)) + digits;
  }
  return std::to_string(std::atoll(rt::CLIP(id).c_str()) + static_cast<long long>(increment));
}

std::string BillingTypeName(const std::string& code) {
  if (code == "B") return "Auto-Job";
  if (code == "A") return "Contractor Draw";
  if (code == "U") return "Unit Price";
  if (code == "T") return "Time & Material";
  return "None";
}

std::string CategoryName(const std::string& code) {
  if (code == "C") return "Commercial";
  if (code == "R") return "Residential";
  if (code == "I") return "Institutional";
  if (code == "N") return "Industrial";
  if (code == "G") return "Governmental";
  return "None";
}

void BuildManagerLists() {
  std::string pm, sup;
  bool mainPm = false, mainSup = false;
  const std::string job = JCH.JobID.clip();
  Access_JCMANAGER.Open();
  CLEAR(JCM);
  JCM.JobID = job;
  db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
  for (;;) {
    db::NEXT(JCMANAGER);
    if (rt::ERRORCODE() || JCM.JobID.clip() != job) break;
    if (JCM.Type.clip() == "Project Manager") {
      pm += "*" + std::to_string(JCM.EmployeeID);
      mainPm = mainPm || JCM.MainManager;
    } else {
      sup += "*" + std::to_string(JCM.EmployeeID);
      mainSup = mainSup || JCM.MainSuper;
    }
  }
  rt::clearError();
  Access_JCMANAGER.Close();
  JCH.PMList = pm.empty() ? pm : pm + "*";
  JCH.SuperList = sup.empty() ? sup : sup + "*";
  if (!mainPm) JCH.ProjectManager = "";
  if (!mainSup) JCH.Superintendent = "";
}

namespace {

constexpr int kTabs = 11;
const char* const kTabTitles[kTabs] = {"General Information", "Budget",          "Change Orders",
                                       "Job Site",            "Certification",   "Architect",
                                       "Financing",           "Billing Information", "Notes",
                                       "User Defined Fields", "Attachments"};

// The job's row: a new job's cancel removes everything filed under it.
class JobRecord : public classlib::FileManagerRecord {
 public:
  JobRecord() : FileManagerRecord(Access_JCHEADER) {}
  int cancelPrime() override {
    if (!primedAtOnce()) return classlib::Level::Benign;
    FormAddingClosed(JCH.RecordID);
    if (!DeleteJobAndRows(JobRows::All, false, false)) return classlib::Level::Notify;
    return FileManagerRecord::cancelPrime() == classlib::Level::Benign ? classlib::Level::Benign
                                                                        : classlib::Level::Benign;
  }
};

class JobForm : public classlib::WINDOWMANAGER {
 public:
  JobForm() : WINDOWMANAGER("P106$QUICKWINDOW", "UpdateJCHeader") {
    AddUpdateFile(&record_);
    PrimeAtOnce = true;
    ConfirmDelete = false;  // the browse has asked
  }

  int Init() override {
    const int request = GLOBALREQUEST;
    ReadSignedOnUser(false);
    if ((request == classlib::InsertRecord || request == classlib::ChangeRecord ||
         request == classlib::DeleteRecord) &&
        !MayChangeJobs()) {
      GLOBALREQUEST = 0;
      ShowAccessDenied();
      Response = classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    if (request == classlib::DeleteRecord) {
      GLOBALREQUEST = 0;
      GLOBALRESPONSE = 0;
      Response = DeleteJobAndRows(JobRows::All) ? classlib::RequestCompleted : classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    readSettings();
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    if (Request == classlib::InsertRecord) {
      JCH.AddingStation = ThisStation();
      JCH.AddingSeen = NowSeconds();
      db::PUT(JCHEADER);
      rt::clearError();
      FormAddingOpened(JCH.RecordID);
      takeNextJobId();
    }
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    openingValues();
    bindWindow();
    setUpLists();
    bindListLocals();
    setTitle();
    Open();
    afterOpen();
    return rv;
  }

  void PrimeFields() override {
    JCH.PrintBonding = 1;
    JCH.Active = 1;
    JCH.CompletionStatus = "E";
    JCH.PayrollNumber = 1;
    JCH.CreationDate = rt::TODAY();
    JCH.CertifiedJob = SYS.DefaultCertified;
    JCH.IncomeControl = SYS.DefaultIncomeAccount;
    JCH.UseBillingPhases = 1;
    JCH.BillingType = "T";
  }

  void Ask() override { WINDOWMANAGER::Ask(); }

  void setTitle() {
    std::string title;
    if (Request == classlib::ViewRecord) title = "Viewing a Job";
    if (Request == classlib::InsertRecord) title = "Adding a Job";
    if (Request == classlib::ChangeRecord) title = "Changing a Job";
    if (Request == classlib::InsertRecord)
      title += "  (New)";
    else if (Request == classlib::ChangeRecord)
      title += "  (" + rt::CLIP(caption_) + ")";
    window->title = title;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JCH:JOBID")) {
      if (!InAcceptAll()) {
        checkJobId();
        writeNewRow();
      }
    } else if (f == feq("?JCH:JOBNAME")) {
      if (Request == classlib::InsertRecord && !InAcceptAll() && !defaultBudgetDone_) {
        defaultBudgetDone_ = true;
        CreateDefaultBudget(departmentLayout_);
      }
    } else if (f == OkControl && !InAcceptAll()) {
      window->update();
      if (!okChecks()) return classlib::Level::Notify;
    } else if (f == feq("?ENTRYWIZARD")) {
      window->update();
      SetWizardMode(*window, entryWizard_ != 0, step_);
      tabTitle_ = entryWizard_ ? kTabTitles[0] : "";
      window->display();
    } else if (f == feq("?BACK") || f == feq("?NEXT")) {
      stepWizard(f == feq("?NEXT") ? 1 : -1);
    } else if (f == feq("?JCH:RETAINED") || f == feq("?JCH:RETENTIONRECONCILED")) {
      window->update();
      retentionRemaining_ = rt::Decimal(JCH.Retained) - rt::Decimal(JCH.RetentionReconciled);
      window->display();
    } else if (f == feq("?OVERVIEW") || f == feq("?OVERVIEW:2")) {
      window->update();
      OpenJobOverview(Request != classlib::ViewRecord);
    } else if (f == feq("?JCH:CERTIFIEDJOB")) {
      window->update();
      FillFirstPayPeriod(Request == classlib::InsertRecord);
      window->display();
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeWindowEvent() override {
    if (window->event() == ui::Event::Timer && Request == classlib::InsertRecord && record_.primedAtOnce()) {
      // Tell the job browses of other stations this new row is still wanted.
      const JCHEADER_Record kept = JCH;
      db::GET(JCHEADER, JCH_KEYRECORDID);
      if (rt::ERRORCODE() == 0) {
        JCH.AddingSeen = NowSeconds();
        db::PUT(JCHEADER);
      }
      rt::clearError();
      const std::int32_t seen = JCH.AddingSeen;
      JCH = kept;
      JCH.AddingSeen = seen;
    }
    return WINDOWMANAGER::TakeWindowEvent();
  }

  int TakeCompleted() override {
    // The log rows go with the save, never after a failed one.
    prepareRecord();
    db::LOGOUT(5, JCHEADER, USERLOG);
    const bool own = rt::ERRORCODE() == 0;
    rt::clearError();
    writeLogRows();
    const bool wasInsert = Request == classlib::InsertRecord;
    if (wasInsert) JCH.AddingStation = "";
    const int rv = WINDOWMANAGER::TakeCompleted();
    if (own) {
      if (rv == classlib::Level::Benign)
        db::COMMIT();
      else
        db::ROLLBACK();
    }
    if (rv == classlib::Level::Benign && wasInsert) FormAddingClosed(JCH.RecordID);
    return rv;
  }

  int TakeEvent() override {
    // The lists would answer "completed" for a window closed without OK.
    if (window->event() == ui::Event::CloseWindow && Response == 0) {
      Response = classlib::RequestCancelled;
      writeChangedContract();
    }
    const int rv = WINDOWMANAGER::TakeEvent();
    if (window) addPhaseAgain();
    return rv;
  }

  int TakeNewSelection() override {
    const bool sheet = window->field() == feq("?CURRENTTAB");
    if (sheet) {
      const int tab = window->control(feq("?CURRENTTAB"))->selected;
      if (tab != 1 && Request == classlib::InsertRecord) leaveGeneralTab();
      window->setDropId(0, tab == 11 ? "~FILE" : "");
      approvedChanges_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.OriginalContract);
      window->display();
    }
    const int rv = WINDOWMANAGER::TakeNewSelection();
    if (sheet && ChangeOrderListChanged.get() == 1) {
      ChangeOrderListChanged.set(0);
      Reset(true);
    }
    return rv;
  }

  int TakeCloseEvent() override {
    if (Response != classlib::RequestCompleted && Request == classlib::InsertRecord) giveBackJobId();
    return WINDOWMANAGER::TakeCloseEvent();
  }

  int Kill() override {
    if (window) {
      rt::IniFile(rt::CLIP(INIPATH.view()) + "\\TYSetup.ini")
          .put("Zentrova Tallyra", "JobEntryWizard", std::to_string(entryWizard_));
    }
    if (Request == classlib::InsertRecord) FormAddingClosed(JCH.RecordID);
    for (auto* fm : tables()) fm->Close();
    return WINDOWMANAGER::Kill();
  }

 private:
  static std::vector<db::FILEMANAGER*> tables() {
    return {&Access_SYSTEMS, &Access_JCHEADER, &Access_JCHEADERALIAS, &Access_JCCOST, &Access_JCPHASE,
            &Access_JCCOH,   &Access_JCWAGE,   &Access_JCMANAGER,     &Access_NOTES,  &Access_IMAGES,
            &Access_USERLOG, &Access_GLDEP,    &Access_ARCUST,        &Access_GLTRANS, &Access_USERDEF,
            &Access_DROPLIST, &Access_LIMLIST, &Access_JCCODE, &Access_PREMP, &Access_APVENDOR, &Access_JCBILLCODE, &Access_JCEXCEPT, &Access_PRUNTABL, &Access_PRUNDET, &Access_APLIEN};
  }

  void readSettings() {
    for (auto* fm : tables()) fm->Open();
    CLEAR(SYS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    rt::clearError();
    departmentLayout_ = DepartmentLayoutFromSettings();
    DepartmentSplice.set(departmentLayout_);
    DepartmentSegment.set("");
    ChangeOrderListChanged.set(0);
    DrawEntryKind.set(0);
  }

  void takeNextJobId() {
    // The next id advances in a transaction on the settings row; cancel gives
    // it back only while it still stands where this job left it.
    db::LOGOUT(5, SYSTEMS);
    const bool own = rt::ERRORCODE() == 0;
    rt::clearError();
    CLEAR(SYS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    if (rt::ERRORCODE() == 0 && SYS.JobNumberIncrement != 0 && !SYS.NextJobID.clip().empty()) {
      takenId_ = SYS.NextJobID.clip();
      JCH.JobID = takenId_;
      SYS.NextJobID = NextJobIdAfter(takenId_, JOBIDLEN, SYS.JobNumberIncrement);
      leftId_ = SYS.NextJobID.clip();
      db::PUT(SYSTEMS);
      if (rt::ERRORCODE()) {
        ShowMessage({rt::ERROR() + " Saving Systems", "", MessageIcon::Exclamation});
        takenId_.clear();
      }
    }
    rt::clearError();
    if (own) db::COMMIT();
    if (!takenId_.empty()) writeNewRow(false);
  }

  void giveBackJobId() {
    if (takenId_.empty()) return;
    db::LOGOUT(5, SYSTEMS);
    const bool own = rt::ERRORCODE() == 0;
    rt::clearError();
    CLEAR(SYS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    if (rt::ERRORCODE() == 0 && SYS.NextJobID.clip() == leftId_) {
      SYS.NextJobID = takenId_;
      db::PUT(SYSTEMS);
    }
    rt::clearError();
    if (own) db::COMMIT();
    takenId_.clear();
  }

  // The new row is written whenever its id is accepted; a duplicate id is
  // reported and the id stays open for another.
  void writeNewRow(bool report = true) {
    if (Request != classlib::InsertRecord) return;
    // A plain write: the row stays the one reserved for this form.
    db::PUT(JCHEADER);
    if (rt::ERRORCODE()) {
      if (report) ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
      rt::clearError();
      window ? window->enable(feq("?JCH:JOBID")) : void();
    }
  }

  // Leaving the General tab of a new job: the id must be whole; the row is
  // written then, and a failed write (an id taken meanwhile) is reported
  // with the id left open.
  void leaveGeneralTab() {
    window->update();
    const std::string id = JCH.JobID.clip();
    if (!id.empty() && static_cast<int>(id.size()) == JOBIDLEN) {
      db::PUT(JCHEADER);
      if (rt::ERRORCODE()) {
        ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
        rt::clearError();
        window->enable(feq("?JCH:JOBID"));
      } else {
        window->disable(feq("?JCH:JOBID"));
      }
      return;
    }
    classlib::AudibleBeep();
    if (!id.empty()) {
      ShowMessage({"The Job ID number must be " + std::to_string(JOBIDLEN) + " digits in length.",
                   "Invalid Job ID Number", MessageIcon::Exclamation});
      JCH.JobID = "";
    } else {
      ShowMessage({"The Job ID Number must be assigned before other|job informtion is entered.",
                   "No Job ID Number Assigned", MessageIcon::Exclamation});
    }
    GoToStep(*window, 1);
    window->select(feq("?JCH:JOBID"));
  }

  // A changed job closed without OK whose contract the change-order forms
  // changed: only that figure goes onto the stored row, never the edits the
  // user dropped.
  void writeChangedContract() {
    if (Request != classlib::ChangeRecord || savedMark_ || rt::Decimal(JCH.CurrentContract) == keptContract_) return;
    const rt::Decimal contract = JCH.CurrentContract;
    CLEAR(JCH1);
    JCH1.RecordID = JCH.RecordID;
    db::GET(JCHEADERALIAS, JCH1_KEYRECORDID);
    if (rt::ERRORCODE() == 0) {
      JCH1.CurrentContract = contract;
      db::PUT(JCHEADERALIAS);
    }
    if (rt::ERRORCODE()) ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
    rt::clearError();
  }

  // A phase form that saved a new phase asks for the next one.
  void addPhaseAgain() {
    const std::uint8_t again = PhaseInsertAgain.get();
    if (!again) return;
    PhaseInsertAgain.set(0);
    if (again == 6) {
      window->post(ui::Event::Accepted, feq("?INSERT:6"));
    } else if (again == 2) {
      DrawEntryKind.set(DrawEntryKind.get() == 1 ? 11 : 10);
      window->post(ui::Event::Accepted, feq("?INSERT:2"));
    } else if (again == 7) {
      window->post(ui::Event::Accepted, feq("?INSERT:7"));
    }
  }

  bool idTaken() {
    const std::string id = JCH.JobID.clip();
    if (id.empty()) return false;
    CLEAR(JCH1);
    JCH1.JobID = id;
    db::SET(JCH1_KEYJOBID, JCH1_KEYJOBID);
    bool taken = false;
    for (;;) {
      db::NEXT(JCHEADERALIAS);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(JCH1.JobID.clip(), id)) break;
      if (JCH1.RecordID != JCH.RecordID) taken = true;
    }
    rt::clearError();
    return taken;
  }

  void refuseTakenId() {
    classlib::AudibleBeep();
    ShowMessage({"Job " + JCH.JobID.clip() + " already exists.  Please enter another number.",
                 "Duplicate Job Number Entered", MessageIcon::Information});
    JCH.JobID = "";
    window->display();
    window->select(feq("?JCH:JOBID"));
  }

  void checkJobId() {
    window->update();
    if (JCH.JobID.clip().empty()) {
      ShowMessage({"Please enter a Job ID number.", "Missing Job ID Number", MessageIcon::Exclamation});
      window->select(feq("?JCH:JOBID"));
    } else if (static_cast<int>(JCH.JobID.clip().size()) != JOBIDLEN) {
      ShowMessage({"The Job ID number must be " + std::to_string(JOBIDLEN) + " digits in length.",
                   "Invalid Job ID Number", MessageIcon::Exclamation});
      JCH.JobID = "";
      window->display();
      window->select(feq("?JCH:JOBID"));
    }
    if (Request == classlib::InsertRecord && idTaken()) refuseTakenId();
  }

  void backTo(int step, const char* control) {
    if (entryWizard_) {
      step_ = step;
      GoToStep(*window, step_);
      tabTitle_ = kTabTitles[step_ - 1];
    }
    window->select(feq(control));
  }

  bool okChecks() {
    if (JCH.JobID.clip().empty()) {
      ShowMessage({"Job ID is Required", "Required Field", MessageIcon::Information});
      backTo(1, "?JCH:JOBID");
      return false;
    }
    if (JCH.JobName.clip().empty()) {
      ShowMessage({"Job Name is Required", "Required Field", MessageIcon::Information});
      backTo(1, "?JCH:JOBNAME");
      return false;
    }
    if (keptCustomer_ != 0 && keptCustomer_ != JCH.CustomerID) {
      if (ShowMessage({"The customer number has been changed. Are you sure you |want to save this change?",
                       "Confirm Customer Number Change", MessageIcon::Question, kButtonYes | kButtonNo, kButtonNo}) !=
          kButtonYes) {
        backTo(1, "?JCH:CUSTOMERID");
        return false;
      }
    }
    if (JCH.CreationDate == 0) {
      ShowMessage({"Job Creation Date is Required.", "Required Field", MessageIcon::Information});
      backTo(4, "?JCH:CREATIONDATE");
      return false;
    }
    if (SYS.UseDepartments == 1 && JCH.DepartmentID.clip().empty()) {
      if (ShowMessage({"Your financial statement is a departmentalized statement, but this job |has not been "
                       "assigned to a specific department. Would you like to assign|a department at this time?",
                       "Department Not Assigned", MessageIcon::Question, kButtonYes | kButtonNo, kButtonYes}) ==
          kButtonYes) {
        window->select(feq("?JCH:DEPARTMENTID"));
        return false;
      }
    }
    if (JCH.TargetFringes != 0 && !targetFringesOk()) return false;
    if (Request == classlib::InsertRecord && idTaken()) {
      refuseTakenId();
      return false;
    }
    if (Request == classlib::InsertRecord && static_cast<int>(JCH.JobID.clip().size()) != JOBIDLEN) {
      classlib::AudibleBeep();
      ShowMessage({"The Job ID number must be " + std::to_string(JOBIDLEN) + " digits in length.",
                   "Invalid Job ID Number", MessageIcon::Exclamation});
      window->select(feq("?JCH:JOBID"));
      return false;
    }
    if (!contractMatchesPhases()) return false;
    if (managerCount() == 0) {
      if (SYS.ManagerRule == 1 &&
          ShowMessage({"No manager has been assigned to this job.|Do you wish to save the job anyway?",
                       "Save with No Job Manager?", MessageIcon::Question, kButtonYes | kButtonNo, kButtonYes}) !=
              kButtonYes)
        return false;
      if (SYS.ManagerRule == 2) {
        ShowMessage({"No manager has been assigned to this job.|The job cannot be saved until a manager|has been "
                     "assigned.",
                     "Unable to Save Job with No Manager", MessageIcon::Information});
        return false;
      }
    }
    return true;
  }

  bool targetFringesOk() {
    int rows = 0, withRate = 0;
    const std::string job = JCH.JobID.clip();
    CLEAR(JCW);
    JCW.JobID = job;
    db::SET(JCW_KEYJOBID, JCW_KEYJOBID);
    for (;;) {
      db::NEXT(JCWAGE);
      if (rt::ERRORCODE() || JCW.JobID.clip() != job) break;
      ++rows;
      if (rt::Decimal(JCW.TargetFringeRate) != rt::Decimal(0)) ++withRate;
    }
    rt::clearError();
    if (rows == 0 || withRate == rows) return true;
    GoToStep(*window, 5);
    const std::string clause = withRate == 0 ? "none of the craft codes in the list|box have a target fringe rate specified."
                                             : "some of the craft codes in the list|box have no target fringe rate specified.";
    const int answer = ShowMessage(
        {"On the Certification tab, you have indicated that wages charged|to certified craft codes on this job should "
         "be subject to a Target|Fringe Benefit Rate; however, " +
             clause +
             " This can cause timesheet|posting issues. Do you wish to fix the issue or ignore it for now?",
         "Fix Incorrect Setup?", MessageIcon::Question, kButtonYes | kButtonNo, kButtonYes});
    return answer != kButtonYes;
  }

  bool contractMatchesPhases() {
    const rt::Decimal contract = JCH.CurrentContract;
    const rt::Decimal phases = phaseTotal();
    const std::string type = JCH.BillingType.clip();
    const bool phased = type == "A" || type == "U" || (type == "B" && JCH.UseBillingPhases == 1);
    if (contract == rt::Decimal(0) || phases == rt::Decimal(0) || contract == phases || !phased) return true;
    if (contract == keptContract_ && phases == keptPhases_) return true;
    Reset(true);
    return ShowMessage({"The current contract amount is $" + std::string(rt::trimView(rt::FORMAT(contract, "n-15.2"))) +
                            ", the total of all |billing phase contract amounts is $" +
                            std::string(rt::trimView(rt::FORMAT(phases, "n-15.2"))) + ".  Save job anyway?",
                        "Contract Amount Mismatch", MessageIcon::Question, kButtonYes | kButtonNo, kButtonNo}) ==
           kButtonYes;
  }

  rt::Decimal phaseTotal() {
    rt::Decimal total;
    const std::string job = JCH.JobID.clip();
    CLEAR(JCP);
    JCP.JobID = job;
    db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
    for (;;) {
      db::NEXT(JCPHASE);
      if (rt::ERRORCODE() || JCP.JobID.clip() != job) break;
      total = total + rt::Decimal(JCP.ContractAmount);
    }
    rt::clearError();
    return total;
  }

  int managerCount() {
    int n = 0;
    const std::string job = JCH.JobID.clip();
    CLEAR(JCM);
    JCM.JobID = job;
    db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
    for (;;) {
      db::NEXT(JCMANAGER);
      if (rt::ERRORCODE() || JCM.JobID.clip() != job) break;
      ++n;
    }
    rt::clearError();
    return n;
  }

  void prepareRecord() {
    BuildManagerLists();
    JCH.TotalBudget = totalBudget();
    const std::string job = JCH.JobID.clip();
    CLEAR(IMG);
    IMG.Type = "JCHeader";
    IMG.StringID = job;
    db::SET(IMG_KEYTYPESTRINGID, IMG_KEYTYPESTRINGID);
    db::NEXT(IMAGES);
    JCH.Attachments = rt::ERRORCODE() == 0 && rt::sameTextNoCase(IMG.Type.clip(), "JCHeader") && IMG.StringID.clip() == job;
    rt::clearError();
    JCH.FlaggedMessages = 0;
    CLEAR(NOTE);
    NOTE.JobID = job;
    db::SET(NOTE_KEYJOBID, NOTE_KEYJOBID);
    for (;;) {
      db::NEXT(NOTES);
      if (rt::ERRORCODE() || NOTE.JobID.clip() != job) break;
      if (NOTE.Flags.clip().find('F') != std::string::npos) JCH.FlaggedMessages = 1;
    }
    rt::clearError();
    savedMark_ = 1;
  }

  rt::Decimal totalBudget() {
    rt::Decimal total;
    const std::string job = JCH.JobID.clip();
    CLEAR(JCC);
    JCC.JobID = job;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE() || JCC.JobID.clip() != job) break;
      total = total + rt::Decimal(JCC.CurrentBudget);
    }
    rt::clearError();
    return total;
  }

  void log(const std::string& text) {
    Access_USERLOG.PrimeRecord();
    ULG.UserID = USERID;
    ULG.Date = rt::TODAY();
    ULG.Time = rt::CLOCK();
    ULG.Area = "JC Job Setup";
    ULG.Description = text.size() > 100 ? text.substr(0, 100) : text;
    if (Access_USERLOG.TryInsert() != db::Level::Benign) {
      ShowMessage({rt::ERROR() + " Inserting UserLog", "", MessageIcon::Exclamation});
      rt::clearError();
    }
  }

  void writeLogRows() {
    if (GLO.LOGUSERACTIVITY != 2) return;
    const std::string id = JCH.JobID.clip();
    if (Request == classlib::InsertRecord) {
      log("Added job (" + id + ") " + std::string(JCH.JobName.view()));
      return;
    }
    if (Request != classlib::ChangeRecord || !Changed()) return;
    const std::string job = "Job " + id;
    auto money = [](const rt::Decimal& d) { return std::string(rt::trimView(rt::FORMAT(d, "n-20.2"))); };
    auto date = [](rt::Date d) { return rt::FORMAT(static_cast<long long>(d), "d1"); };
    const std::size_t before = logged_;
    auto text = [&](const std::string& label, const std::string& o, const std::string& n) {
      if (o != n) {
        log(job + ": Changed " + label + " from " + o + " to " + n);
        ++logged_;
      }
    };
    const auto& k = kept_;
    text("Job Name", k.JobName.clip(), JCH.JobName.clip());
    text("Original Contract", money(k.OriginalContract), money(JCH.OriginalContract));
    text("Current Contract", money(k.CurrentContract), money(JCH.CurrentContract));
    text("Amount Billed", money(k.Billed), money(JCH.Billed));
    text("Amount Received", money(k.Received), money(JCH.Received));
    text("Amount Retained", money(k.Retained), money(JCH.Retained));
    if (k.Active != JCH.Active) {
      log(job + (k.Active ? ": Marked Job Inactive" : ": Marked Job Active"));
      ++logged_;
    }
    text("Customer ID", std::to_string(k.CustomerID), std::to_string(JCH.CustomerID));
    text("Income Account", k.IncomeControl.clip(), JCH.IncomeControl.clip());
    text("Address", k.Address.clip(), JCH.Address.clip());
    text("Address 2", k.Address2.clip(), JCH.Address2.clip());
    text("City", k.City.clip(), JCH.City.clip());
    text("State", k.State.clip(), JCH.State.clip());
    text("Zip code", k.Zip.clip(), JCH.Zip.clip());
    text("Construction Start Date", date(k.BeginConstDate), date(JCH.BeginConstDate));
    text("Estimated Completion Date", date(k.EstimatedCompletionDate), date(JCH.EstimatedCompletionDate));
    text("Substantial Completion Date", date(k.SubstantialCompletionDate), date(JCH.SubstantialCompletionDate));
    text("Completion Date", date(k.CompletionDate), date(JCH.CompletionDate));
    if (k.CertifiedJob != JCH.CertifiedJob) {
      log(job + ": Set \"Certified Job\" to " + (k.CertifiedJob ? "FALSE" : "TRUE"));
      ++logged_;
    }
    text("Department", k.DepartmentID.clip(), JCH.DepartmentID.clip());
    text("Classification", k.Classification.clip(), JCH.Classification.clip());
    auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
    text("Billing Type", quoted(BillingTypeName(k.BillingType.clip())), quoted(BillingTypeName(JCH.BillingType.clip())));
    text("Category", quoted(CategoryName(k.Category.clip())), quoted(CategoryName(JCH.Category.clip())));
    if (logged_ == before) log("Changed job (" + id + ") " + std::string(JCH.JobName.view()));
  }

  void openingValues() {
    kept_ = JCH;
    keptCustomer_ = JCH.CustomerID;
    keptContract_ = JCH.CurrentContract;
    keptPhases_ = phaseTotal();
    caption_ = JCH.JobID.clip() + " - " + JCH.JobName.clip();
    if (Request == classlib::ChangeRecord && JCH.CreationDate == 0) fillCreationDate();
    FillFirstPayPeriod(Request == classlib::InsertRecord);
    LearnDropListValues();
    {
      auto lock = JobChangeOrderIDQueue.lock();
      JobChangeOrderIDQueue.free();
      const std::string job = JCH.JobID.clip();
      const JCCOH_Record keptCo = JCCOH;
      CLEAR(JCCOH);
      JCCOH.JobID = job;
      db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
      for (;;) {
        db::NEXT(JCCOH);
        if (rt::ERRORCODE() || JCCOH.JobID.clip() != job) break;
        JobChangeOrderIDQueue.COID = JCCOH.COID;
        JobChangeOrderIDQueue.ChangeOrderID = JCCOH.ChangeOrderID;
        JobChangeOrderIDQueue.add();
      }
      rt::clearError();
      JCCOH = keptCo;
    }
    currentBudget_ = JCH.TotalBudget;
    anticipatedProfit_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.TotalBudget);
    approvedChanges_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.OriginalContract);
    retentionRemaining_ = rt::Decimal(JCH.Retained) - rt::Decimal(JCH.RetentionReconciled);
    totalContractAmount_ = keptPhases_;
    entryWizard_ = static_cast<std::uint8_t>(std::atoi(
        rt::IniFile(rt::CLIP(INIPATH.view()) + "\\TYSetup.ini").get("Zentrova Tallyra", "JobEntryWizard", "0").c_str()));
    if (JCH.CustomerID) {
      CLEAR(ARC);
      ARC.CustomerID = JCH.CustomerID;
      db::GET(ARCUST, ARC_KEYCUSTOMERID);
      if (rt::ERRORCODE() == 0) customerName_ = ARC.CustomerName;
      rt::clearError();
    }
    if (JCH.CustomerID2) {
      CLEAR(ARC);
      ARC.CustomerID = JCH.CustomerID2;
      db::GET(ARCUST, ARC_KEYCUSTOMERID);
      if (rt::ERRORCODE() == 0) customer2Name_ = ARC.CustomerName;
      rt::clearError();
    }
    if (departmentLayout_.inUse() && !JCH.DepartmentID.clip().empty()) {
      CLEAR(GLD);
      GLD.DepartmentID = JCH.DepartmentID;
      db::GET(GLDEP, GLD_KEYDEPARTMENTID);
      if (rt::ERRORCODE() == 0) departmentName_ = GLD.Description;
      rt::clearError();
    }
  }

  void fillCreationDate() {
    if (JCH.ContractDate)
      JCH.CreationDate = JCH.ContractDate;
    else if (JCH.BeginConstDate)
      JCH.CreationDate = JCH.BeginConstDate;
    else {
      CLEAR(GLT);
      GLT.JobID = JCH.JobID;
      db::SET(GLT_KEYJOBID, GLT_KEYJOBID);
      db::NEXT(GLTRANS);
      JCH.CreationDate = rt::ERRORCODE() == 0 && GLT.JobID.clip() == JCH.JobID.clip() && GLT.TransDate ? GLT.TransDate : rt::TODAY();
      rt::clearError();
    }
  }

  void bindWindow() {
    window->bind("TabTitle", tabTitle_);
    window->bind("EntryWizard", entryWizard_);
    window->bind("LOC:CustomerName", customerName_);
    window->bind("LOC:Customer2Name", customer2Name_);
    window->bind("DepartmentName", departmentName_);
    window->bind("ApprovedChanges", approvedChanges_);
    window->bind("TotalCurrentBudget", currentBudget_);
    window->bind("AnticipatedProfit", anticipatedProfit_);
    window->bind("RetentionRemaining", retentionRemaining_);
    window->bind("LOC:TotalContractAmount", totalContractAmount_);
  }

  void Reset(bool force) override {
    WINDOWMANAGER::Reset(force);
    if (window && !InAcceptAll()) boldTabCaptions();
  }

  // The Notes and Attachments captions are bold while the job has some.
  void boldTabCaptions() {
    const std::string job = JCH.JobID.clip();
    const NOTES_Record keptNote = NOTE;
    CLEAR(NOTE);
    NOTE.JobID = job;
    db::SET(NOTE_KEYJOBID, NOTE_KEYJOBID);
    db::NEXT(NOTES);
    const bool notes = rt::ERRORCODE() == 0 && NOTE.JobID.clip() == job && !job.empty();
    rt::clearError();
    NOTE = keptNote;
    const IMAGES_Record keptImage = IMG;
    CLEAR(IMG);
    IMG.Type = "JCHeader";
    IMG.StringID = job;
    db::SET(IMG_KEYTYPESTRINGID, IMG_KEYTYPESTRINGID);
    db::NEXT(IMAGES);
    const bool images = rt::ERRORCODE() == 0 && rt::sameTextNoCase(IMG.Type.clip(), "JCHeader") &&
                        IMG.StringID.clip() == job && !job.empty();
    rt::clearError();
    IMG = keptImage;
    window->setFont(tabFeq(9), ui::FontSpec{"", 0, notes ? 700 : 400});
    window->setFont(tabFeq(11), ui::FontSpec{"", 0, images ? 700 : 400});
  }

  void bindListLocals() {
    for (auto& l : lists_) {
      l->BindLocal("LOC:MainManager", mainManagerIcon_);
      l->BindLocal("LOC:ManagerTitle", managerTitle_);
      l->BindLocal("CertDesc", certDesc_);
      l->BindLocal("FringeTableDesc", fringeTableDesc_);
      for (auto* m : {"LaborMarkup", "MaterialMarkup", "SubcontractMarkup", "EquipmentMarkup", "GeneralMarkup",
                      "BurdenMarkup"})
        l->BindLocal(m, markup_);
      l->BindLocal("LOC:PhaseDescription", phaseDescription_);
      l->BindLocal("LOC:DrawContract", drawContract_);
      l->BindLocal("TagStr", tagStr_);
    }
    lists_[0]->join = [this] {
      CLEAR(PRE);
      PRE.EmployeeID = JCM.EmployeeID;
      db::GET(PREMP, PRE_KEYEMPLOYEEID);
      if (rt::ERRORCODE()) CLEAR(PRE);
      rt::clearError();
      const bool pm = JCM.Type.clip() == "Project Manager";
      mainManagerIcon_ = (pm ? JCM.MainManager : JCM.MainSuper) ? 1 : 2;
      managerTitle_ = pm ? GLO.PROJECTMANAGERTITLE.clip() : GLO.SUPERINTENDENTTITLE.clip();
    };
    lists_[1]->join = [] {
      CLEAR(APV);
      if (JCC.VendorNo) {
        APV.VendorID = static_cast<std::uint32_t>(JCC.VendorNo);
        db::GET(APVENDOR, APV_KEYVENDORID);
        if (rt::ERRORCODE()) CLEAR(APV);
        rt::clearError();
      }
    };
    lists_[6]->join = [this] {
      phaseDescription_ = JCP.Description.clip();
      drawContract_ = rt::Decimal(JCP.ContractAmount) - rt::Decimal(JCP.ChangeOrderAmount);
    };
  }

  void afterOpen() {
    if (Request == classlib::ChangeRecord) window->disable(feq("?JCH:JOBID"));
    if (Request != classlib::ChangeRecord) window->disable(feq("?PRINTSUBCONTRACT"));
    if (Request == classlib::InsertRecord) {
      window->disable(feq("?OVERVIEW"));
      window->disable(feq("?OVERVIEW:2"));
    }
    if (GLOBALREPORTLIMIT == 7777) window->hide(feq("?OVERVIEW"));
    if (JCH.NoInsurance == 1) window->unhide(feq("?NOINSURANCEPROMPT"));
    if (JCH.Closed == 1) {
      JCH.Active = 0;
      window->disable(feq("?JCH:ACTIVE"));
    }
    const bool departments = departmentLayout_.inUse();
    for (const char* c : {"?JCH:DEPARTMENTID:PROMPT", "?JCH:DEPARTMENTID", "?CALLLOOKUP:3", "?DEPARTMENTNAME"})
      if (feq(c)) window->disable(feq(c), !departments);
    // Tab rights: one character per tab, '0' hides it.
    const std::string rights = USR.JobTabRights.clip();
    for (int t = 1; t <= kTabs; ++t)
      if (t <= static_cast<int>(rights.size()) && rights[static_cast<std::size_t>(t - 1)] == '0')
        window->hide(tabFeq(t));
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    SetWizardMode(*window, entryWizard_ != 0, step_);
    tabTitle_ = entryWizard_ ? kTabTitles[0] : "";
    boldTabCaptions();
    window->display();
    TakeSnapshot();
  }

  // The tabs are declared in order: the sheet's n-th tab.
  int tabFeq(int n) const {
    static const char* const labels[kTabs] = {"?TAB:1", "?TAB:2", "?TAB:3", "?TAB:4",  "?TAB:5", "?TAB:6",
                                              "?TAB:7", "?TAB:8", "?TAB:9", "?TAB:10", "?TAB:11"};
    return feq(labels[n - 1]);
  }

  void stepWizard(int direction) {
    for (int s = step_ + direction; s >= 1 && s <= kTabs; s += direction) {
      if (window->control(tabFeq(s))->hidden) continue;
      step_ = s;
      break;
    }
    GoToStep(*window, step_);
    tabTitle_ = kTabTitles[step_ - 1];
    window->disable(feq("?BACK"), step_ == 1);
    window->disable(feq("?NEXT"), step_ == kTabs);
    window->disable(feq("?OK"), step_ != kTabs);
    window->display();
  }

  // --- the lists of the tabs: each limited to this job, opening its own form
  struct ListSpec {
    const char* list;
    db::File* file;
    const db::Key* key;
    const char* jobField;
    const char* procedure;
    const char* insert;
    const char* change;
    const char* remove;
    const char* count;
  };

  void setUpLists() {
    const ListSpec specs[] = {
        {"?LIST:5", &JCMANAGER, &JCM_KEYJOBID, "JCM:JobID", "UPDATEJCMANAGER", "?INSERT:9", "?CHANGE:9", "?DELETE:9", nullptr},
        {"?BROWSE:2", &JCCOST, &JCC_KEYJOBCODETYPE, "JCC:JobID", "UPDATEJCCOST", "?INSERT:3", "?CHANGE:3", "?DELETE:3",
         "?LOC:RECORDCOUNTDISPLAYBUDGET"},
        {"?LIST", &JCCOH, &JCCOH_KEYJOBID, "JCCOH:JobID", "UpdateJCCOH", "?INSERT", "?CHANGE", "?DELETE",
         "?LOC:RECORDCOUNTDISPLAYCO"},
        {"?LIST:4", &JCWAGE, &JCW_KEYJOBID, "JCW:JobID", "UpdateJCWage", "?INSERT:5", "?CHANGE:5", "?DELETE:5",
         "?LOC:RECORDCOUNTDISPLAYCERT"},
        {"?PHASELISTAJB", &JCPHASE, &JCP_KEYJOBID, "JCP:JobID", "UPDATEJCPHASE", "?INSERT:6", "?CHANGE:6", "?DELETE:6",
         "?LOC:RECORDCOUNTDISPLAYAJB"},
        {"?PHASELISTUPB", &JCPHASE, &JCP_KEYJOBID, "JCP:JobID", "UPDATEJCPHASEUPB", "?INSERT:7", "?CHANGE:7", "?DELETE:7",
         "?LOC:RECORDCOUNTDISPLAYUPB"},
        {"?PHASELISTDRAW", &JCPHASE, &JCP_KEYJOBID, "JCP:JobID", "UPDATEJCPHASEAIA", "?INSERT:2", "?CHANGE:2",
         "?DELETE:2", "?LOC:RECORDCOUNTDISPLAYDRAW"},
        {"?LIST:3", &NOTES, &NOTE_KEYJOBID, "NOTE:JobID", "UPDATENOTES", "?INSERT:4", "?CHANGE:4", "?DELETE:4",
         "?LOC:RECORDCOUNTDISPLAYNOTES"},
        {"?IMAGELIST", &IMAGES, &IMG_KEYTYPESTRINGID, "IMG:StringID", "UPDATEIMAGES", nullptr, "?CHANGE:8", nullptr, nullptr},
    };
    for (const auto& s : specs) {
      auto list = std::make_unique<TabList>();
      list->Init(*this, s.list, *s.file);
      list->AddSortOrder(*s.key);
      if (std::string(s.list) == "?IMAGELIST") list->AddRange("IMG:Type", rt::Value(std::string("JCHeader")));
      list->AddRange(s.jobField, [] { return rt::Value(JCH.JobID.clip()); });
      if (std::string(s.list) == "?PHASELISTDRAW") list->SetFilter("(JCH:ChangeOrdersInPhase=0 OR JCP:COID=0)");
      const std::string procedure = s.procedure;
      const int request = Request;
      list->UpdateProcedure = [procedure, request] {
        // A view-only form opens nothing.
        if (request == classlib::ViewRecord) {
          GLOBALREQUEST = 0;
          GLOBALRESPONSE = classlib::RequestCancelled;
          return;
        }
        CallProcedure(procedure);
      };
      list->InsertControl = s.insert ? feq(s.insert) : 0;
      list->ChangeControl = s.change ? feq(s.change) : 0;
      list->DeleteControl = s.remove ? feq(s.remove) : 0;
      if (s.count) list->RecordCountControl = feq(s.count);
      list->ViewOnly = Request == classlib::ViewRecord;
      lists_.push_back(std::move(list));
    }
  }

  class TabList : public classlib::BROWSECLASS {
   public:
    std::function<void()> join;
    bool ValidateRecord() override {
      if (join) join();
      return true;
    }
  };
  std::vector<std::unique_ptr<TabList>> lists_;
  JobRecord record_;
  JCHEADER_Record kept_;
  DepartmentLayout departmentLayout_;
  std::string caption_, takenId_, leftId_;
  std::uint32_t keptCustomer_ = 0;
  rt::Decimal keptContract_, keptPhases_;
  rt::FString<30> tabTitle_;
  std::uint8_t entryWizard_ = 0, savedMark_ = 0;
  int step_ = 1;
  bool defaultBudgetDone_ = false;
  std::size_t logged_ = 0;
  std::uint8_t mainManagerIcon_ = 2;
  rt::FString<20> managerTitle_, markup_;
  rt::FString<30> certDesc_, fringeTableDesc_;
  rt::FString<50> phaseDescription_;
  rt::Dec<15, 2> drawContract_;
  rt::FString<1> tagStr_;
  rt::FString<50> customerName_;
  rt::FString<40> customer2Name_;
  rt::FString<20> departmentName_;
  rt::Dec<15, 2> approvedChanges_, currentBudget_, anticipatedProfit_, retentionRemaining_, totalContractAmount_;
};

}  // namespace

}  // namespace tlyjc::jobs

extern "C" void UPDATEJCHEADER() {
  tlyjc::jobs::JobForm w;
  w.Run();
}
