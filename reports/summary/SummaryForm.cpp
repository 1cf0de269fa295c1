// "Job Cost Summary Limits": one summary format. The owner's lock holds on
// every write; list changes made here follow the form's save or cancel.
#include <algorithm>
#include <vector>

#include "classlib/CALENDARCLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/ARCUST.h"
#include "data/tables/DROPLIST.h"
#include "data/tables/GLDEP.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/PREMP.h"
#include "data/tables/SYSTEMS.h"
#include "data/tables/USERFILE.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "frame/WindowFrame.h"
#include "reports/common/SavedFormat.h"
#include "reports/common/FormatForm.h"
#include "reports/common/SummaryVariants.h"
#include "reports/summary/SummaryForm.h"
#include "reports/summary/SummaryFormat.h"
#include "reports/summary/SummaryServer.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "tables/jobaux/JobSearch.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::summary {

void FinishSummaryFormat(JCLIMITS_Record& f, bool includeMtd, bool fiscalYtd) {
  if (rt::UPPER(f.JobFrom.clip()) > rt::UPPER(f.JobTo.clip())) {
    const auto from = f.JobFrom;
    f.JobFrom = f.JobTo;
    f.JobTo = from;
  }
  if (f.DateTo < f.DateFrom) std::swap(f.DateFrom, f.DateTo);
  if (f.SelectedDates || f.SelectedFP) f.ECJournal = 0;
  f.GJournal = !includeMtd ? 0 : fiscalYtd ? 2 : 1;
  f.ModifyDate = rt::TODAY();
  f.Report = kSummaryReport;
}

std::vector<PersonnelRow> ManagerRows(bool superintendents, bool includeInactive) {
  std::vector<PersonnelRow> out{{"All", 0}};
  const PREMP_Record kept = PRE;
  db::OPEN(PREMP);
  db::SET(PREMP);
  for (;;) {
    db::NEXT(PREMP);
    if (rt::ERRORCODE()) break;
    if (PRE.Status != 1 && !includeInactive) continue;
    if (superintendents ? PRE.Superintendent : PRE.ProjectManager)
      out.push_back({rt::CLIP(rt::SUB(PRE.FullName.str(), 1, 30)), PRE.EmployeeID});
  }
  db::CLOSE(PREMP);
  PRE = kept;
  return out;
}

std::vector<std::string> DropListNames(std::string_view fieldName) {
  std::vector<std::string> out{"All"};
  const DROPLIST_Record kept = DPL;
  db::OPEN(DROPLIST);
  db::CLEAR(DROPLIST);
  DPL.FieldName = std::string(fieldName);
  db::SET(DPL_KEYFIELDVALUE, DPL_KEYFIELDVALUE);
  for (;;) {
    db::NEXT(DROPLIST);
    if (rt::ERRORCODE() || rt::UPPER(DPL.FieldName.clip()) != rt::UPPER(fieldName)) break;
    out.push_back(rt::CLIP(rt::SUB(DPL.StringVal.str(), 1, 30)));
  }
  db::CLOSE(DROPLIST);
  DPL = kept;
  return out;
}

std::string FiscalPeriodDescription(std::int64_t period) {
  if (period <= 0) return {};
  const GLFISCAL_Record kept = GLF;
  db::OPEN(GLFISCAL);
  db::CLEAR(GLFISCAL);
  GLF.FiscalPeriod = static_cast<std::uint16_t>(period);
  db::GET(GLFISCAL, GLF_KEYFISCALPERIODDOWN);
  const std::string d = rt::ERRORCODE() == 0 ? rt::CLIP(rt::SUB(GLF.Description.str(), 1, 15)) : std::string();
  db::CLOSE(GLFISCAL);
  GLF = kept;
  return d;
}

namespace {

const char* const kEditControls[] = {"?EDITGROUP"};

class SummaryForm : public FormatForm {
 public:
  SummaryForm() : FormatForm("reports/summary/tlyjcsum::P1$QUICKWINDOW", "UpdateJCSummaryLimits") {
    restoreListsWhenLocked_ = false;
  }

