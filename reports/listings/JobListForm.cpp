// "Job Listing" limits: one job listing format, printed as the listing or
// as labels. The job range may be entered by id or, when the listing runs
// by job name, by name; both set the same two bounds.
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/common/FormatForm.h"
#include "reports/common/SavedFormat.h"
#include "reports/listings/JobListFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Events.h"

namespace tlyjc::listings {

namespace {

// Everything a user who does not own a locked format may not change.
const std::vector<const char*> kEditControls = {
    "?JCL:REPORTTITLE", "?JCL:USERID",     "?JCL:LOCKED",       "?JOBSGROUP",  "?CUSTOMERSGROUP",
    "?PERSONNELGROUP",  "?JOBDATESGROUP",  "?PRINTINGGROUP",    "?MISCGROUP",  "?INFORMATIONGROUP",
    "?LABELSGROUP",     "?LOADDEFAULTS"};

const char* const kNameRangeControls[] = {"?LOC:JOBNAMEFROM:PROMPT", "?LOC:JOBNAMEFROM", "?LOOKUPJOBNAMEFROM",
                                          "?LOC:JOBNAMETO:PROMPT",   "?LOC:JOBNAMETO",   "?LOOKUPJOBNAMETO"};

// The detail switches of "Select All" and "Deselect All"; "Budget Only"
// clears the first seven and sets the budget.
std::uint8_t JCLIMITS_Record::*const kDetails[] = {
    &JCLIMITS_Record::TypeL, &JCLIMITS_Record::TypeM,      &JCLIMITS_Record::TypeS,
    &JCLIMITS_Record::TypeE, &JCLIMITS_Record::TypeG,      &JCLIMITS_Record::TypeB,
    &JCLIMITS_Record::TypeIncome, &JCLIMITS_Record::SuppressJobName, &JCLIMITS_Record::CRJournal,
    &JCLIMITS_Record::SJournal};

class JobListForm : public FormatForm {
 public:
  JobListForm() : FormatForm("reports/listings/tlyjcrpt::P121$QUICKWINDOW", "UpdateJobListLimits") {
    ruleControls_ = {"?JCL:SELECTEDJOBS", "?JCL:SELECTEDCUSTOMERS", "?JCL:ORIENTATION", "?JCL:SUPPRESSJOBNAME",
                     "?JCL:GJOURNAL"};
    radiosOnFocus_ = {"?ALLJOBS", "?RANGEJOBS", "?LISTJOBS", "?ALLCUSTOMERS", "?RANGECUSTOMERS", "?LISTCUSTOMERS"};
    blankTosFilled_ = kJobTo | kCustomerTo;
    reportKind_ = kJobListingReport;
    showsRowFirst_ = true;
    caption_ = "Job Listing";
    frameSetup_.spellProcedure = 246;
    frameSetup_.helpTopic = "html/JC_Job_Listing.htm#jc_insert_or_change_a_job_listing";
    frameSetup_.autoEntryControls = {"?JCL:JobFrom", "?JCL:JobTo", "?JCL:ReportTitle", "?LOC:JobNameFrom",
                                     "?LOC:JobNameTo"};
    frameSetup_.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},
                                 {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?LOC:JOBNAMEFROM", "?LOOKUPJOBNAMEFROM"},
                                 {"?LOC:JOBNAMETO", "?LOOKUPJOBNAMETO"},
                                 {"?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERFROM"},
                                 {"?JCL:CUSTOMERTO", "?LOOKUPCUSTOMERTO"}};
    editControls_ = kEditControls;
  }

 protected:
  void defaultFormat() override {
    DefaultJobListFormat(JCL);
    JCL.Orientation = "C";
  }
  void completeFormat() override { CompleteJobListFormat(JCL); }

  void bindFields() override {
    bindPickers();
    window->bind("LOC:JobNameFrom", nameFrom_);
    window->bind("LOC:JobNameTo", nameTo_);
  }

  // A stored format printed by job name shows the names of its bounds.
  void openForm() override {
    if (Request == ChangeRecord && JobListView(JCL).order() == 'D') {
      nameFrom_ = nameOf(JCL.JobFrom.clip());
      nameTo_ = nameOf(JCL.JobTo.clip());
    }
    FormatForm::openForm();
  }

 public:
  // The detail switches, the job names and the label format; the rest is
  // every limits form's.
  int takeOwnAccepted(int f) override {
    const auto is = [&](const char* label) { return f == feq(label); };
    if (is("?SELECTALL") || is("?DESELECTALL") || is("?BUDGETONLY")) {
      window->update();
      details(is("?SELECTALL") ? 1 : is("?DESELECTALL") ? 0 : 2);
    } else if ((is("?LOC:JOBNAMEFROM") || is("?LOC:JOBNAMETO")) && !InAcceptAll()) {
      window->update(f);
      return acceptName(is("?LOC:JOBNAMEFROM"), false) ? classlib::Level::Benign : classlib::Level::Notify;
    } else if (is("?LOOKUPJOBNAMEFROM") || is("?LOOKUPJOBNAMETO")) {
      window->update();
      acceptName(is("?LOOKUPJOBNAMEFROM"), true);
    } else if (is("?SELECTFORMAT")) {
      selectFormat();
    } else {
      return -1;
    }
    return classlib::Level::Benign;
  }

