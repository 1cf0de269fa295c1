// The job form: one JCHEADER row on a sheet of eleven tabs, opened by the job
// browse for Add, Change, Delete and View.
#include "tables/jobs/UpdateJCHeader.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/INICLASS.h"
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
#include "classlib/CALENDARCLASS.h"
#include "frame/CaseRule.h"
#include "frame/OpenFile.h"
#include "frame/SendToWindow.h"
#include "frame/WindowFrame.h"
#include "classlib/ListHelpers.h"
#include "tables/codes/NoteTags.h"
#include "tables/jobs/JobFormLists.h"
#include "db/ColumnReader.h"
#include "kits/ReportDesignerKit.h"
#include "kits/WindowKit.h"
#include "kits/tagHTMLHelp.h"
#include "siblings/AddressTools.h"
#include "siblings/Attachments.h"
#include "siblings/MiscProcedures.h"
#include "tables/codes/ChangeOrderAttachments.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "tables/codes/PurchaseOptions.h"
#include "tables/jobs/BillingPhases.h"
#include "tables/jobs/BudgetActions.h"
#include "tables/jobs/JobFormFields.h"
#include "tables/jobs/JobWindows.h"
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
    UseLibraryObjects(*this);  // the window's place and size kept under "UpdateJCHeader"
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
    readPrompts();
    openingValues();
    bindWindow();
    setUpLists();
    bindListLocals();
    setUpListFigures();
    setTitle();
    designed_ = window->at;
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
    if (takeAction(f)) return classlib::Level::Benign;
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
    } else if ((f == feq("?JCH:ORIGINALCONTRACT") || f == feq("?JCH:CURRENTCONTRACT")) && !InAcceptAll()) {
      // The changes and the anticipated profit follow the contract at once.
      contractFigures();
      window->display();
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
    } else if (Request != classlib::ViewRecord && !InAcceptAll()) {
      for (const JobDropList& d : JobDropLists())
        if (f == feq(d.control)) AddTypedDropListValue(*window, f, d.list);
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeWindowEvent() override {
    if (window->event() == ui::Event::AlertKey && takeWindowKey(window->keyCode())) return classlib::Level::Benign;
    if (window->event() == ui::Event::Drop && !window->dropFiles().empty() &&
        window->control(feq("?CURRENTTAB"))->selected == 11) {
      droppedFiles_ = window->dropFiles();
      window->post(ui::Event::Accepted, feq("?INSERTIMAGE"));
      return classlib::Level::Benign;
    }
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
    if (sendToItems_.TakeEvent(*window)) return classlib::Level::Benign;
    if (window->event() == ui::Event::Accepted && window->field() && beforeLists(window->field()))
      return classlib::Level::Benign;
    for (auto& h : helpers_)
      if (h && h->TakeEvent()) return classlib::Level::Benign;
    if (frame_.TakeEvent()) return classlib::Level::Benign;
    enableSendTo();
    if (window->event() == ui::Event::AlertKey && window->field() && takeWindowKey(window->keyCode()))
      return classlib::Level::Benign;
    // The lists would answer "completed" for a window closed without OK.
    if (window->event() == ui::Event::CloseWindow && Response == 0) {
      Response = classlib::RequestCancelled;
      writeChangedContract();
    }
    const int rv = WINDOWMANAGER::TakeEvent();
    // after the resizer has laid the tab out for the new size
    if (window && window->event() == ui::Event::Sized) FitAttachmentPreview(*window, preview_);
    if (window) addPhaseAgain();
    return rv;
  }

  int TakeNewSelection() override {
    if (window->field() == feq("?LIST:3") && window->mouseColumn() == 1 && lists_[Notes]->Selected()) {
      toggleNoteTag();
      return classlib::Level::Benign;
    }
    const bool sheet = window->field() == feq("?CURRENTTAB");
    if (sheet) {
      const int tab = window->control(feq("?CURRENTTAB"))->selected;
      if (tab != 1 && Request == classlib::InsertRecord) leaveGeneralTab();
      window->setDropId(0, tab == 11 ? "~FILE" : "");
      approvedChanges_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.OriginalContract);
      window->display();
    }
    const int rv = WINDOWMANAGER::TakeNewSelection();
    if (window->field() == feq("?IMAGELIST")) showPreview();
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
    frame_.Kill();
    for (auto& h : helpers_)
      if (h) h->Kill();
    helpers_.clear();
    for (auto* fm : tables()) fm->Close();
    return WINDOWMANAGER::Kill();
  }

 private:
  static std::vector<db::FILEMANAGER*> tables() {
    return {&Access_SYSTEMS, &Access_JCHEADER, &Access_JCHEADERALIAS, &Access_JCCOST, &Access_JCPHASE,
            &Access_JCCOH,   &Access_JCWAGE,   &Access_JCMANAGER,     &Access_NOTES,  &Access_IMAGES,
            &Access_USERLOG, &Access_GLDEP,    &Access_ARCUST,        &Access_GLTRANS, &Access_USERDEF,
            &Access_DROPLIST, &Access_LIMLIST, &Access_JCCODE, &Access_PREMP, &Access_APVENDOR, &Access_JCBILLCODE, &Access_JCEXCEPT, &Access_PRUNTABL, &Access_PRUNDET, &Access_APLIEN, &Access_PRCERT,
            &Access_JCCOD,   &Access_PRCTABLE, &Access_PRDETAIL, &Access_PRTRANS, &Access_INMASTER, &Access_INVENDOR,
            &Access_POMASTER, &Access_PODETAIL, &Access_GLMASTER, &Access_ARTCODE, &Access_IMAGEDATA};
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
    CompliancePendingFocus.set(0);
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

  // Taken by another job, or the id purchase options are kept under.
  bool idTaken() {
    const std::string id = JCH.JobID.clip();
    if (id.empty()) return false;
    if (IsReservedJobId(id)) return true;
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
    if (IsReservedJobId(JCH.JobID.clip()))
      ShowMessage({"Job ID " + JCH.JobID.clip() + " is reserved for purchase options.  Please enter another number.",
                   "Reserved Job Number", MessageIcon::Information});
    else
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
    std::int64_t n = 0;
    ReadPhaseFigures(jobId(), false, false, total, n);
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

  // The prompts of the user-defined fields are the company's (the USERDEF
  // row "JCHeader"), shown in every mode; Edit Prompts changes them for
  // every job.
  void readPrompts() {
    CLEAR(USD);
    USD.File = "JCHeader";
    if (Access_USERDEF.TryFetch(USD_KEYFILE) != db::Level::Benign) {
      CLEAR(USD);
      USD.File = "JCHeader";
    }
    rt::clearError();
    promptsAtOpening_ = USD;
  }

  // Edited prompts are written with the job (the row made when there is none).
  void writePrompts() {
    const auto texts = [](const USERDEF_Record& r) {
      return std::vector<std::string>{r.U1.clip(),  r.U2.clip(),  r.U3.clip(),  r.U4.clip(),  r.U5.clip(),
                                      r.U6.clip(),  r.U7.clip(),  r.U8.clip(),  r.U9.clip(),  r.U10.clip(),
                                      r.U11.clip(), r.U12.clip(), r.U13.clip(), r.U14.clip(), r.U15.clip()};
    };
    if (texts(USD) == texts(promptsAtOpening_)) return;
    const USERDEF_Record edited = USD;
    CLEAR(USD);
    USD.File = "JCHeader";
    const bool stored = Access_USERDEF.TryFetch(USD_KEYFILE) == db::Level::Benign;
    USD = edited;
    USD.File = "JCHeader";
    if ((stored ? Access_USERDEF.TryUpdate() : Access_USERDEF.TryInsert()) != db::Level::Benign) {
      ShowMessage({rt::ERROR() + (stored ? " Saving UserDef" : " Adding UserDef"), "", MessageIcon::None});
      return;
    }
    promptsAtOpening_ = USD;
  }

  void prepareRecord() {
    writePrompts();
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
    BudgetFigures f;
    ReadBudgetFigures(jobId(), f);
    return f.current;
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
    window->bind("TotalOriginalBudget", totalOriginalBudget_);
    window->bind("TotalCostToDate", totalCostToDate_);
    window->bind("NumberOfChangeOrders", numberOfChangeOrders_);
    for (int i = 0; i < 9; ++i) window->bind(kChangeSums[i], changeSums_[i]);
    for (int i = 0; i < 7; ++i) window->bind(kCountTexts[i], countText_[i]);
    for (int i = 0; i < 6; ++i) window->bind(kMethodUses[i], methodText_[i]);
    window->bind("BillingCodeTableDescription", craftTableDescription_);
    window->bind("TargetFringeType", targetFringeType_);
    window->bind("CodeLookup", codeLookup_);
    targetFringeType_ = JCH.TargetFringes == 1   ? "Use Target Fringe Rates"
                        : JCH.TargetFringes == 2 ? "Use Target Wage Plus Fringe Rates"
                                                 : "No Target Fringe Rates";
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
    lists_[Wages]->join = [this] {
      // the craft's and the union table's own descriptions beside each rate
      const PRCERT_Record keptCraft = PRC;
      const PRUNTABL_Record keptTable = PRUT;
      CLEAR(PRC);
      PRC.CertifiedID = JCW.CertifiedID;
      db::GET(PRCERT, PRC_KEYCERTIFIEDID);
      certDesc_ = rt::ERRORCODE() == 0 && !JCW.CertifiedID.clip().empty() ? PRC.Description.clip() : "";
      rt::clearError();
      CLEAR(PRUT);
      PRUT.TableID = JCW.TableID;
      db::GET(PRUNTABL, PRUT_KEYTABLEID);
      fringeTableDesc_ = rt::ERRORCODE() == 0 && JCW.TableID != 0 ? PRUT.Description.clip() : "";
      rt::clearError();
      PRC = keptCraft;
      PRUT = keptTable;
    };
    lists_[6]->join = [this] {
      phaseDescription_ = JCP.Description.clip();
      drawContract_ = rt::Decimal(JCP.ContractAmount) - rt::Decimal(JCP.ChangeOrderAmount);
    };
  }

  void afterOpen() {
    FillJobDropLists(*window);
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
    showBillingMethods();
    showBillingType();
    showCraftTableDescription();
    setUpFrame();
    setUpWindowKeys();
    setUpAttachmentPreview();
    showPreview();
    sizeOnOpening();
    for (const SendToList& l : kSendTo) sendToItems_.Add(*window, feq(listLabel(l.list)), feq(l.button));
    enableSendTo();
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

  // --- the tabs' buttons and fields ------------------------------------------
  static constexpr const char* kMethodUses[6] = {"LaborMethod",    "MaterialMethod", "SubcontractMethod",
                                                 "EquipmentMethod", "GeneralMethod",  "BurdenMethod"};
  static constexpr const char* kMethodControls[6] = {"?LABORMETHOD",    "?MATERIALMETHOD", "?SUBCONTRACTMETHOD",
                                                     "?EQUIPMENTMETHOD", "?GENERALMETHOD",  "?BURDENMETHOD"};
  static constexpr const char* kMarkupControls[6] = {"?JCH:LABORMARKUP",    "?JCH:MATERIALMARKUP",
                                                     "?JCH:SUBCONTRACTMARKUP", "?JCH:EQUIPMENTMARKUP",
                                                     "?JCH:GENERALMARKUP",  "?JCH:BURDENMARKUP"};
  enum ListIndex { Managers, Budget, ChangeOrders, Wages, PhasesAjb, PhasesUpb, PhasesDraw, Notes, Images };

  bool viewOnly() const { return Request == classlib::ViewRecord; }
  std::string jobId() const { return JCH.JobID.clip(); }
  bool is(int f, const char* label) const { return f && f == feq(label); }
  void hideIf(const char* label, bool hidden) {
    if (const int f = feq(label)) window->hide(f, hidden);
  }
  // The highlighted row of a list into its buffer; false when none.
  bool fetchHighlighted(ListIndex i) {
    const int n = lists_[i]->Selected();
    if (n <= 0) return false;
    lists_[i]->SelectRow(n);
    return true;
  }
  void reloadList(ListIndex i) {
    lists_[i]->ResetSort(true);
    window->display();
  }
  void forcedRefresh() {
    Reset(true);
    window->display();
  }
  static int ask(const std::string& text, const std::string& title, const char* buttons = "&Yes|&No",
                 int deflt = 1) {
    return ui::MESSAGE(text, title, ui::Icon::Question, buttons, deflt);
  }
  std::array<decltype(JCH.LaborFlag)*, 6> methodFlags() {
    return {&JCH.LaborFlag, &JCH.MaterialFlag, &JCH.SubcontractFlag, &JCH.EquipmentFlag, &JCH.GeneralFlag,
            &JCH.BurdenFlag};
  }

  // Billing methods shown from the job's codes; rate entries open for 1–3.
  void showBillingMethods() {
    const auto flags = methodFlags();
    for (int i = 0; i < 6; ++i) {
      const std::string code = flags[static_cast<std::size_t>(i)]->clip();
      methodText_[i] = BillingMethodText(kCostTypes[i], code);
      const int m = feq(kMarkupControls[i]);
      if (!m) continue;
      window->disable(m, !MarkupEnabled(code));
      window->control(m)->picture = MarkupPicture(code);
      window->changed(m);
    }
    window->display();
  }

  void showPhaseControls() {
    const bool on = JCH.UseBillingPhases == 1;
    for (const char* c : {"?PHASELISTAJB", "?LOC:RECORDCOUNTDISPLAYAJB", "?SENDTO:5", "?MOVEUP:6", "?MOVETOP:6",
                          "?MOVEDOWN:6", "?MOVEBOTTOM:6", "?INSERT:6", "?CHANGE:6", "?DELETE:6", "?RENUMBER",
                          "?IMPORTBILLINGPHASES", "?LOC:TOTALCONTRACTAMOUNT", "?LOC:TOTALCONTRACTAMOUNT:PROMPT",
                          "?JCH:CURRENTCONTRACT:2", "?JCH:CURRENTCONTRACT:2:PROMPT", "?AUTOCREATE",
                          "?CHANGEALLBILLINGMETHODS"})
      hideIf(c, !on);
    hideIf("?BILLINGMETHODGROUP", on);
  }

  void showBillingType() {
    const std::string t = JCH.BillingType.clip();
    hideIf("?AUTOJOBGROUP", t != "B");
    hideIf("?AIAGROUP", t != "A");
    hideIf("?UNITPRICEGROUP", t != "U");
    if (t == "B") lists_[PhasesAjb]->ResetSort(true);
    if (t == "A") lists_[PhasesDraw]->ResetSort(true);
    if (t == "U") lists_[PhasesUpb]->ResetSort(true);
    hideIf("?RENUMBER", t == "T");
    for (const char* c : {"?JCH:ARCHITECTCONTRACTDATE:2", "?POPCALENDAR:12"}) hideIf(c, t != "A");
    // the prompt names whichever of the two contract dates is shown
    for (const char* c : {"?JCH:CONTRACTDATE", "?POPCALENDAR:10"}) hideIf(c, t == "A");
    if (t == "A" || t == "U") hideIf("?IMPORTBILLINGPHASES", false);
    if (t == "T") hideIf("?IMPORTBILLINGPHASES", true);
    if (t == "B") showPhaseControls();
    for (const char* c : {"?AUTOCREATE", "?CHANGEALLBILLINGMETHODS"}) {
      if (t == "B" && JCH.UseBillingPhases == 1) hideIf(c, false);
      if (t == "A") hideIf(c, false);
      if (t == "U" || t == "T") hideIf(c, true);
    }
    const bool noTotals = t == "T" || (t == "B" && JCH.UseBillingPhases != 1);
    for (const char* c : {"?LOC:TOTALCONTRACTAMOUNT", "?LOC:TOTALCONTRACTAMOUNT:PROMPT", "?JCH:CURRENTCONTRACT:2",
                          "?JCH:CURRENTCONTRACT:2:PROMPT"})
      hideIf(c, noTotals);
  }

  void showCraftTableDescription() {
    craftTableDescription_ = "";
    const std::string id = JCH.BillingCraftTableID.clip();
    if (id.empty()) return;
    CLEAR(PRCT);
    PRCT.TableID = id;
    db::GET(PRCTABLE, PRCT_KEYTABLEID);
    if (rt::ERRORCODE() == 0) craftTableDescription_ = PRCT.Description;
    rt::clearError();
  }

  // --- field events: case rules, F2, date keys, focus ---
  struct CaseField {
    const char* control;
    const char* key;
  };
  static const std::vector<CaseField>& caseFields() {
    static const std::vector<CaseField> fields = [] {
      std::vector<CaseField> v = {
          {"?JCH:JOBNAME", "JCH:JobName"},          {"?JCH:CUSTOMERCONTACT", "JCH:CustomerContact"},
          {"?JCH:ADDRESS", "JCH:Address"},          {"?JCH:CITY", "JCH:City"},
          {"?JCH:SUBDIVISION", "JCH:Subdivision"},  {"?JCH:LOT", "JCH:Lot"},
          {"?JCH:LOTSIZE", "JCH:LotSize"},          {"?JCH:BUILDINGDESCRIPTION", "JCH:BuildingDesc"},
          {"?JCH:PLANNO", "JCH:PlanNo"},            {"?JCH:TAXID", "JCH:TaxID"},
          {"?JCH:ARCHITECTNAME", "JCH:ArchitectName"}, {"?JCH:ARCHITECTADDRESS", "JCH:ArchitectAddress"},
          {"?JCH:ARCHITECTCITY", "JCH:ArchitectCity"}, {"?JCH:ARCHITECTCONTACT", "JCH:ArchitectContact"},
          {"?JCH:ARCHITECTJOBNO", "JCH:ArchitectJobNo"}, {"?JCH:BANKNAME", "JCH:BankName"},
          {"?JCH:BANKADDRESS", "JCH:BankAddress"},  {"?JCH:BANKCITY", "JCH:BankCity"},
          {"?JCH:BANKCONTACT", "JCH:BankContact"},  {"?JCH:LOANNO", "JCH:LoanNo"},
          {"?JCH:TAXCODE", "JCH:TaxCode"},          {"?JCH:DEFAULTPONUMBER", "JCH:DefaultPONumber"}};
      static const char* const uds[15][2] = {
          {"?JCH:UD1", "JCH:UD1"},   {"?JCH:UD2", "JCH:UD2"},   {"?JCH:UD3", "JCH:UD3"},   {"?JCH:UD4", "JCH:UD4"},
          {"?JCH:UD5", "JCH:UD5"},   {"?JCH:UD6", "JCH:UD6"},   {"?JCH:UD7", "JCH:UD7"},   {"?JCH:UD8", "JCH:UD8"},
          {"?JCH:UD9", "JCH:UD9"},   {"?JCH:UD10", "JCH:UD10"}, {"?JCH:UD11", "JCH:UD11"}, {"?JCH:UD12", "JCH:UD12"},
          {"?JCH:UD13", "JCH:UD13"}, {"?JCH:UD14", "JCH:UD14"}, {"?JCH:UD15", "JCH:UD15"}};
      for (const auto& u : uds) v.push_back({u[0], u[1]});
      return v;
    }();
    return fields;
  }
  struct KeyButton {
    const char* field;
    const char* button;
  };
  static const std::vector<KeyButton>& f2Buttons() {
    static const std::vector<KeyButton> v = {
        {"?JCH:INCOMECONTROL", "?CALLLOOKUP:2"},
        {"?JCH:CUSTOMERID", "?CALLLOOKUP"},
        {"?JCH:CUSTOMERID2", "?CALLLOOKUP:5"},
        {"?JCH:DEPARTMENTID", "?CALLLOOKUP:3"},
        {"?BROWSE:2", "?SEARCH"},
        {"?JCH:ARCHITECTNAME", "?LOOKUPARCHITECT"},
        {"?JCH:BANKNAME", "?LOOKUPBANK"},
        {"?JCH:BILLINGCRAFTTABLEID", "?CALLLOOKUP:BILLINGCRAFTTABLE"},
        {"?JCH:TAXCODE", "?CALLLOOKUP:4"},
        {"?JCH:CREATIONDATE", "?POPCALENDAR:CREATIONDATE"},
        {"?JCH:BEGINCONSTDATE", "?POPCALENDAR"},
        {"?JCH:ESTIMATEDCOMPLETIONDATE", "?POPCALENDAR:2"},
        {"?JCH:SUBSTANTIALCOMPLETIONDATE", "?POPCALENDAR:8"},
        {"?JCH:COMPLETIONDATE", "?POPCALENDAR:9"},
        {"?JCH:LASTDATEWORKED", "?CALENDAR:LASTDATEWORKED"},
        {"?JCH:PEAKEMPLOYMENTDATE", "?POPCALENDAR:3"},
        {"?JCH:ARCHITECTCONTRACTDATE", "?POPCALENDAR:4"},
        {"?JCH:LASTAPPDATE", "?POPCALENDAR:5"},
        {"?JCH:LOANDATE", "?POPCALENDAR:6"},
        {"?JCH:LOANDUEDATE", "?POPCALENDAR:7"},
        {"?JCH:CONTRACTDATE", "?POPCALENDAR:10"},
        {"?JCH:ARCHITECTCONTRACTDATE:2", "?POPCALENDAR:12"},
        {"?JCH:LASTBILLINGDATE", "?POPCALENDAR:11"}};
    return v;
  }
  // Calendar buttons with the date each sets and the entry showing it.
  struct CalendarButton {
    const char* button;
    const char* entry;
    rt::Date* date;
  };
  std::vector<CalendarButton> calendars() {
    return {{"?POPCALENDAR:CREATIONDATE", "?JCH:CREATIONDATE", &JCH.CreationDate},
            {"?POPCALENDAR", "?JCH:BEGINCONSTDATE", &JCH.BeginConstDate},
            {"?POPCALENDAR:2", "?JCH:ESTIMATEDCOMPLETIONDATE", &JCH.EstimatedCompletionDate},
            {"?POPCALENDAR:8", "?JCH:SUBSTANTIALCOMPLETIONDATE", &JCH.SubstantialCompletionDate},
            {"?POPCALENDAR:9", "?JCH:COMPLETIONDATE", &JCH.CompletionDate},
            {"?CALENDAR:LASTDATEWORKED", "?JCH:LASTDATEWORKED", &JCH.LastDateWorked},
            {"?POPCALENDAR:3", "?JCH:PEAKEMPLOYMENTDATE", &JCH.PeakEmploymentDate},
            {"?POPCALENDAR:4", "?JCH:ARCHITECTCONTRACTDATE", &JCH.ArchitectContractDate},
            {"?POPCALENDAR:5", "?JCH:LASTAPPDATE", &JCH.LastAppDate},
            {"?POPCALENDAR:6", "?JCH:LOANDATE", &JCH.LoanDate},
            {"?POPCALENDAR:7", "?JCH:LOANDUEDATE", &JCH.LoanDueDate},
            {"?POPCALENDAR:10", "?JCH:CONTRACTDATE", &JCH.ContractDate},
            {"?POPCALENDAR:12", "?JCH:ARCHITECTCONTRACTDATE:2", &JCH.ArchitectContractDate},
            {"?POPCALENDAR:11", "?JCH:LASTBILLINGDATE", &JCH.LastBillingDate}};
  }

  // The standard furniture: spell check, calculator, navigation, clipboard
  // pop-up, remembered entries, resize rules and the designed size as the
  // least, case rules, F2 and the date keys.
  void setUpFrame() {
    WindowFrameSetup s;
    s.spellProcedure = 197;
    s.help = false;  // the form's topic follows its tab
    s.defaultButton = Request == classlib::ViewRecord ? 0 : OkControl;
    s.keyboardNavigation = true;
    s.clipboardPopup = true;
    s.autoEntrySection = "UpdateJCHeader";
    for (const std::string& c : autoEntryControls())
      if (feq(c.c_str())) s.autoEntryControls.push_back(c);
    s.resize = resizeRules();
    for (const auto& c : caseFields()) s.caseRules.push_back({c.control, c.key});
    // The history key recalls the last saved job's value only in the job's own fields.
    for (const ui::Control& c : window->controls())
      if (c.use.size() > 4 && rt::sameTextNoCase(c.use.substr(0, 4), "JCH:")) s.historyControls.push_back(c.label);
    for (const auto& k : f2Buttons()) {
      bool date = false;
      for (const auto& c : calendars())
        if (std::string(c.entry) == k.field && std::string(c.entry) != "?JCH:CREATIONDATE") date = true;
      if (date)
        s.dateEntries.push_back({k.field, k.button});
      else
        s.lookupEntries.push_back({k.field, k.button});
    }
    // The resize rules are set on the controls as designed; a size restored
    // from the user's settings is applied afterwards (sizeOnOpening).
    const ui::Rect shown = window->at;
    window->at = designed_;
    frame_.Init(*this, s);
    window->at = shown;
    for (auto& l : lists_) {
      if (l.get() == lists_[PhasesDraw].get()) continue;  // keeps its phase order
      classlib::ListHelperSetup h;
      h.browse = l.get();
      helpers_.push_back(classlib::MakeListHelpers(*this, h));
    }
  }

  static std::vector<std::string> autoEntryControls() {
    auto field = [](const std::string& name) { return '?' + name; };
    std::vector<std::string> v = {"?CODELOOKUP", "?JCH:JOBID", "?JCH:JOBNAME", "?JCH:INCOMECONTROL",
                                  "?JCH:CUSTOMERCONTACT", "?JCH:DEPARTMENTID", "?JCH:SUBDIVISION", "?JCH:LOT",
                                  "?JCH:LOTSIZE", "?JCH:BUILDINGDESCRIPTION", "?JCH:PLANNO", "?LOC:FPCLOSED",
                                  "?JCH:TAXID", "?JCH:CONTRACTAGENCY", "?JCH:PROJECTID", "?JCH:AWARDINGBODYID",
                                  "?JCH:PROJECTNUM", "?JCH:CONTRACTID", "?JCH:EMAIL", "?JCH:APPNO", "?JCH:LOANNO",
                                  "?JCH:CONTRACTNO", "?JCH:BILLINGCRAFTTABLEID", "?JCH:ESTIMATOR", "?JCH:TAXCODE",
                                  "?JCH:DEFAULTPONUMBER", "?JCH:DEFAULTWORKORDER"};
    for (const char* who : {"", "OWNER", "ARCHITECT", "BANK"})
      for (const char* part : {"NAME", "ADDRESS", "ADDRESS2", "CITY", "STATE", "ZIP", "PROVINCE", "COUNTRY", "PHONE",
                               "FAX", "CONTACT"}) {
        if (!*who && std::string(part) == "NAME") continue;
        if (!*who && std::string(part) == "CONTACT") continue;
        v.push_back(field(std::string("JCH:") + who + part));
      }
    for (int i = 1; i <= 15; ++i) {
      v.push_back(field("USD:U" + std::to_string(i)));
      v.push_back(field("JCH:UD" + std::to_string(i)));
    }
    return v;
  }

  // The sheet, lists, picture and list groups grow and shrink in height;
  // the buttons and figures under them keep to the window's bottom (both
  // overview buttons: the second stands in the bottom row here).
  static std::vector<WindowFrameSetup::Follow> resizeRules() {
    using classlib::Resize::FixBottom;
    using classlib::Resize::LockPosition;
    using classlib::Resize::LockSize;
    using classlib::Resize::ResizeHeight;
    std::vector<WindowFrameSetup::Follow> v;
    for (const char* c : {"?CURRENTTAB", "?BROWSE:2", "?LIST", "?LIST:4", "?LIST:3", "?PHASELISTAJB", "?PHASELISTUPB",
                          "?PHASELISTDRAW", "?IMAGELIST", "?IMAGE", "?COGROUP", "?WAGERATEGROUP", "?PHASEGROUP",
                          "?AUTOJOBGROUP", "?UNITPRICEGROUP", "?AIAGROUP", "?NOTEGROUP"})
      v.push_back({c, LockPosition, ResizeHeight});
    for (const char* c :
         {"?SENDTO", "?DUPLICATEBUTTON", "?IMPORTBUTTON", "?PRINTSUBCONTRACT", "?PURCHASEOPTIONS", "?CREATEPOS",
          "?ADJUSTBUDGETS", "?ACTIVATE", "?RECALCCHANGEORDERS", "?ITEMBREAKDOWN", "?TOTALORIGINALBUDGET",
          "?TOTALCURRENTBUDGET", "?TOTALCOSTTODATE", "?INSERT:3", "?CHANGE:3", "?DELETE:3", "?TAKEORA",
          "?QUICKBUDGETENTRY", "?SENDTO:2", "?INSERT", "?CHANGE", "?DELETE", "?NUMBEROFCHANGEORDERS", "?PROMPT65",
          "?INTERNALBUDGETCHANGES", "?APPROVEDCONTRACTCHANGES", "?APPROVEDBUDGETCHANGES", "?PENDINGCONTRACTCHANGES",
          "?PENDINGBUDGETCHANGES", "?REJECTEDCONTRACTCHANGES", "?REJECTEDBUDGETCHANGES", "?TOTALCONTRACTCHANGES",
          "?TOTALBUDGETCHANGES", "?CONTRACTCHANGES:HEADING", "?BUDGETCHANGES:HEADING", "?LINE1", "?PROMPT69",
          "?PROMPT69:2", "?PROMPT69:3", "?PROMPT69:4", "?PROMPT69:5",
          "?SENDTO:3", "?TARGETFRINGETYPE", "?TARGETFRINGETYPE:PROMPT", "?INSERT:5",
          "?CHANGE:5", "?DELETE:5", "?SENDTO:4", "?SENDTO:5", "?SENDTO:6", "?MOVEUP", "?MOVETOP", "?MOVEDOWN",
          "?MOVEBOTTOM", "?MOVEUP:6", "?MOVETOP:6", "?MOVEDOWN:6", "?MOVEBOTTOM:6", "?MOVEUP:7", "?MOVETOP:7",
          "?MOVEDOWN:7", "?MOVEBOTTOM:7", "?INSERT:2", "?CHANGE:2", "?DELETE:2", "?INSERT:6", "?CHANGE:6",
          "?DELETE:6", "?INSERT:7", "?CHANGE:7", "?DELETE:7", "?CHANGEALLBILLINGMETHODS", "?IMPORTBILLINGPHASES",
          "?LOC:TOTALCONTRACTAMOUNT", "?LOC:TOTALCONTRACTAMOUNT:PROMPT", "?JCH:CURRENTCONTRACT:2",
          "?JCH:CURRENTCONTRACT:2:PROMPT", "?AUTOCREATE", "?SENDTO:7", "?PRINTNOTES", "?INSERT:4", "?CHANGE:4",
          "?DELETE:4", "?DASTAG", "?DASTAGALL", "?DASUNTAGALL", "?DELETEIMAGE", "?INSERTIMAGE", "?CHANGE:8",
          "?OPENIMAGE", "?ENTRYWIZARD", "?REQUIREDFIELDLEGEND", "?BACK", "?NEXT", "?OK", "?CANCEL", "?HELP",
          "?OVERVIEW", "?OVERVIEW:2"})
      v.push_back({c, FixBottom, LockSize});
    return v;
  }

  int TakeFieldEvent() override {
    const int f = window->field();
    if (window->event() == ui::Event::DroppedDown &&
        (is(f, "?JCH:CLASSIFICATION") || is(f, "?JCH:SUBMITTERNAME") || is(f, "?JCH:SUBMITTERTITLE")))
      window->setKeyAlias(ui::Key::Enter, ui::Key::Tab);
    return WINDOWMANAGER::TakeFieldEvent();
  }

  int TakeSelected() override {
    const int f = window->field();
    for (const JobDropList& d : JobDropLists())
      if (is(f, d.control)) REPORTFILTER = d.list;
    if (is(f, "?JCH:CURRENTCONTRACT") && rt::Decimal(JCH.CurrentContract) == rt::Decimal(0)) {
      JCH.CurrentContract = JCH.OriginalContract;
      contractFigures();
      window->display();
    }
    if (is(f, "?CODELOOKUP")) window->select(feq("?BROWSE:2"));
    return WINDOWMANAGER::TakeSelected();
  }

  // --- before the lists' own Add, Change and Delete ---
  bool beforeLists(int f) {
    if (is(f, "?INSERT:3") || is(f, "?CHANGE:3")) {
      if (viewOnly()) return false;
      window->update();
      HandOverDepartment(JCH.DepartmentID.clip());
      if (is(f, "?INSERT:3")) RemoveStrayBudgetRows(jobId());
      return false;
    }
    if (is(f, "?DELETE:3")) {
      deleteBudgetLine();
      return true;
    }
    if (is(f, "?INSERT") || is(f, "?CHANGE")) {
      ChangeOrderListChanged.set(1);
      return false;
    }
    if (is(f, "?DELETE")) {
      deleteChangeOrder();
      return true;
    }
    if (is(f, "?INSERT:6") || is(f, "?INSERT:7")) {
      NextPhaseNumber.set(rt::FString<10>(ProposePhaseNumber(jobId())));
      return false;
    }
    if (is(f, "?INSERT:2")) return !prepareDrawAdd();
    if (is(f, "?CHANGE:6") || is(f, "?DELETE:6") || is(f, "?CHANGE:7") || is(f, "?DELETE:7")) {
      const ListIndex i = is(f, "?CHANGE:6") || is(f, "?DELETE:6") ? PhasesAjb : PhasesUpb;
      return fetchHighlighted(i) && !JCP.ChangeOrderID.clip().empty();
    }
    if (is(f, "?CHANGE:2")) {
      if (fetchHighlighted(PhasesDraw) && JCP.ChangeOrderID.clip().empty()) DrawEntryKind.set(0);
      return false;
    }
    if (is(f, "?DELETE:2")) return fetchHighlighted(PhasesDraw) && !JCP.ChangeOrderID.clip().empty();
    if (is(f, "?DELETE:5")) {
      deleteWageRow();
      return true;
    }
    if (is(f, "?INSERT:4")) JOBFIELD = "";
    return false;
  }

  // A draw line: 10 and 11 were decided by the phase form that asked for
  // the next line (0 phase, 1 change order); 0 asks, unless change orders
  // are carried in the phases, where a change-order line has no place.
  bool prepareDrawAdd() {
    NextPhaseNumber.set(rt::FString<10>(ProposePhaseNumber(jobId())));
    const std::uint8_t kind = DrawEntryKind.get();
    if (kind == 10 || kind == 11) {
      DrawEntryKind.set(static_cast<std::uint8_t>(kind - 10));
      return true;
    }
    if (kind == 0 && JCH.ChangeOrdersInPhase == 0 && !viewOnly()) {
      CallProcedure("SelectEntryType");
      if (DrawEntryKind.get() == 2) {
        DrawEntryKind.set(0);
        return false;
      }
    }
    return true;
  }

  void deleteBudgetLine() {
    if (viewOnly() || !fetchHighlighted(Budget)) return;
    if (BudgetLineHasPostings()) {
      classlib::AudibleBeep();
      ShowMessage({"Costs have been posted to this cost code.  It cannot |be deleted from the budget at this time.",
                   "Cannot be Deleted", MessageIcon::Exclamation});
      return;
    }
    if (ask("Are you sure you want to delete the highlighted record?", "Confirm Delete") != 1) return;
    if (DeleteBudgetLine()) forcedRefresh();
  }

  void deleteChangeOrder() {
    ChangeOrderListChanged.set(1);
    if (viewOnly() || !fetchHighlighted(ChangeOrders)) return;
    if (ask("Are you sure you want to delete the highlighted record?", "Confirm Delete") != 1) return;
    // The job buffer takes the lowered contract from the delete itself.
    if (!DeleteChangeOrder(JCCOH.COID)) return;
    contractFigures();
    forcedRefresh();
  }

  void deleteWageRow() {
    if (viewOnly() || !fetchHighlighted(Wages)) return;
    window->update();
    if (ask("Are you sure you want to delete the highlighted record?", "Confirm Delete") != 1) return;
    if (DeleteWageRow(JCW.RecordID)) reloadList(Wages);
  }

  void contractFigures() {
    approvedChanges_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.OriginalContract);
    anticipatedProfit_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(currentBudget_);
  }

  // Procedures of other parts of the suite, on the job in the buffer.
  void callAndRefresh(const char* procedure) {
    window->update();
    CallProcedure(procedure);
    forcedRefresh();
  }

  // --- what the buttons and fields do ---
  bool takeAction(int f) {
    if (takeBudgetAction(f) || takeBillingAction(f) || takeAddressAction(f) || takeOtherAction(f)) return true;
    return false;
  }

  bool takeBudgetAction(int f) {
    if (is(f, "?SEARCH")) {
      SearchJobResult.set(rt::FString<15>(""));
      SearchJobMode.set(rt::FString<6>("Budget"));
      CallProcedure("SearchJob");
      const std::string found = SearchJobResult.get().clip();
      if (!found.empty()) {
        CLEAR(JCC);
        JCC.JobID = jobId();
        JCC.EntryMask = found;
        db::GET(JCCOST, JCC_KEYJOBCODETYPE);
        if (rt::ERRORCODE() == 0) lists_[Budget]->ResetFromBuffer();
        rt::clearError();
      }
      return true;
    }
    if (viewOnly() && (is(f, "?ACTIVATE") || is(f, "?RECALCCHANGEORDERS") || is(f, "?IMPORTBUTTON") ||
                       is(f, "?PURCHASEOPTIONS") || is(f, "?ADJUSTBUDGETS") || is(f, "?TAKEORA") ||
                       is(f, "?QUICKBUDGETENTRY") || is(f, "?DUPLICATEBUTTON") || is(f, "?CREATEPOS") ||
                       is(f, "?RECALCCURRENTCONTRACT")))
      return true;
    if (is(f, "?ACTIVATE")) {
      const int answer = ui::MESSAGE(
          "This will mark ALL listed cost code budgets as either|'Active' or 'Inactive'. This is in lieu of changing "
          "the|'Active' flag on individual cost code budgets one by one.|The process cannot be reversed, so proceed "
          "with caution.",
          "Proceed with Active or Deactivate All", ui::Icon::Question, "&Activate All|&Deactivate All|&Cancel", 3);
      if (answer != 1 && answer != 2) return true;
      const int count = SetAllBudgetLinesActive(jobId(), answer == 1);
      reloadList(Budget);
      if (count >= 0) ShowMessage({ActivationMessage(count), "Process Complete", MessageIcon::Tick});
      return true;
    }
    if (is(f, "?RECALCCHANGEORDERS")) {
      if (ask("This process will recalculate Change Order totals for all cost codes|on this job by adding the "
              "existing 'Approved' and 'Internal' Change|Orders for each cost code. It will also replace the value "
              "in the|'Current Budget' field to reflect the changes. Lastly, it will|recalculate the 'Current "
              "Contract' field by adding the 'Approved'|change order values to the 'Original Contract'.||Do you "
              "wish to proceed?",
              "Proceed with Recalculation?", "&Yes|No", 2) != 1)
        return true;
      window->update();
      rt::Decimal contract;
      bool done = false;
      {
        ui::BusyCursor busy;
        done = RecalculateChangeOrders(jobId(), rt::Decimal(JCH.OriginalContract), contract);
      }
      if (!done) return true;
      JCH.CurrentContract = contract;
      contractFigures();
      forcedRefresh();
      ShowMessage({"Recalculation Complete", "", MessageIcon::Tick});
      return true;
    }
    if (is(f, "?IMPORTBUTTON")) return callAndRefresh("IMPORTFROMESTIMATING"), true;
    if (is(f, "?ADJUSTBUDGETS")) return callAndRefresh("ADJUSTBUDGETS"), true;
    if (is(f, "?TAKEORA")) return callAndRefresh("TAKEORACOMMUNICATE"), true;
    if (is(f, "?QUICKBUDGETENTRY")) return callAndRefresh("QUICKBUDGETENTRY"), true;
    if (is(f, "?ITEMBREAKDOWN")) {
      window->update();
      CallProcedure("BROWSEJOBITEMS");
      return true;
    }
    if (is(f, "?PURCHASEOPTIONS")) {
      window->update();
      GLOBALREQUEST = classlib::SelectRecord;
      if (CallProcedure("BROWSEPURCHASEOPTIONS") == classlib::RequestCompleted) {
        CallProcedure("IMPORTPURCHASEOPTION");
        forcedRefresh();
      }
      return true;
    }
    if (is(f, "?DUPLICATEBUTTON")) {
      duplicate();
      return true;
    }
    if (is(f, "?CREATEPOS")) {
      createPurchaseOrders();
      return true;
    }
    if (is(f, "?PRINTSUBCONTRACT")) {
      printSubcontract();
      return true;
    }
    if (is(f, "?RECALCCURRENTCONTRACT")) {
      if (ui::MESSAGE("This process will recalculate the 'Approved Changes' as a total|of the value of all "
                      "'Approved' change orders. It will then reset|the value of the 'Current Contract' "
                      "accordingly.||Do you wish to proceed?",
                      "Proceed with Recalculation?", ui::Icon::Question, "&Yes|No", 2) != 1)
        return true;
      window->update();
      JCH.CurrentContract = rt::Decimal(JCH.OriginalContract) + ApprovedChangeOrderTotal(jobId());
      contractFigures();
      window->display();
      return true;
    }
    for (int i = 0; i < 7; ++i)
      if (is(f, kSendTo[i].button)) {
        sendList(i);
        return true;
      }
    return false;
  }

  void duplicate() {
    window->update();
    const std::string type = JCH.BillingType.clip();
    const std::uint8_t phases = JCH.UseBillingPhases;
    std::string codes;
    for (auto* fl : methodFlags()) codes += fl->clip() + "|";
    const int answer = ui::MESSAGE("Would you like to duplicate information from a different|job or duplicate cost "
                                   "code budgets on the current job?",
                                   "Select Duplication Process", ui::Icon::Question, "Different Job|Current Job", 1);
    if (answer == 1) {
      CallProcedure("DUPLICATEJOB");
    } else if (answer == 2) {
      JOBFIELD = JCH.JobID;
      CallProcedure("DUPLICATECODES");
    } else {
      return;
    }
    std::string after;
    for (auto* fl : methodFlags()) after += fl->clip() + "|";
    if (JCH.BillingType.clip() != type) window->post(ui::Event::Accepted, feq("?JCH:BILLINGTYPE"));
    if (JCH.BillingType.clip() == "B" && JCH.UseBillingPhases == 0 && after != codes) showBillingMethods();
    if (JCH.UseBillingPhases != phases) window->post(ui::Event::Accepted, feq("?JCH:USEBILLINGPHASES"));
    forcedRefresh();
  }

  void createPurchaseOrders() {
    std::vector<std::string> skipped;
    std::vector<BudgetOrderLine> lines = GatherBudgetOrderLines(jobId(), skipped);
    if (lines.empty()) {
      ShowMessage({"No eligible cost code budgets were |found for purchase order creation." +
                       (skipped.empty() ? std::string() : skippedText(skipped)),
                   "Unable to Create Purchase Orders", MessageIcon::Information});
      return;
    }
    int vendors = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (i == 0 || lines[i].vendor != lines[i - 1].vendor) ++vendors;
    const std::string name = GNAME.clip();
    const std::string text = vendors == 1 ? name + " will now create a purchase order |for the eligible Cost Code "
                                                   "Budget.||Do you wish to proceed?"
                                          : name + " will now create purchase orders |for the eligible Cost Code "
                                                   "Budgets.||Do you wish to proceed?";
    if (ask(text, "Proceed with Purchase Order Creation?") != 1) return;
    const int orders = WriteBudgetOrders(jobId(), lines);
    if (orders < 0) return;
    std::string done = orders == 1 ? "A purchase order has been created and can be viewed |and edited using the "
                                     "Purchase Orders menu option."
                                   : "The purchase orders have been created and can be viewed |and edited using the "
                                     "Purchase Orders menu option.";
    if (!skipped.empty()) done += skippedText(skipped);
    ShowMessage({done, "Process Complete", MessageIcon::Tick});
    reloadList(Budget);
  }

  static std::string skippedText(const std::vector<std::string>& skipped) {
    std::string text = "||No order line was made for these budgets, whose vendor|gives no units per purchase unit:";
    for (const auto& m : skipped) text += "|" + m;
    return text;
  }

  void printSubcontract() {
    if (!fetchHighlighted(Budget)) return;
    window->update();
    const std::string keptJob = jobId();
    if (!viewOnly()) {
      // The print reads the job's current values from the file.
      db::PUT(JCHEADER);
      if (rt::ERRORCODE()) {
        ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
        rt::clearError();
        return;
      }
    }
    if (JCC.VendorNo == 0 || JCC.CostType.clip() != "S") {
      ShowMessage({"Please highlight a Subcontract buget with a |Subcontractor assigned.",
                   "Unable to Print Subcontract", MessageIcon::Information});
      return;
    }
    const JCCOST_Record line = JCC;
    int count = 0;
    std::string list;
    CLEAR(JCC);
    JCC.JobID = keptJob;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clip(), keptJob)) break;
      if (JCC.VendorNo != line.VendorNo) continue;
      ++count;
      // Each description clipped: its blanks would fill the question's
      // room and push the later lines out of it.
      list += "|(" + JCC.EntryMask.clip() + ") " + JCC.Description.clip();
      list = list.substr(0, 1000);
    }
    rt::clearError();
    JCC = line;
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    rt::clearError();
    CLEAR(APV);
    APV.VendorID = static_cast<std::uint32_t>(line.VendorNo);
    db::GET(APVENDOR, APV_KEYVENDORID);
    rt::clearError();
    bool combined = false;
    if (count > 1) {
      const int answer = ui::MESSAGE(
          "Vendor (" + std::to_string(line.VendorNo) + ") " + APV.VendorName.clip() + " has been assigned to |the " +
              std::to_string(count) + " subcontract budgets listed below:|" + rt::CLIP(list) +
              "||Do you want to combine them on one Subcontract|Form or print just the highlighted Subcontract?",
          "Print Combined Subcontract?", ui::Icon::Question, "&Combined|&Highlighted|&Cancel", 1);
      if (answer != 1 && answer != 2) return;
      combined = answer == 1;
    }
    DECIMALVARIABLE = 1;
    REPORTFILTER = combined ? "Combined  " + line.RecordID.str() : line.RecordID.str();
    CLEAR(SYS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    rt::clearError();
    const std::string form = SYS.SubcontractFormat.clip();
    if (form == "Quiverly") {
      std::string folder, file;
      SplitTemplatePath(SYS.SubcontractFormFile.clip(), folder, file);
      kits::FRB_REPORTFILENAME = file;
      kits::FRB_REPORTSEARCHPATH = folder;
      kits::FRB_REPORTEDITACTION = 0;
      CallProcedure("PRINTSUBCONTRACTQX");
    } else if (form == "Standard") {
      JOBFIELD = "Contract";
      CallProcedure("PRINTCHANGEORDER");
    }
    CLEAR(JCH1);
    JCH1.JobID = keptJob;
    CLEAR(JCH);
    JCH.JobID = keptJob;
    db::GET(JCHEADER, JCH_KEYJOBID);
    if (rt::ERRORCODE()) ShowMessage({rt::ERROR() + " Getting JCHeader", "", MessageIcon::None});
    rt::clearError();
  }

  struct SendToList {
    const char* button;
    ListIndex list;
    const char* title;
    const char* folder;
    std::vector<std::pair<int, int>> totals;
    bool totalsOn;
  };
  static inline const SendToList kSendTo[7] = {
      {"?SENDTO", Budget, "Budgeted Cost Codes for Job ", "\\Zentrova\\Job Budget Line Items", {{7, 1}, {8, 1}, {9, 1}}, true},
      {"?SENDTO:2", ChangeOrders, "Change Orders for Job ", "\\Zentrova\\Job Change Orders", {{5, 1}, {6, 1}, {7, 3}}, true},
      {"?SENDTO:3", Wages, "Prevailing Wage Rate Table for Job ", "\\Zentrova\\Job Prevailing Wage Rate Table", {}, false},
      {"?SENDTO:5", PhasesAjb, "Billing Phases for Job ", "", {{9, 1}}, true},
      {"?SENDTO:6", PhasesUpb, "Billing Phases for Job ", "", {{3, 1}}, true},
      {"?SENDTO:4", PhasesDraw, "Billing Phases for Job ", "\\Zentrova\\Job Billing Phases", {{5, 1}}, true},
      {"?SENDTO:7", Notes, "Notes for Job ", "\\Zentrova\\Job Notes", {}, false}};

  void sendList(int i) {
    const SendToList& s = kSendTo[i];
    SENDTOWINDOWPARAMETERSTYPE& g = sendTo_[i];
    g.COLUMNTOTAL.fill(0);
    for (const auto& [column, value] : s.totals) g.COLUMNTOTAL[static_cast<std::size_t>(column - 1)] = static_cast<std::uint8_t>(value);
    SendListContents(*window, feq(listLabel(s.list)), *lists_[s.list], g, s.title + jobId() + " - " + JCH.JobName.clip(),
                     s.folder, "", false, s.totalsOn);
  }

  static const char* listLabel(ListIndex list) {
    switch (list) {
      case Managers: return "?LIST:5";
      case Budget: return "?BROWSE:2";
      case ChangeOrders: return "?LIST";
      case Wages: return "?LIST:4";
      case PhasesAjb: return "?PHASELISTAJB";
      case PhasesUpb: return "?PHASELISTUPB";
      case PhasesDraw: return "?PHASELISTDRAW";
      case Notes: return "?LIST:3";
      case Images: return "?IMAGELIST";
    }
    return "";
  }

  // Each Send To button only while its list holds a row.
  void enableSendTo() {
    if (!window || lists_.size() <= Images) return;
    for (const SendToList& l : kSendTo) EnableSendTo(*window, feq(l.button), *lists_[l.list]);
  }

  // The attachment preview's box as laid out; the picture is fitted into it
  // and grows with the window beyond its designed height.
  void setUpAttachmentPreview() {
    const ui::Control* c = window->control(feq("?IMAGE"));
    if (!c) return;
    preview_ = {feq("?IMAGE"), feq("?ATTACHMENTCLICKREGION"), {c->at.x, c->at.y, c->at.w, c->at.h}, designed_.h};
    GLO.IMAGEX = c->at.x;
    GLO.IMAGEY = c->at.y;
    GLO.IMAGEWIDTH = c->at.w;
    GLO.IMAGEHEIGHT = c->at.h;
  }

  void showPreview() { ShowAttachmentPreview(*window, preview_, fetchHighlighted(Images)); }

  // With OPENMAX the form opens at MAXHEIGHT (never below its designed
  // height) unless the user's own place and size were restored; the
  // controls then follow the size the window opens at.
  void sizeOnOpening() {
    ui::Rect r = window->at;
    if (OPENMAX == 1 && MAXHEIGHT > 0 && !savedPlaceRestored()) r.h = std::max<int>(MAXHEIGHT, designed_.h);
    if (r.w == designed_.w && r.h == designed_.h) return;
    window->setRect(r);
    frame_.Resizer().Resize();
    FitAttachmentPreview(*window, preview_);
  }
  bool savedPlaceRestored() const {
    std::string x, y;
    return Ini && classlib::PreserveWindowLocations() && Ini->TryFetch(ProcedureName, "XPos", x) &&
           Ini->TryFetch(ProcedureName, "YPos", y);
  }

  struct MoveButton {
    const char* button;
    ListIndex list;
    PhaseMove move;
  };
  static inline const MoveButton kMoves[12] = {
      {"?MOVEUP:6", PhasesAjb, PhaseMove::Up},        {"?MOVETOP:6", PhasesAjb, PhaseMove::Top},
      {"?MOVEDOWN:6", PhasesAjb, PhaseMove::Down},    {"?MOVEBOTTOM:6", PhasesAjb, PhaseMove::Bottom},
      {"?MOVEUP:7", PhasesUpb, PhaseMove::Up},        {"?MOVETOP:7", PhasesUpb, PhaseMove::Top},
      {"?MOVEDOWN:7", PhasesUpb, PhaseMove::Down},    {"?MOVEBOTTOM:7", PhasesUpb, PhaseMove::Bottom},
      {"?MOVEUP", PhasesDraw, PhaseMove::Up},         {"?MOVETOP", PhasesDraw, PhaseMove::Top},
      {"?MOVEDOWN", PhasesDraw, PhaseMove::Down},     {"?MOVEBOTTOM", PhasesDraw, PhaseMove::Bottom}};

  bool takeBillingAction(int f) {
    static const char* const radios[4][2] = {{"?JCH:BILLINGTYPE:RADIO1", "B"},
                                            {"?JCH:BILLINGTYPE:RADIO2", "A"},
                                            {"?JCH:BILLINGTYPE:RADIO3", "U"},
                                            {"?JCH:BILLINGTYPE:RADIO4", "T"}};
    for (const auto& r : radios)
      if (is(f, r[0])) {
        JCH.BillingType = r[1];
        window->post(ui::Event::Accepted, feq("?JCH:BILLINGTYPE"));
        return true;
      }
    if (is(f, "?JCH:BILLINGTYPE")) {
      window->update(f);
      showBillingType();
      window->display();
      return false;
    }
    if (is(f, "?JCH:USEBILLINGPHASES")) {
      window->update(f);
      showPhaseControls();
      window->display();
      return false;
    }
    for (int i = 0; i < 6; ++i)
      if (is(f, kMethodControls[i])) {
        window->update(f);
        const char code = BillingMethodCode(kCostTypes[i], methodText_[i].clip());
        *methodFlags()[static_cast<std::size_t>(i)] = std::string(1, code);
        showBillingMethods();
        return true;
      }
    if (is(f, "?JCH:BILLINGCRAFTTABLEID") || is(f, "?CALLLOOKUP:BILLINGCRAFTTABLE")) {
      if (is(f, "?CALLLOOKUP:BILLINGCRAFTTABLE"))
        lookupButton(craftLookup());
      else if (!InAcceptAll() && !lookupField(craftLookup()))
        return true;
      showCraftTableDescription();
      window->display();
      return true;
    }
    const bool writes = is(f, "?CHANGEALLBILLINGMETHODS") || is(f, "?FORCEDEFAULTRETENTION") || is(f, "?RESETDRAW") ||
                        is(f, "?AUTOCREATE") || is(f, "?IMPORTBILLINGPHASES") || is(f, "?RENUMBER") ||
                        is(f, "?JCH:CHANGEORDERSINPHASE");
    bool move = false;
    for (const auto& m : kMoves) move = move || is(f, m.button);
    if (viewOnly() && (writes || move)) return true;
    if (is(f, "?CHANGEALLBILLINGMETHODS")) {
      window->update();
      CallProcedure("CHANGEALLBILLINGMETHODS");
      db::SET(JCPHASE);
      db::NEXT(JCPHASE);
      rt::clearError();
      reloadList(PhasesAjb);
      return true;
    }
    if (is(f, "?IMPORTBILLINGPHASES")) return callAndRefresh("IMPORTBILLINGPHASES"), true;
    if (is(f, "?FORCEDEFAULTRETENTION")) {
      window->update();
      if (ask("Do you wish to assign the current default retainage percentage of " +
                  std::string(rt::trimView(rt::FORMAT(JCH.DefaultAIARetainage, "n3~%~"))) +
                  " to all scheduled values for this job?",
              "Confirm Retainage Change", "&Yes|No", 2) != 1)
        return true;
      bool done = false;
      {
        ui::BusyCursor busy;
        done = ForceRetainage(jobId(), JCH.DefaultAIARetainage);
      }
      if (done) ui::MESSAGE("Process Complete");
      forcedRefresh();
      return true;
    }
    if (is(f, "?RESETDRAW")) {
      classlib::AudibleBeep();
      if (ask("WARNING! This process will clear all Current and Prior draw |amounts from all the listed scheduled "
              "value line items. This|process cannot be reversed.||Are you sure you want to clear all draw amounts "
              "for this job?",
              "Confirm Clearing of All Draw Amounts", "&Yes|No", 2) != 1)
        return true;
      if (ui::MESSAGE("Are you absolutely certain you wish to clear all Current and Prior Draw Amounts for This Job?",
                      "Final Confirmation", ui::Icon::Exclamation, "&Yes|No", 2) != 1)
        return true;
      bool done = false;
      {
        ui::BusyCursor busy;
        done = ResetDrawFigures(jobId());
      }
      if (!done) return true;
      if (ask("The draw figures have now been reset to zero. Would you like to reset the Application Number to 1 as "
              "well?",
              "Reset Application Number?") == 1)
        JCH.AppNo = "1";
      ui::MESSAGE("Process Complete");
      forcedRefresh();
      return true;
    }
    if (is(f, "?AUTOCREATE")) {
      autoCreate();
      return true;
    }
    if (is(f, "?RENUMBER")) {
      window->update();
      RenumberPhases(jobId());
      forcedRefresh();
      return true;
    }
    for (const auto& m : kMoves)
      if (is(f, m.button)) {
        window->update();
        if (!fetchHighlighted(m.list)) return true;
        const std::int32_t id = JCP.RecordID;
        MovePhase(jobId(), id, m.move);
        // The moved phase stays highlighted.
        fetchPhaseRecord(id);
        lists_[m.list]->ResetFromBuffer();
        window->display();
        return true;
      }
    if (is(f, "?JCH:CHANGEORDERSINPHASE")) {
      window->update(f);
      if (JCH.ChangeOrdersInPhase) JCH.AIAExtraColumns = 0;
      window->display();
      if (!InAcceptAll()) {
        TrackChangeOrdersInPhases(jobId(), JCH.ChangeOrdersInPhase != 0);
        reloadList(PhasesDraw);
      }
      return true;
    }
    return false;
  }

  static void fetchPhaseRecord(std::int32_t id) {
    CLEAR(JCP);
    JCP.RecordID = id;
    db::GET(JCPHASE, JCP_KEYRECORDID);
    rt::clearError();
  }

  void autoCreate() {
    if (ask("This process will create one billing phase for each budgeted|cost code in the cost code list that has "
            "not already been |attached to a billing phase. It will use the Current Budget|amount for the contract "
            "price and will attach the cost code|to the phase.",
            "Auto Create Billing Phases for Each Cost Code?", "&Proceed|&Cancel") != 1)
      return;
    window->update();
    int stale = 0, added = 0;
    {
      ui::BusyCursor busy;
      added = AutoCreatePhases(jobId(), stale);
    }
    if (added < 0) return;
    if (added > 0) {
      ShowMessage({"The program successfully added|" + std::to_string(added) + " new billing phases.",
                   "Process Complete", MessageIcon::Tick});
      forcedRefresh();
    } else {
      ShowMessage({"The program did not find any unassigned Cost|Code budgets, so no phases were added.",
                   "Process Complete", MessageIcon::Tick});
    }
    // Asked after the new phases are stored, so no lock waits on the user.
    if (stale > 0 &&
        ask("Some budget amounts have changed since they were used to |auto-create billing line items originally. "
            "Would you like |to update the contract amounts for these billing line items |to match the current "
            "budgets of the associated cost codes?",
            "Confirm Updating Contract Amounts") == 1 &&
        UpdateStalePhaseAmounts(jobId()))
      forcedRefresh();
  }

  // --- lookups of entry fields ---
  struct Lookup {
    const char* entry;
    const char* procedure;
    std::function<bool()> blank;   // nothing to look up
    std::function<bool()> fetch;   // the field's value found in its table
    std::function<void()> prime;   // the field's value into the lookup's buffer
    std::function<void()> take;    // the chosen row into the field
  };
  Lookup craftLookup() {
    return {"?JCH:BILLINGCRAFTTABLEID", "BROWSEPRCTABLE", [] { return JCH.BillingCraftTableID.clip().empty(); },
            [] {
              CLEAR(PRCT);
              PRCT.TableID = JCH.BillingCraftTableID;
              db::GET(PRCTABLE, PRCT_KEYTABLEID);
              const bool ok = rt::ERRORCODE() == 0;
              rt::clearError();
              return ok;
            },
            [] { PRCT.TableID = JCH.BillingCraftTableID; }, [] { JCH.BillingCraftTableID = PRCT.TableID; }};
  }
  Lookup incomeLookup() {
    return {"?JCH:INCOMECONTROL", "BROWSEGLMASTER", [] { return JCH.IncomeControl.clip().empty(); },
            [] {
              CLEAR(GLM);
              GLM.Account = JCH.IncomeControl;
              db::GET(GLMASTER, GLM_KEYACCOUNT);
              const bool ok = rt::ERRORCODE() == 0;
              rt::clearError();
              return ok;
            },
            [] { GLM.Account = JCH.IncomeControl; }, [] { JCH.IncomeControl = GLM.Account; }};
  }
  Lookup customerLookup(bool second) {
    auto field = second ? &JCH.CustomerID2 : &JCH.CustomerID;
    return {second ? "?JCH:CUSTOMERID2" : "?JCH:CUSTOMERID", "BROWSEARCUST", [field] { return *field == 0; },
            [field] {
              CLEAR(ARC);
              ARC.CustomerID = *field;
              db::GET(ARCUST, ARC_KEYCUSTOMERID);
              const bool ok = rt::ERRORCODE() == 0;
              rt::clearError();
              return ok;
            },
            [field] { ARC.CustomerID = *field; }, [field] { *field = ARC.CustomerID; }};
  }
  Lookup departmentLookup() {
    return {"?JCH:DEPARTMENTID", "BROWSEGLDEP", [] { return JCH.DepartmentID.clip().empty(); },
            [] {
              CLEAR(GLD);
              GLD.DepartmentID = JCH.DepartmentID;
              db::GET(GLDEP, GLD_KEYDEPARTMENTID);
              const bool ok = rt::ERRORCODE() == 0;
              rt::clearError();
              return ok;
            },
            [] { GLD.DepartmentID = JCH.DepartmentID; }, [] { JCH.DepartmentID = GLD.DepartmentID; }};
  }
  Lookup taxLookup() {
    return {"?JCH:TAXCODE", "BROWSETAXCODES", [] { return JCH.TaxCode.clip().empty(); },
            [] {
              CLEAR(ART);
              ART.TaxCode = JCH.TaxCode;
              db::GET(ARTCODE, ART_KEYTAXCODE);
              const bool ok = rt::ERRORCODE() == 0;
              rt::clearError();
              return ok;
            },
            [] { ART.TaxCode = JCH.TaxCode; }, [] { JCH.TaxCode = ART.TaxCode; }};
  }

  // The standard lookup of an entry: a value not on file opens the lookup;
  // false when the user left it without a choice (focus back on the field).
  bool lookupField(const Lookup& l) {
    window->update(feq(l.entry));
    if (l.blank() || l.fetch()) return true;
    l.prime();
    GLOBALREQUEST = classlib::SelectRecord;
    if (CallProcedure(l.procedure) == classlib::RequestCompleted) {
      l.take();
      window->display();
      return true;
    }
    window->select(feq(l.entry));
    return false;
  }
  bool lookupButton(const Lookup& l) {
    window->update();
    l.prime();
    GLOBALREQUEST = classlib::SelectRecord;
    const bool chosen = CallProcedure(l.procedure) == classlib::RequestCompleted;
    if (chosen) l.take();
    window->display();
    return chosen;
  }

  bool takeAddressAction(int f) {
    // Fields looked up in their tables, and the buttons beside them.
    struct FieldAndButton {
      const char* entry;
      const char* button;
      int kind;  // 0 income, 1 customer, 2 customer 2, 3 department, 4 tax code
    };
    static const FieldAndButton lookups[] = {{"?JCH:INCOMECONTROL", "?CALLLOOKUP:2", 0},
                                             {"?JCH:CUSTOMERID", "?CALLLOOKUP", 1},
                                             {"?JCH:CUSTOMERID2", "?CALLLOOKUP:5", 2},
                                             {"?JCH:DEPARTMENTID", "?CALLLOOKUP:3", 3},
                                             {"?JCH:TAXCODE", "?CALLLOOKUP:4", 4}};
    for (const auto& l : lookups) {
      const bool entry = is(f, l.entry), button = is(f, l.button);
      if (!entry && !button) continue;
      const Lookup lookup = l.kind == 0   ? incomeLookup()
                            : l.kind == 1 ? customerLookup(false)
                            : l.kind == 2 ? customerLookup(true)
                            : l.kind == 3 ? departmentLookup()
                                          : taxLookup();
      if (button) {
        if (l.kind == 3) window->post(ui::Event::Accepted, feq(l.entry));
        const bool chosen = lookupButton(lookup);
        if (chosen && (l.kind == 1 || l.kind == 2)) window->post(ui::Event::Accepted, feq(l.entry));
        return true;
      }
      if (InAcceptAll()) {
        if (l.kind == 3) departmentChosen();
        return false;
      }
      if (!lookupField(lookup)) return true;
      if (l.kind == 0)
        window->display();
      else
        forcedRefresh();
      if (l.kind == 1) customerChosen();
      if (l.kind == 2) customer2Chosen();
      if (l.kind == 3) departmentChosen();
      window->display();
      return true;
    }
    if (is(f, "?COPYCUSTADDRESS") || is(f, "?COPYCUSTADDRESSTOOWNER")) {
      copyCustomerAddress(is(f, "?COPYCUSTADDRESSTOOWNER"));
      return true;
    }
    static const char* const envelopes[4][2] = {{"?PRINTENVELOPE", "JCHeader  "},
                                                {"?PRINTENVELOPEOWNER", "JobOwner  "},
                                                {"?PRINTENVELOPEARCH", "JCArch    "},
                                                {"?PRINTENVELOPEBANK", "JCBank    "}};
    for (const auto& e : envelopes)
      if (is(f, e[0])) {
        window->update();
        REPORTFILTER = std::string(e[1]) + jobId();
        BROWSEENVELOPE();
        return true;
      }
    struct MapButton {
      const char* button;
      const char* kind;
      const char* entry;
    };
    static const MapButton maps[] = {{"?MAPJOBSITE", "Job", "?JCH:ADDRESS"},
                                     {"?MAPARCHITECT", "Architect", "?JCH:ARCHITECTADDRESS"},
                                     {"?MAPLENDER", "Bank", "?JCH:BANKADDRESS"}};
    for (const auto& m : maps)
      if (is(f, m.button)) {
        window->update();
        const std::string address = std::string(m.kind) == "Job"         ? JCH.Address.clip()
                                    : std::string(m.kind) == "Architect" ? JCH.ArchitectAddress.clip()
                                                                         : JCH.BankAddress.clip();
        if (!address.empty()) {
          JOBFIELD = m.kind;
          DISPLAYMAP();
        }
        window->select(feq(m.entry));
        return true;
      }
    if (is(f, "?LOOKUPARCHITECT") || is(f, "?LOOKUPBANK")) {
      window->update();
      GLOBALREQUEST = classlib::SelectRecord;
      if (CallProcedure("BROWSEAPVENDOR") == classlib::RequestCompleted) {
        db::GET(APVENDOR, APV_KEYVENDORID);
        rt::clearError();
        if (is(f, "?LOOKUPARCHITECT")) {
          JCH.ArchitectName = APV.VendorName;
          JCH.ArchitectAddress = APV.Address;
          JCH.ArchitectAddress2 = APV.Address2;
          JCH.ArchitectCity = APV.City;
          JCH.ArchitectState = APV.State;
          JCH.ArchitectZip = APV.Zip;
          JCH.ArchitectPhone = APV.Phone;
          JCH.ArchitectContact = APV.Contact.clip();
        } else {
          JCH.BankName = APV.VendorName;
          JCH.BankAddress = APV.Address;
          JCH.BankAddress2 = APV.Address2;
          JCH.BankCity = APV.City;
          JCH.BankState = APV.State;
          JCH.BankZip = APV.Zip;
          JCH.BankPhone = APV.Phone;
          JCH.BankContact = APV.Contact.clip();
        }
        window->display();
      }
      return true;
    }
    struct Formatted {
      const char* entry;
      bool phone;
    };
    static const Formatted formatted[] = {{"?JCH:PHONE", true},        {"?JCH:FAX", true},
                                          {"?JCH:OWNERPHONE", true},   {"?JCH:ARCHITECTPHONE", true},
                                          {"?JCH:BANKPHONE", true},    {"?JCH:ZIP", false},
                                          {"?JCH:ARCHITECTZIP", false}, {"?JCH:BANKZIP", false}};
    for (const auto& x : formatted)
      if (is(f, x.entry)) {
        window->update(f);
        window->setText(f, x.phone ? EDITPHONENUM(window->contents(f)) : EDITZIPCODE(window->contents(f)));
        window->update(f);
        window->display(f);
        return false;
      }
    if (is(f, "?MANAGERS")) {
      window->update();
      if (USR.PayrollRight != 0)
        CallProcedure("BROWSEPREMPMANAGER");
      else
        ShowMessage({"User " + USERID.clip() + " is not allowed to modify Employee Records.",
                     "Insufficient Access Level", MessageIcon::Information});
      return true;
    }
    if (is(f, "?BONDINGPARAMETERS")) {
      window->update();
      CallProcedure("UpdateBondingParams");
      forcedRefresh();
      return true;
    }
    if (is(f, "?CHANGETAXBUTTON")) {
      window->update();
      GLOBALREQUEST = viewOnly() ? classlib::ViewRecord : classlib::ChangeRecord;
      ChangeTaxDefaults();
      hideIf("?NOINSURANCEPROMPT", JCH.NoInsurance != 1);
      window->display();
      return true;
    }
    if (is(f, "?CPSBUTTON")) {
      window->update();
      JOBFIELD = JCH.JobID;
      CallProcedure("UPDATECRITICALPATH");
      return true;
    }
    return false;
  }

  void customerChosen() {
    if (JCH.CustomerID == 0) {
      customerName_ = "";
      return;
    }
    showImportantNotes(JCH.CustomerID);
    CLEAR(ARC);
    ARC.CustomerID = JCH.CustomerID;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    if (rt::ERRORCODE()) {
      rt::clearError();
      JCH.CustomerID = 0;
      customerName_ = "";
      return;
    }
    if (ARC.TaxExempt) JCH.TaxExempt = 1;
    if (creditAccepted()) {
      customerName_ = ARC.CustomerName;
      JCH.CustomerContact = ARC.Contact.clip().substr(0, 20);
    } else {
      JCH.CustomerID = 0;
      customerName_ = "";
      JCH.CustomerContact = "";
    }
  }

  void customer2Chosen() {
    if (JCH.CustomerID2 == 0) {
      customer2Name_ = "";
      return;
    }
    showImportantNotes(JCH.CustomerID2);
    CLEAR(ARC);
    ARC.CustomerID = JCH.CustomerID2;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    if (rt::ERRORCODE()) {
      rt::clearError();
      customer2Name_ = "";
      return;
    }
    if (creditAccepted()) {
      customer2Name_ = ARC.CustomerName.clip().substr(0, 40);
    } else {
      JCH.CustomerID2 = 0;
      customer2Name_ = "";
    }
  }

  // The credit-hold or credit-limit question for the customer in ARC.
  static bool creditAccepted() {
    auto money = [](const rt::Decimal& d) { return std::string(rt::trimView(rt::FORMAT(d, "n$19.2"))); };
    if (ARC.CreditHold)
      return ask("This customer has been placed on credit hold.|Are you sure you wish to assign them to this job?",
                 "Credit Hold Warning", "&Yes|&No", 2) == 1;
    const rt::Decimal limit = ARC.CreditLimit, balance = ARC.CurrentBalance;
    if (limit != rt::Decimal(0) && balance > limit)
      return ask("This customer has an outstanding balance of " + money(balance) +
                     "|which is above their credit limit of " + money(limit) +
                     ".|Are you sure you wish to enter an invoice at this time?",
                 "Credit Limit Reached", "&Yes|&No", 2) == 1;
    return true;
  }

  static void showImportantNotes(std::uint32_t customer) {
    std::vector<std::pair<std::string, std::string>> notes;
    const NOTES_Record kept = NOTE;
    CLEAR(NOTE);
    NOTE.CustomerID = customer;
    db::SET(NOTE_KEYCUSTOMERID, NOTE_KEYCUSTOMERID);
    for (;;) {
      db::NEXT(NOTES);
      if (rt::ERRORCODE() || NOTE.CustomerID != customer) break;
      if (NOTE.Flags.clip().find('C') != std::string::npos)
        notes.emplace_back(NOTE.Heading.clip(), WrapNoteForNotice(NOTE.Note.clip()));
    }
    rt::clearError();
    NOTE = kept;
    for (const auto& [heading, text] : notes)
      ui::MESSAGE(heading + "|" + text, "Important Customer Note", "~bell.ico", "&OK");
  }

  void copyCustomerAddress(bool owner) {
    window->update();
    if (viewOnly()) return;
    if (JCH.CustomerID == 0) {
      ShowMessage({"A customer has not yet been assigned to this job.|Please select a customer on the \"General\" "
                   "tab.",
                   "No Customer Assigned", MessageIcon::Information});
      return;
    }
    auto nameOf = [](std::uint32_t id) {
      CLEAR(ARC);
      ARC.CustomerID = id;
      db::GET(ARCUST, ARC_KEYCUSTOMERID);
      const std::string n = rt::ERRORCODE() == 0 ? ARC.CustomerName.clip() : "";
      rt::clearError();
      return n;
    };
    std::uint32_t id = JCH.CustomerID;
    if (JCH.CustomerID2 == 0) {
      if (ask("Are you sure you want to use the address from |Customer (" + std::to_string(id) + ") " + nameOf(id) +
                  "?",
              "Confirm Using Customer Address") != 1)
        return;
    } else {
      const std::string n1 = nameOf(JCH.CustomerID).substr(0, 32), n2 = nameOf(JCH.CustomerID2).substr(0, 32);
      const int answer = ask("You have two customers assigned to this job: |1. (" + std::to_string(JCH.CustomerID) +
                                 ") " + n1 + "|2. (" + std::to_string(JCH.CustomerID2) + ") " + n2 +
                                 "|Use the address from which customer?",
                             "Select Customer for Address Change", "Customer 1|Customer 2|Cancel", 1);
      if (answer == 2)
        id = JCH.CustomerID2;
      else if (answer != 1)
        return;
    }
    CLEAR(ARC);
    ARC.CustomerID = id;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    if (rt::ERRORCODE()) {
      rt::clearError();
      return;
    }
    const PostalAddress a = CustomerAddress();
    if (owner) {
      JCH.OwnerName = OwnerNameFromCustomer(a.name);
      JCH.OwnerAddress = a.address;
      JCH.OwnerCity = a.city;
      JCH.OwnerState = a.state;
      JCH.OwnerZip = a.zip;
      JCH.OwnerPhone = a.phone;
      JCH.OwnerContact = JCH.CustomerContact;
    } else {
      JCH.Address = a.address;
      JCH.Address2 = a.address2;
      JCH.City = a.city;
      JCH.State = a.state;
      JCH.Zip = a.zip;
      JCH.Phone = a.phone;
      JCH.Fax = a.fax;
    }
    window->display();
  }

  void departmentChosen() {
    CLEAR(GLD);
    GLD.DepartmentID = JCH.DepartmentID;
    db::GET(GLDEP, GLD_KEYDEPARTMENTID);
    departmentName_ = rt::ERRORCODE() == 0 ? GLD.Description.clip().substr(0, 20) : "";
    rt::clearError();
    window->display();
    const std::string dept = JCH.DepartmentID.clip();
    const DepartmentLayout& l = departmentLayout_;
    if (InAcceptAll() || viewOnly() || !l.inUse() || dept.empty() || dept == "CON") return;
    const std::string income = rt::SUB(JCH.IncomeControl.str() + std::string(12, ' '), 1, 12);
    if (rt::CLIP(income.substr(l.a, l.b)) == dept) return;
    if (ask("Your system is currently set up for departmental |financial statements.  Would you like to replace "
            "|the department segment of the existing job income |account and cost control accounts with '" +
                dept + "'?",
            "Automatically Assign Department Segment?") != 1)
      return;
    JCH.IncomeControl = SpliceDepartment(JCH.IncomeControl.clip(), dept, l);
    window->display();
    if (SpliceDepartmentIntoBudgetLines(jobId(), dept, l)) reloadList(Budget);
  }

  bool takeOtherAction(int f) {
    for (const auto& c : calendars())
      if (is(f, c.button)) {
        window->update();
        rt::Date d = *c.date;
        classlib::CALENDARCLASS calendar;
        if (calendar.Ask(d, "Select a Date")) {
          *c.date = d;
          window->display(feq(c.entry));
        }
        forcedRefresh();
        return true;
      }
    if (is(f, "?RECALCLASTDATEWORKED")) {
      recalcLastDateWorked();
      return true;
    }
    if (is(f, "?JCH:BILLINGDAY")) {
      window->update(f);
      // The day of the month a job is billed: none (0) or 1 to 31.
      if (JCH.BillingDay > 31) {
        ShowMessage({"The billing day must be a day of the month (1 to 31), or 0 for none.", "Invalid Billing Day",
                     MessageIcon::Exclamation});
        StopAcceptAll();
        window->select(f);
      }
      return true;
    }
    if (is(f, "?TARGETFRINGETYPE")) {
      window->update(f);
      const std::string t = targetFringeType_.clip();
      JCH.TargetFringes = t == "Use Target Fringe Rates" ? 1 : t == "Use Target Wage Plus Fringe Rates" ? 2 : 0;
      return true;
    }
    if (is(f, "?BUTTON34")) {
      window->update();
      // A view-only form opens the exceptions read-only.
      GLOBALREQUEST = viewOnly() ? classlib::ViewRecord : classlib::ChangeRecord;
      COMPLIANCEWINDOW();
      forcedRefresh();
      return true;
    }
    if (is(f, "?PRINTNOTES")) {
      window->update();
      JOBFIELD = "Job";
      REPORTFILTER = JCH.JobID;
      LIMITPRINTNOTES();
      return true;
    }
    if (is(f, "?INSERTIMAGE")) {
      addAttachments();
      return true;
    }
    if (is(f, "?DASTAG")) {
      toggleNoteTag();
      return true;
    }
    if (is(f, "?DASTAGALL") || is(f, "?DASUNTAGALL")) {
      tagAllNotes(is(f, "?DASTAGALL"));
      return true;
    }
    if (is(f, "?OPENIMAGE") || is(f, "?ATTACHMENTCLICKREGION")) {
      openAttachment();
      return true;
    }
    if (is(f, "?DELETEIMAGE")) {
      if (viewOnly() || !fetchHighlighted(Images)) return true;
      if (ask("Are you sure you want to delete the highlighted attachment?", "Confirm Delete") != 1) return true;
      if (DeleteAttachment(IMG.RecordID)) {
        reloadList(Images);
        window->post(ui::Event::NewSelection, feq("?IMAGELIST"));
      }
      return true;
    }
    if (is(f, "?CHECK1")) {
      const bool edit = window->contents(f) == "1";
      static const char* const entries[15] = {"?USD:U1",  "?USD:U2",  "?USD:U3",  "?USD:U4",  "?USD:U5",
                                              "?USD:U6",  "?USD:U7",  "?USD:U8",  "?USD:U9",  "?USD:U10",
                                              "?USD:U11", "?USD:U12", "?USD:U13", "?USD:U14", "?USD:U15"};
      static const char* const displays[15] = {"?USD:U1:2",  "?USD:U2:2",  "?USD:U3:2",  "?USD:U4:2",  "?USD:U5:2",
                                               "?USD:U6:2",  "?USD:U7:2",  "?USD:U8:2",  "?USD:U9:2",  "?USD:U10:2",
                                               "?USD:U11:2", "?USD:U12:2", "?USD:U13:2", "?USD:U14:2", "?USD:U15:2"};
      for (int i = 0; i < 15; ++i) {
        hideIf(entries[i], !edit);
        hideIf(displays[i], edit);
      }
      forcedRefresh();
      return true;
    }
    if (is(f, "?HELP")) {
      // The Attachments tab keeps the topic set last.
      const std::string topic = JobFormHelpTopic(window->control(feq("?CURRENTTAB"))->selected);
      if (!topic.empty()) help_.SetTopic(topic);
      help_.ShowTopic();
      return true;
    }
    return false;
  }

  void recalcLastDateWorked() {
    if (ask("This process will search the Payroll Detail|for the most recent date any employee worked|on this "
            "job.|Do you wish to proceed?",
            "Confirm Refreshing Last Date Worked") != 1)
      return;
    window->update();
    bool any = false;
    rt::Date latest = 0;
    {
      ui::BusyCursor busy;
      latest = LatestDateWorked(jobId(), any);
    }
    if (!any) {
      ShowMessage({"The system could not find any timesheets posted to|Job " + jobId() + ".", "No Timesheets Found",
                   MessageIcon::Information});
      return;
    }
    const std::string date = std::string(rt::trimView(rt::FORMAT(static_cast<long long>(latest), "d01")));
    if (latest == JCH.LastDateWorked) {
      ShowMessage({"The most recent date found for work performed on|this job is " + date +
                       ", which is the date currently|shown as the Last Date Worked.",
                   "No Date Change", MessageIcon::Information});
      return;
    }
    if (ask("The most recent date found for work performed on|this job is " + date +
                ".|Would you like to change the Last Date Worked field|value to " + date + "?",
            "Confirm Changing Date") != 1)
      return;
    JCH.LastDateWorked = latest;
    window->display();
    window->select(feq("?JCH:LASTDATEWORKED"));
  }

  void addAttachments() {
    if (viewOnly()) return;
    window->update();
    std::vector<std::string> files;
    if (!droppedFiles_.empty()) {
      const std::vector<std::string> dropped = std::move(droppedFiles_);
      droppedFiles_.clear();
      if (ask(std::string("Would you like to attach ") + (dropped.size() > 1 ? "these files" : "this file") +
                  "|to this job?",
              "Attach?") != 1)
        return;
      files = dropped;
    } else {
      CLEAR(SYS);
      db::SET(SYSTEMS);
      db::NEXT(SYSTEMS);
      rt::clearError();
      std::string path = SYS.AttachmentFolder.clip();
      PDFFILENAME = "";
      if (!ui::FILEDIALOG("Select one or more files to Attach", path,
                          "All Files|*.*|Images|*.tif;*.bmp;*.jpg;*.gif|PDF Files|*.pdf|Document Files|*.doc|"
                          "Spreadsheets|*.xl*|Web Pages|*.htm*;*.php",
                          false, true))
        return;
      files = DialogPaths(path);
    }
    {
      ui::BusyCursor busy;
      AddJobAttachments(jobId(), files);
    }
    reloadList(Images);
    const auto rows = lists_[Images]->RecordCount();
    if (rows > 0) lists_[Images]->SelectRow(static_cast<int>(rows));
    window->post(ui::Event::NewSelection, feq("?IMAGELIST"));
  }

  void openAttachment() {
    if (!fetchHighlighted(Images)) return;
    PDFFILENAME = "";
    EXTRACTIMAGEFILE();
    const std::string path = PDFFILENAME.clip();
    if (path.empty()) return;
    // Attachments come from anyone: a program or launcher is never started.
    if (RunnableFile(path) || RunnableFile(IMG.FilePath.clip())) {
      ShowMessage({"This attachment is a program or script and will not be opened:|" + IMG.FilePath.clip(),
                   "Attachment Not Opened", MessageIcon::Exclamation});
      return;
    }
    OpenFileWithAssociatedProgram(0, path);
  }

  // Insert and Alt+I press the Add button of the current tab's list; F10
  // presses OK.
  bool takeWindowKey(int key) {
    if (key != ui::Key::Insert && key != (ui::Key::Alt | 'I')) return false;
    const int tab = window->control(feq("?CURRENTTAB"))->selected;
    const char* button = nullptr;
    switch (tab) {
      case 1: button = "?INSERT:9"; break;
      case 2: button = "?INSERT:3"; break;
      case 3: button = "?INSERT"; break;
      case 5: button = "?INSERT:5"; break;
      case 8:
        if (window->shown(feq("?AIAGROUP")))
          button = "?INSERT:2";
        else if (window->shown(feq("?AUTOJOBGROUP")))
          button = "?INSERT:6";
        else if (window->shown(feq("?UNITPRICEGROUP")))
          button = "?INSERT:7";
        break;
      case 9: button = "?INSERT:4"; break;
      case 11: button = "?INSERTIMAGE"; break;
      default: break;
    }
    if (button && feq(button)) window->post(ui::Event::Accepted, feq(button));
    return true;
  }

  void setUpWindowKeys() {
    window->alert(ui::Key::Insert);
    window->alert(ui::Key::Alt | 'I');
    help_.Init(HELPNAME.clip());
    help_.SetTopic(JobFormHelpTopic(1));
  }

  // --- what the lists keep beside their rows: sums, counts, colours, tags
  static constexpr const char* kChangeSums[9] = {
      "InternalBudgetChanges",  "ApprovedContractChanges", "ApprovedBudgetChanges",
      "PendingContractChanges", "PendingBudgetChanges",    "RejectedContractChanges",
      "RejectedBudgetChanges",  "TotalContractChanges",    "TotalBudgetChanges"};
  static constexpr const char* kCountTexts[7] = {
      "LOC:RecordCountDisplayBudget", "LOC:RecordCountDisplayCO",  "LOC:RecordCountDisplayCert",
      "LOC:RecordCountDisplayAJB",    "LOC:RecordCountDisplayUPB", "LOC:RecordCountDisplayDraw",
      "LOC:RecordCountDisplayNotes"};

  void setUpListFigures() {
    auto paint = [](classlib::BROWSECLASS::Row& r, const ui::CellStyle& s) {
      for (auto& c : r.styles) {
        c.fg = s.fg;
        c.selFg = s.selFg;
      }
    };
    lists_[Managers]->fill = [](classlib::BROWSECLASS::Row& r) {
      if (!r.styles.empty()) r.styles[0].icon = JCM.MainManager == 1 || JCM.MainSuper == 1 ? 1 : 2;
    };
    lists_[Budget]->fill = [paint](classlib::BROWSECLASS::Row& r) {
      paint(r, BudgetLineStyle(JCC.CostToDate, JCC.CurrentBudget, JCC.Inactive == 1));
    };
    lists_[ChangeOrders]->fill = [paint](classlib::BROWSECLASS::Row& r) {
      paint(r, ChangeOrderStyle(JCCOH.Status.view()));
    };
    lists_[Notes]->join = [this] { tagStr_ = NoteTagged(NOTE.RecordID) ? "*" : ""; };
    lists_[Notes]->fill = [](classlib::BROWSECLASS::Row& r) {
      if (r.styles.size() < 2) return;
      r.styles[0].icon = NoteTagged(NOTE.RecordID) ? 2 : 1;
      r.styles[1].icon = NOTE.RemindType != 0 ? 3 : 1;
    };
    lists_[Managers]->OnRefresh = [this] { takeMainManagerMarkers(); };
    lists_[Budget]->OnRefresh = [this] {
      BudgetFigures f;
      if (!ReadBudgetFigures(jobId(), f)) return;
      totalOriginalBudget_ = f.original;
      currentBudget_ = f.current;
      totalCostToDate_ = f.costToDate;
      anticipatedProfit_ = rt::Decimal(JCH.CurrentContract) - f.current;
      countText_[0] = RecordCountText(f.lines);
      window->display();
    };
    lists_[ChangeOrders]->OnRefresh = [this] {
      ChangeOrderFigures f;
      if (!ReadChangeOrderFigures(jobId(), f)) return;
      numberOfChangeOrders_ = static_cast<std::uint16_t>(f.count);
      const rt::Decimal sums[9] = {f.internalBudget, f.approvedContract, f.approvedBudget,
                                   f.pendingContract, f.pendingBudget, f.rejectedContract,
                                   f.rejectedBudget, f.totalContract, f.totalBudget};
      for (int i = 0; i < 9; ++i) changeSums_[i] = sums[i];
      countText_[1] = RecordCountText(f.count);
      window->display();
    };
    lists_[Wages]->OnRefresh = [this] { countText_[2] = RecordCountText(lists_[Wages]->RecordCount()); };
    lists_[Notes]->OnRefresh = [this] { countText_[6] = RecordCountText(lists_[Notes]->RecordCount()); };
    lists_[Images]->OnRefresh = [this] { showPreview(); };
    const std::pair<ListIndex, const char*> phaseLists[3] = {
        {PhasesAjb, "?AUTOJOBGROUP"}, {PhasesUpb, "?UNITPRICEGROUP"}, {PhasesDraw, "?AIAGROUP"}};
    for (int i = 0; i < 3; ++i) {
      const auto [list, group] = phaseLists[i];
      lists_[list]->OnRefresh = [this, list, group, i] {
        rt::Decimal total;
        std::int64_t n = 0;
        if (!ReadPhaseFigures(jobId(), list == PhasesDraw, JCH.ChangeOrdersInPhase == 1, total, n)) return;
        countText_[3 + i] = RecordCountText(n);
        // The three lists share the one total: the shown list's.
        if (const ui::Control* g = window->control(feq(group)); g && !g->hidden) totalContractAmount_ = total;
        window->display();
      };
    }
  }

  // The manager form left a main marker: the job's other rows lose theirs
  // and the job takes the manager's name; the list shows the cleared marks.
  void takeMainManagerMarkers() {
    std::int32_t failed = 0;
    if (!ApplyMainManagerMarkers(&failed)) return;
    if (failed)
      ShowMessage({"The main manager mark of another manager of this job could not be cleared.",
                   "Saving JCManager", MessageIcon::Exclamation});
    lists_[Managers]->ResetSort(true);
    window->display();
  }

  void toggleNoteTag() {
    if (!fetchHighlighted(Notes)) return;
    ui::BusyCursor busy;
    tagStr_ = ToggleNoteTag(NOTE.RecordID) ? "*" : "";
    const int row = lists_[Notes]->Selected();
    lists_[Notes]->RefreshRow(row);
    lists_[Notes]->SelectRow(row);
  }

  void tagAllNotes(bool on) {
    ui::BusyCursor busy;
    std::vector<std::uint32_t> ids;
    if (on)
      db::eachKeyRow(NOTE_KEYJOBID, {"RecordID"}, {rt::Value(jobId())},
                     [&](const db::ColumnRow& r) { ids.push_back(static_cast<std::uint32_t>(r.integer(0))); });
    rt::clearError();
    TagOnlyNotes(ids);
    const int row = lists_[Notes]->Selected();
    lists_[Notes]->ResetSort(true);
    if (row > 0) lists_[Notes]->SelectRow(std::min(row, lists_[Notes]->rowCount()));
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
    std::function<void(Row&)> fill;  // colours and icons of the row
    bool ValidateRecord() override {
      if (join) join();
      return true;
    }
    void SetQueueRecord(Row& row) override {
      if (fill) fill(row);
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
  USERDEF_Record promptsAtOpening_{};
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
  rt::Dec<15, 2> totalOriginalBudget_, totalCostToDate_;
  std::uint16_t numberOfChangeOrders_ = 0;
  rt::Dec<15, 2> changeSums_[9];
  rt::FString<20> countText_[7];
  rt::FString<25> methodText_[6];
  rt::FString<40> craftTableDescription_;
  rt::FString<40> targetFringeType_;
  rt::FString<14> codeLookup_;
  SENDTOWINDOWPARAMETERSTYPE sendTo_[7];
  SendToMenuItems sendToItems_;
  AttachmentPreview preview_;
  ui::Rect designed_;
  std::vector<std::string> droppedFiles_;
  kits::tagHTMLHelp help_;
  WindowFrame frame_;
  std::vector<std::unique_ptr<classlib::WindowComponent>> helpers_;
};

}  // namespace

}  // namespace tlyjc::jobs

extern "C" void UPDATEJCHEADER() {
  tlyjc::jobs::JobForm w;
  w.Run();
}