  int Init() override {
    if (int rv = 0; initDeleteRequest(rv)) return rv;
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    if (Request == InsertRecord) {
      DefaultSummaryFormat(JCL);
      JCL.UserID = USERID.clip();
    }
    if (JCL.UserID.clip().empty()) JCL.UserID = USERID.clip();
    keepLists();
    bindLocals();
    fillUsers();
    window->setItems(feq("?LOC:CATEGORY"), [] {
      std::vector<std::string> t;
      for (const auto& c : CategoryTexts()) t.push_back(c.text);
      return t;
    }());
    window->setItems(feq("?LOC:BILLINGTYPE"), BillingTypeTexts());
    window->setItems(feq("?LOC:JOBDATEKIND"), JobDateKindTexts());
    window->setText(feq("?TYPEF"), CustomerSummaryCaption());
    window->hide(feq("?EDITPERCENT"), InstalledSummaryVariants().customerSummary != CustomerSummaryVariant::Vantor);
    window->setText(feq("?LOC:PROJECTMANAGER:PROMPT"), GLO.PROJECTMANAGERTITLE.clip());
    window->setText(feq("?LOC:SUPERINTENDENT:PROMPT"), GLO.SUPERINTENDENTTITLE.clip());
    window->setTitle(Request == ViewRecord     ? "View Record"
                     : Request == InsertRecord ? "Adding a Summary Report  (New)"
                                               : "Changing a Summary Report  (" + JCL.ReportTitle.clip() + ")");
    Open();
    WindowFrameSetup fs;
    fs.place = true;
    fs.helpTopic = "html/JC_Job_Cost_Summary.htm#jc_insert_or_change_a_summary_report";
    fs.defaultButton = OkControl;
    fs.keyboardNavigation = true;
    fs.clipboardPopup = true;
    fs.minWidth = window->at.w;
    fs.minHeight = window->at.h;
    fs.autoEntryControls = {"?JCL:ReportTitle", "?JCL:JobFrom", "?JCL:JobTo"};
    fs.caseRules = {{"?JCL:REPORTTITLE", "ReportTitle"}};
    fs.dateEntries = {{"?JCL:JOURNALFROM", "?CALENDARJOURNALFROM"},
                      {"?JCL:JOURNALTO", "?CALENDARJOURNALTO"},
                      {"?JCL:DATEFROM", "?CALENDARDATEFROM"},
                      {"?JCL:DATETO", "?CALENDARDATETO"}};
    fs.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},           {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                        {"?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERFROM"}, {"?JCL:CUSTOMERTO", "?LOOKUPCUSTOMERTO"},
                        {"?JCL:FPFROM", "?LOOKUPFPFROM"},             {"?JCL:FPTO", "?LOOKUPFPTO"}};
    frame_.Init(*this, fs);
    showRecord();
    // Another user's locked format: look and print, change nothing.
    if (!owner_.empty()) {
      for (const char* c : kEditControls) window->disable(feq(c));
      ConfirmCancel = false;
    }
    return rv;
  }

  int TakeEvent() override {
    if (frame_.TakeEvent()) return classlib::Level::Benign;
    return FormatForm::TakeEvent();
  }