 private:
  void showRecord() override {
    showPickers();
    applyRules();
    window->display();
  }

  // Ranges by their radios, the id or the name range by the print order,
  // the code sort by the budget, the details or the sheet by the labels.
  void applyRules() override {
    auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
    const JobListView v(JCL);
    enableSelection(kJobRangeControls, "?EDITJOBLIST", JCL.SelectedJobs);
    for (const char* c : kNameRangeControls) enable(c, JCL.SelectedJobs == 1);
    enableSelection(kCustomerRangeControls, "?EDITCUSTOMERLIST", JCL.SelectedCustomers);
    window->hide(feq("?JOBIDSGROUP"), v.order() == 'D');
    window->hide(feq("?JOBNAMESGROUP"), v.order() != 'D');
    enable("?INFORMATIONGROUP", !v.labels());
    enable("?SELECTFORMAT", v.labels());
    if (!v.labels()) enable("?JCL:SELECTEDAMOUNTS", v.budget());
    if (!v.labels()) enable("?JCL:SELECTEDAMOUNTS:PROMPT", v.budget());
    if (!JCL.EQFrom.clip().empty()) window->setText(feq("?SELECTFORMAT"), "Select (" + JCL.EQFrom.clip() + ")");
    enableDateRanges();
    window->display();
  }

  // 1 every detail, 0 none, 2 the budget without the job's own details.
  void details(int how) {
    for (std::size_t i = 0; i < std::size(kDetails); ++i) {
      if (how == 2 && i >= 7) continue;
      JCL.*kDetails[i] = how == 1 ? 1 : 0;
    }
    if (how == 2) JCL.SuppressJobName = 1;
    applyRules();
  }

  static std::string nameOf(const std::string& job) {
    if (job.empty()) return {};
    db::TableScope tables{JCHEADER};
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    db::GET(JCHEADER, JCH_KEYJOBID);
    const std::string name = rt::ERRORCODE() == 0 ? JCH.JobName.clip() : std::string();
    return name;
  }

  // A typed name sets its id bound; a name that is no job's opens the job
  // lookup. False when the lookup was cancelled (the focus goes back).
  bool acceptName(bool from, bool button) {
    auto& name = from ? nameFrom_ : nameTo_;
    auto& id = from ? JCL.JobFrom : JCL.JobTo;
    const int entry = feq(from ? "?LOC:JOBNAMEFROM" : "?LOC:JOBNAMETO");
    bool found = false;
    if (!button) {
      if (name.clip().empty()) return true;
      db::TableScope tables{JCHEADER};
      db::CLEAR(JCHEADER);
      JCH.JobName = name.clip();
      db::GET(JCHEADER, JCH_KEYJOBNAME);
      found = rt::ERRORCODE() == 0;
      if (found) id = JCH.JobID;
    }
    if (!found) {
      JCH.JobName = name.clip();
      if (Run(1, SelectRecord) != RequestCompleted) {
        if (!button) window->select(entry);
        return false;
      }
      name = JCH.JobName;
      id = JCH.JobID;
    }
    window->display();
    if (from && nameTo_.clip().empty()) {
      nameTo_ = nameFrom_;
      return acceptName(false, false);
    }
    return true;
  }

  void selectFormat() {
    window->update();
    FULLNAME = "JL" + JCL.EQFrom.str();
    CallProcedure("SELECTCHECKFORMAT");
    if (!FULLNAME.clip().empty()) JCL.EQFrom = rt::SUB(FULLNAME.str(), 1, 10);
    applyRules();
  }

  void loadDefaults() override {
    if (!ConfirmLoadDefaults()) return;
    window->update();
    DefaultJobListFormat(JCL);
    CompleteJobListFormat(JCL);
    // Gone now; a cancelled form gives them back.
    RestoreListRows(JCL.LimitID, {});
    inactiveManagers_ = 0;
    nameFrom_ = "";
    nameTo_ = "";
    showRecord();
  }

  void printFormat(const JCLIMITS_Record& f) override {
    JCL = f;
    REPORTFILTER = std::to_string(f.LimitID);
    LaunchJobListing();
    if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
  }

  rt::FString<50> nameFrom_, nameTo_;
};

}  // namespace
}  // namespace tlyjc::listings

extern "C" void UpdateJobListLimits() {
  tlyjc::listings::JobListForm form;
  form.Run();
}