  int Kill() override {
    frame_.Kill();
    return FormatForm::Kill();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (takeListButton(f)) {
    } else if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
    } else if (f == feq("?LOADDEFAULTS")) {
      loadDefaults();
    } else if (f == feq("?JCL:SELECTEDJOBS") || f == feq("?JCL:SELECTEDCUSTOMERS") || f == feq("?JCL:SUMMARYTYPE")) {
      window->update(f);
      applyRules();
    } else if ((f == feq("?JCL:JOBFROM") || f == feq("?JCL:JOBTO")) && !InAcceptAll()) {
      window->update(f);
      if (!acceptJob(f)) return classlib::Level::Notify;
    } else if ((f == feq("?JCL:CUSTOMERFROM") || f == feq("?JCL:CUSTOMERTO")) && !InAcceptAll()) {
      window->update(f);
      if (!acceptCustomer(f, false)) return classlib::Level::Notify;
    } else if (f == feq("?LOOKUPJOBFROM") || f == feq("?LOOKUPJOBTO")) {
      window->update();
      lookupJob(f == feq("?LOOKUPJOBFROM") ? feq("?JCL:JOBFROM") : feq("?JCL:JOBTO"), true);
    } else if (f == feq("?LOOKUPCUSTOMERFROM") || f == feq("?LOOKUPCUSTOMERTO")) {
      window->update();
      acceptCustomer(f == feq("?LOOKUPCUSTOMERFROM") ? feq("?JCL:CUSTOMERFROM") : feq("?JCL:CUSTOMERTO"), true);
    } else if (f == feq("?LOC:JOBDATEKIND")) {
      window->update(f);
      JCL.SelectedJournals = static_cast<std::uint8_t>(std::max(0, IndexOfText(JobDateKindTexts(), jobDateKind_.clip())));
      applyRules();
    } else if (f == feq("?LOC:INCLUDEMTD")) {
      window->update(f);
      if (!includeMtd_) fiscalYtd_ = 0;
      applyRules();
    } else if (f == feq("?JCL:SELECTEDDATES") || f == feq("?JCL:SELECTEDFP")) {
      window->update(f);
      applyRules();
    } else if (f == feq("?LOC:INACTIVEMANAGERS")) {
      window->update(f);
      fillPersonnel();
    } else if (f == feq("?LOC:PROJECTMANAGER") || f == feq("?LOC:SUPERINTENDENT")) {
      window->update(f);
      takeManager(f == feq("?LOC:SUPERINTENDENT"));
    } else if (f == feq("?JCL:FPFROM") || f == feq("?JCL:FPTO")) {
      window->update(f);
      showPeriodDescriptions();
    } else if (f == feq("?LOOKUPFPFROM") || f == feq("?LOOKUPFPTO")) {
      window->update();
      lookupPeriod(f == feq("?LOOKUPFPFROM"));
    } else if (f == feq("?CALENDARJOURNALFROM") || f == feq("?CALENDARJOURNALTO") || f == feq("?CALENDARDATEFROM") ||
               f == feq("?CALENDARDATETO")) {
      window->update();
      calendar(f);
    } else if (f == feq("?EDITPERCENT")) {
      window->update();
      CallProcedure("VANTORPERCENT");
      window->display();
    } else if (f == feq("?SAVEANDPRINT")) {
      saveAndPrint();
    } else if (f == OkControl && !owner_.empty() && Request != ViewRecord) {
      // Nothing may be changed here: close as a look.
      Response = RequestCancelled;
      window->post(ui::Event::CloseWindow);
    } else {
      return WINDOWMANAGER::TakeAccepted();
    }
    return classlib::Level::Benign;
  }

  int TakeNewSelection() override {
    const int f = window->field();
    if (f == feq("?JCL:SELECTEDJOBS") || f == feq("?JCL:SELECTEDCUSTOMERS") || f == feq("?JCL:SUMMARYTYPE")) {
      window->update(f);
      applyRules();
    } else if (f == feq("?JCL:FPFROM") || f == feq("?JCL:FPTO")) {
      window->update(f);
      showPeriodDescriptions();
    }
    return WINDOWMANAGER::TakeNewSelection();
  }

  int TakeSelected() override {
    // Selecting a blank "To" job starts it from "From".
    if (window->field() == feq("?JCL:JOBTO") && JCL.JobTo.clip().empty()) {
      window->update(feq("?JCL:JOBFROM"));
      JCL.JobTo = JCL.JobFrom;
      window->display(feq("?JCL:JOBTO"));
    }
    return WINDOWMANAGER::TakeSelected();
  }

  int TakeCompleted() override {
    if (!owner_.empty() && Request != ViewRecord) return classlib::Level::Notify;
    window->update();
    finish();
    return WINDOWMANAGER::TakeCompleted();
  }

  using WINDOWMANAGER::Run;
  int Run(int number, int request) override {
    if (Request == ViewRecord) return RequestCancelled;
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    if (number == 1 || number == 2) return CallProcedure("BROWSEJCHEADER");
    if (number >= 3 && number <= 6) return CallProcedure("BROWSEARCUST");
    return RequestCancelled;
  }

 private:
  void bindLocals() {
    window->bind("LOC:Category", category_);
    window->bind("LOC:BillingType", billingType_);
    window->bind("LOC:JobDateKind", jobDateKind_);
    window->bind("LOC:InactiveManagers", inactiveManagers_);
    window->bind("LOC:IncludeMTD", includeMtd_);
    window->bind("LOC:FiscalYTD", fiscalYtd_);
    window->bind("LOC:FPFromDescription", fpFromDescription_);
    window->bind("LOC:FPToDescription", fpToDescription_);
    window->bind("LOC:ProjectManager", projectManager_);
    window->bind("LOC:Superintendent", superintendent_);
    window->bind("LOC:Salesman", salesman_);
    window->bind("LOC:Foreman", foreman_);
    window->bind("LOC:Estimator", estimator_);
  }

  void fillUsers() {
    std::vector<std::string> ids;
    const USERFILE_Record kept = USR;
    db::OPEN(USERFILE);
    db::SET(USR_KEYUSERID);
    for (;;) {
      db::NEXT(USERFILE);
      if (rt::ERRORCODE()) break;
      ids.push_back(rt::CLIP(rt::SUB(USR.UserID.str(), 1, 3)));
    }
    db::CLOSE(USERFILE);
    USR = kept;
    window->setItems(feq("?JCL:USERID"), ids);
  }

  // Shows the record: drop lists, lists and checks as opening and Load
  // Defaults set them.
  void showRecord() {
    jobDateKind_ = JCL.SelectedJournals <= 11 ? JobDateKindTexts()[JCL.SelectedJournals] : JobDateKindTexts()[0];
    includeMtd_ = JCL.GJournal >= 1 ? 1 : 0;
    fiscalYtd_ = JCL.GJournal == 2 ? 1 : 0;
    category_ = CategoryText(JCL.CompleteInProcess.clip());
    billingType_ = JCL.BillingType >= 0 && JCL.BillingType <= 4 ? BillingTypeTexts()[JCL.BillingType]
                                                                 : BillingTypeTexts()[0];
    if (JCL.Orientation.clip().empty()) JCL.Orientation = "P";
    limitFiscalPeriods();
    showPeriodDescriptions();
    fillDepartments();
    for (auto* name : {&JCL.ProjectManager, &JCL.Superintendent, &JCL.Salesman, &JCL.Foreman, &JCL.Estimator})
      if (name->clip().empty()) *name = "All";
    fillPersonnel();
    showBarColour();
    applyRules();
    window->display();
  }

  void applyRules() {
    auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
    for (const char* c : {"?JCL:JOBFROM:PROMPT", "?JCL:JOBFROM", "?LOOKUPJOBFROM", "?JCL:JOBTO:PROMPT", "?JCL:JOBTO",
                          "?LOOKUPJOBTO"})
      enable(c, JCL.SelectedJobs == 1);
    enable("?EDITJOBLIST", JCL.SelectedJobs == 2);
    for (const char* c : {"?JCL:CUSTOMERFROM:PROMPT", "?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERFROM",
                          "?JCL:CUSTOMERTO:PROMPT", "?JCL:CUSTOMERTO", "?LOOKUPCUSTOMERTO"})
      enable(c, JCL.SelectedCustomers == 1);
    enable("?EDITCUSTOMERLIST", JCL.SelectedCustomers == 2);
    const bool jobDates = JCL.SelectedJournals >= 1 && JCL.SelectedJournals <= 11;
    for (const char* c : {"?JCL:JOURNALFROM:PROMPT", "?JCL:JOURNALFROM", "?CALENDARJOURNALFROM",
                          "?JCL:JOURNALTO:PROMPT", "?JCL:JOURNALTO", "?CALENDARJOURNALTO"})
      enable(c, jobDates);
    for (const char* c : {"?JCL:DATEFROM:PROMPT", "?JCL:DATEFROM", "?CALENDARDATEFROM", "?JCL:DATETO:PROMPT",
                          "?JCL:DATETO", "?CALENDARDATETO"})
      enable(c, JCL.SelectedDates != 0);
    for (const char* c : {"?JCL:FPFROM:PROMPT", "?JCL:FPFROM", "?LOOKUPFPFROM", "?LOC:FPFROMDESCRIPTION",
                          "?JCL:FPTO:PROMPT", "?JCL:FPTO", "?LOOKUPFPTO", "?LOC:FPTODESCRIPTION"})
      enable(c, JCL.SelectedFP != 0);
    enable("?JCL:ECJOURNAL", !JCL.SelectedDates && !JCL.SelectedFP);
    enable("?LOC:FISCALYTD", includeMtd_ != 0);
    // Options only some summary types read.
    const std::string t = JCL.SummaryType.clip();
    window->hide(feq("?JCL:TYPEB"), t != "C");
    enable("?JCL:PRJOURNAL", t == "D");
    enable("?JCL:TYPEE", t == "D");
    for (const char* c : {"?JCL:CRJOURNAL", "?JCL:SJOURNAL", "?LOC:INCLUDEMTD", "?LOC:FISCALYTD"})
      window->hide(feq(c), t != "E");
    window->display();
  }

  void showBarColour() override {
    if (const int c = feq("?BARCOLOR")) window->setColor(c, -1, JCL.BarColor > 0 ? JCL.BarColor : -1);
  }

  void limitFiscalPeriods() {
    std::int64_t first = 0, last = 0;
    bool any = false;
    db::OPEN(GLFISCAL);
    db::SET(GLFISCAL);
    for (;;) {
      db::NEXT(GLFISCAL);
      if (rt::ERRORCODE()) break;
      if (!any) first = GLF.FiscalPeriod;
      last = GLF.FiscalPeriod;
      any = true;
    }
    db::CLOSE(GLFISCAL);
    for (const char* c : {"?JCL:FPFROM", "?JCL:FPTO"}) {
      if (ui::Control* ctl = window->control(c)) {
        ctl->rangeLow = std::min(first, last);
        ctl->rangeHigh = std::max(first, last);
        ctl->hasRange = any;
      }
    }
  }

  void showPeriodDescriptions() {
    fpFromDescription_ = FiscalPeriodDescription(JCL.FPFrom.value().toInt());
    fpToDescription_ = FiscalPeriodDescription(JCL.FPTo.value().toInt());
    window->display(feq("?LOC:FPFROMDESCRIPTION"));
    window->display(feq("?LOC:FPTODESCRIPTION"));
  }

  void fillDepartments() {
    departments_.rows.clear();
    db::OPEN(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    usesDepartments_ = rt::ERRORCODE() == 0 && SYS.UseDepartments != 0;
    db::CLOSE(SYSTEMS);
    const int list = feq("?LOC:DEPARTMENT");
    window->disable(feq("?DEPARTMENTGROUP"), !usesDepartments_);
    if (!usesDepartments_) {
      JCL.Department = "";
      window->setList(list, &departments_);
      return;
    }
    departments_.rows.push_back({"All", ""});
    db::OPEN(GLDEP);
    db::SET(GLD_KEYDEPARTMENTID);
    for (;;) {
      db::NEXT(GLDEP);
      if (rt::ERRORCODE()) break;
      departments_.rows.push_back({GLD.DepartmentID.clip(), GLD.Description.clip()});
    }
    db::CLOSE(GLDEP);
    int row = 1;
    const std::string want = JCL.Department.clip();
    if (Request != InsertRecord)
      for (std::size_t i = 1; i < departments_.rows.size(); ++i)
        if (rt::UPPER(departments_.rows[i][0]) == rt::UPPER(want)) {
          row = static_cast<int>(i) + 1;
          break;
        }
    // A department gone from the ledger reads as every department.
    if (row == 1) JCL.Department = "All";
    window->setList(list, &departments_);
    window->selectRow(list, row);
  }

  void fillPersonnel() {
    managers_ = ManagerRows(false, inactiveManagers_ != 0);
    superintendents_ = ManagerRows(true, inactiveManagers_ != 0);
    auto names = [](const std::vector<PersonnelRow>& rows) {
      std::vector<std::string> out;
      for (const auto& r : rows) out.push_back(r.name);
      return out;
    };
    window->setItems(feq("?LOC:PROJECTMANAGER"), names(managers_));
    window->setItems(feq("?LOC:SUPERINTENDENT"), names(superintendents_));
    window->setItems(feq("?LOC:SALESMAN"), DropListNames("JCH Salesman"));
    window->setItems(feq("?LOC:FOREMAN"), DropListNames("JCH Foreman"));
    window->setItems(feq("?LOC:ESTIMATOR"), DropListNames("JCH Estimator"));
    projectManager_ = JCL.ProjectManager.clip();
    superintendent_ = JCL.Superintendent.clip();
    salesman_ = JCL.Salesman.clip();
    foreman_ = JCL.Foreman.clip();
    estimator_ = JCL.Estimator.clip();
    window->display();
  }

  void takeManager(bool superintendent) {
    const auto& rows = superintendent ? superintendents_ : managers_;
    const std::string name = (superintendent ? superintendent_ : projectManager_).clip();
    for (const auto& r : rows) {
      if (r.name != name) continue;
      if (superintendent) {
        JCL.Superintendent = r.name;
        JCL.SuperintendentID = r.employee;
      } else {
        JCL.ProjectManager = r.name;
        JCL.ProjectManagerID = r.employee;
      }
      return;
    }
  }

  // The job search, then the lookup; false keeps the focus in the entry.
  bool acceptJob(int entry) {
    auto& field = entry == feq("?JCL:JOBFROM") ? JCL.JobFrom : JCL.JobTo;
    if (field.clip().empty()) return true;
    if (SearchJobField(*window, entry, field) == JobSearchResult::Cancelled) return false;
    if (!JobIdExists(field.clip()) && !lookupJob(entry, false)) return false;
    if (entry == feq("?JCL:JOBFROM") && JCL.JobTo.clip().empty()) JCL.JobTo = JCL.JobFrom;
    window->display();
    return true;
  }

  // BROWSEJCHEADER for selection; false when cancelled (focus back).
  bool lookupJob(int entry, bool button) {
    auto& field = entry == feq("?JCL:JOBFROM") ? JCL.JobFrom : JCL.JobTo;
    JCH.JobID = field;
    if (Run(1, SelectRecord) != RequestCompleted) {
      if (!button) window->select(entry);
      return false;
    }
    field = JCH.JobID;
    if (entry == feq("?JCL:JOBFROM") && JCL.JobTo.clip().empty()) JCL.JobTo = JCL.JobFrom;
    window->display();
    return true;
  }

  bool acceptCustomer(int entry, bool button) {
    auto& field = entry == feq("?JCL:CUSTOMERFROM") ? JCL.CustomerFrom : JCL.CustomerTo;
    if (!button) {
      if (field == 0) return true;
      db::OPEN(ARCUST);
      db::CLEAR(ARCUST);
      ARC.CustomerID = field;
      db::GET(ARCUST, ARC_KEYCUSTOMERID);
      const bool found = rt::ERRORCODE() == 0;
      db::CLOSE(ARCUST);
      if (found) return true;
    }
    ARC.CustomerID = field;
    if (Run(3, SelectRecord) != RequestCompleted) {
      if (!button) window->select(entry);
      return false;
    }
    field = ARC.CustomerID;
    window->display();
    return true;
  }

  void lookupPeriod(bool from) {
    auto& field = from ? JCL.FPFrom : JCL.FPTo;
    GLF.FiscalPeriod = static_cast<std::uint16_t>(field.value().toInt());
    GLOBALREQUEST = SelectRecord;
    if (CallProcedure("BROWSEGLFISCAL") == RequestCompleted) field = rt::Decimal(GLF.FiscalPeriod);
    showPeriodDescriptions();
    window->display();
  }

  void calendar(int button) {
    classlib::CALENDARCLASS cal;
    if (button == feq("?CALENDARJOURNALFROM") || button == feq("?CALENDARJOURNALTO")) {
      auto& field = button == feq("?CALENDARJOURNALFROM") ? JCL.JournalFrom : JCL.JournalTo;
      rt::Date d = static_cast<rt::Date>(field.value().toInt());
      if (cal.Ask(d)) field = rt::Decimal(d);
    } else {
      rt::Date& d = button == feq("?CALENDARDATEFROM") ? JCL.DateFrom : JCL.DateTo;
      cal.Ask(d);
    }
    window->display();
  }

  void loadDefaults() {
    if (ui::MESSAGE("Are you sure you want to replace the displayed|limits with default limits?",
                    "Confirm Loading Default Limits", ui::Icon::Question, "&Yes|&No") != 1)
      return;
    window->update();
    DefaultSummaryFormat(JCL, true);
    // The lists go with the defaults; Cancel brings them back.
    RestoreListRows(JCL.LimitID, {});
    inactiveManagers_ = 0;
    showRecord();
  }

  // The finishing steps of OK and Save and Print, on the buffer.
  void finish() {
    if (usesDepartments_) {
      const int row = window->control(feq("?LOC:DEPARTMENT")) ? window->control(feq("?LOC:DEPARTMENT"))->selected : 0;
      JCL.Department = row >= 1 && row <= static_cast<int>(departments_.rows.size())
                           ? departments_.rows[static_cast<std::size_t>(row - 1)][0]
                           : std::string("All");
    }
    JCL.Salesman = salesman_.clip().empty() ? std::string("All") : salesman_.clip();
    JCL.Foreman = foreman_.clip().empty() ? std::string("All") : foreman_.clip();
    JCL.Estimator = estimator_.clip().empty() ? std::string("All") : estimator_.clip();
    JCL.CompleteInProcess = CategoryLetter(category_.clip());
    JCL.BillingType = std::max(0, IndexOfText(BillingTypeTexts(), billingType_.clip()));
    FinishSummaryFormat(JCL, includeMtd_ != 0, fiscalYtd_ != 0);
    // The save reads the controls again: they show what was finished.
    window->display();
  }

  void finishFormat() override { finish(); }
  void printFormat(const JCLIMITS_Record& f) override { PrintSummaryFormat(f); }

  bool usesDepartments_ = false;
  WindowFrame frame_;
  rt::FString<20> category_, billingType_;
  rt::FString<30> jobDateKind_;
  std::uint8_t inactiveManagers_ = 0, includeMtd_ = 0, fiscalYtd_ = 0;
  rt::FString<20> fpFromDescription_, fpToDescription_;
  rt::FString<30> projectManager_, superintendent_, salesman_, foreman_, estimator_;
  std::vector<PersonnelRow> managers_, superintendents_;
  ui::StringListSource departments_;
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void UPDATEJCSUMMARYLIMITS() {
  tlyjc::summary::SummaryForm form;
  form.Run();
}
