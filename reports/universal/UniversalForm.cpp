// "Universal Job Reports" form: one universal format, the reports it prints
// in their order, its jobs, dates, fiscal periods, switches and output. The
// owner's lock holds on every write; list changes made here follow the
// form's save or cancel.
#include <algorithm>

#include "classlib/CALENDARCLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/APLIMITS.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/common/FormatForm.h"
#include "reports/common/FormatPickers.h"
#include "reports/common/SavedFormat.h"
#include "reports/universal/ReportLists.h"
#include "reports/universal/UniversalFormat.h"
#include "reports/universal/UniversalRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/JobSearch.h"
#include "ui/Events.h"

namespace tlyjc::universal {
namespace {

// Looks the id up by key and returns the name, or an empty text for a blank id or one with no
// record. JCH is a shared buffer, so the caller's job is put back after the read.
std::string JobName(const std::string& id) {
  if (rt::CLIP(id).empty()) return {};
  const JCHEADER_Record kept = JCH;
  db::TableScope tables{JCHEADER};
  db::CLEAR(JCHEADER);
  JCH.JobID = id;
  db::GET(JCHEADER, JCH_KEYJOBID);
  const std::string name = rt::ERRORCODE() == 0 ? JCH.JobName.clip() : std::string();
  JCH = kept;
  return name;
}

// The form edits the shared APL buffer directly, except for the chosen reports: these live in
// lists_ from prepareWindow on and go back into APL.ReportCodes only in finishFormat. Changes to
// jobs and periods end in showRecord or showPeriods, which look the descriptions up again and
// redraw.
class UniversalForm : public FormatForm {
 public:
  UniversalForm()
      : FormatForm("reports/universal/tlyjcuni::P678$QUICKWINDOW", "UpdateUniversalReportLimits", UniversalFormats()),
        includedSource_(lists_.included(), GLO.LISTBOXGREENBAR),
        availableSource_(lists_.available(), GLO.LISTBOXGREENBAR) {
    ruleControls_ = {"?APL:SELECTEDJOBS", "?APL:SELECTEDDATES", "?APL:SELECTEDFP"};
    frameSetup_.helpTopic = "html/JC_Universal_Report.htm#insert_change";
    tabHelp_ = {{"?TAB:1", "html/JC_Universal_Report.htm#reports_tab"},
                {"?TAB:2", "html/JC_Universal_Report.htm#jobs_tab"},
                {"?TAB:3", "html/JC_Universal_Report.htm#options_tab"},
                {"?TAB:4", "html/JC_Universal_Report.htm#dates_tab"},
                {"?TAB:5", "html/JC_Universal_Report.htm#output_tab"}};
    frameSetup_.spellProcedure = 80;
    frameSetup_.autoEntryControls = {"?APL:JobFrom", "?APL:JobTo", "?APL:ReportTitle"};
    frameSetup_.lookupEntries = {{"?APL:JOBFROM", "?LOOKUPJOBFROM"},
                                 {"?APL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?APL:FPFROM", "?LOOKUPFPFROM"},
                                 {"?APL:FPTO", "?LOOKUPFPTO"}};
    editControls_ = {"?EDITGROUP", "?LOADDEFAULTS"};
  }

 protected:
  void defaultFormat() override { DefaultUniversalFormat(APL); }
  // A from-job alone is shown (and saved) as that one job.
  void completeFormat() override {
    // 0 is all jobs, 1 a range and 2 the job list, so a list format is left alone. From J100 with
    // an empty To becomes the range J100 to J100.
    if (APL.SelectedJobs <= 1 && !APL.JobFrom.clip().empty() && APL.JobTo.clip().empty()) {
      APL.SelectedJobs = 1;
      APL.JobTo = APL.JobFrom;
    }
  }

  void bindFields() override {
    bindPickers();
    window->bind("LOC:JobFromName", jobFromName_);
    window->bind("LOC:JobToName", jobToName_);
  }

  std::string caption() const override {
    return Request == ViewRecord     ? "View Record"
           : Request == InsertRecord ? "Adding a Universal Report"
           : Request == ChangeRecord ? "Changing a Universal Report"
                                     : "Universal Job Reports";
  }

  void prepareWindow() override {
    lists_.load(APL.ReportCodes.view());
    window->setList(feq("?INCLUDEDLIST"), &includedSource_);
    window->setList(feq("?AVAILABLELIST"), &availableSource_);
  }

  void openForm() override {
    openFrame(frameSetup_, editControls_);
    if (Request == ViewRecord) {
      for (const char* c : {"?EDITJOBLIST", "?LOOKUPJOBFROM", "?LOOKUPJOBTO", "?USERDEFINEDJOBS", "?ADDREPORT",
                            "?REMOVEREPORT", "?REMOVEALL", "?MOVEUP", "?MOVEDOWN", "?CALENDARDATEFROM",
                            "?CALENDARDATETO", "?LOOKUPFPFROM", "?LOOKUPFPTO", "?APL:USERID", "?LOADDEFAULTS", "?HELP",
                            "?SAVEANDPRINT"})
        window->disable(feq(c));
      window->setReadOnly(feq("?APL:JOBFROM"), true);
      window->setReadOnly(feq("?APL:JOBTO"), true);
    }
    limitFiscalPeriods();
    showRecord();
    if (!lists_.included().empty()) window->selectRow(feq("?INCLUDEDLIST"), 1);
  }

 public:
  // A blank "To Job" takes the "From Job" when the user goes to it.
  int TakeSelected() override {
    if (const int f = window->field(); f == feq("?APL:JOBTO") && APL.JobTo.clip().empty()) {
      // The from entry may hold text not yet moved to APL; without this update an old or blank id
      // would be copied.
      window->update(feq("?APL:JOBFROM"));
      APL.JobTo = APL.JobFrom;
      window->display(f);
    }
    return FormatForm::TakeSelected();
  }

  // The jobs, dates and periods of the universal table and its report
  // lists; the rest is every limits form's.
  int takeOwnAccepted(int f) override {
    // Returns -1 for a control this form does not handle, Notify when a typed job was refused and
    // Benign when the step is done.
    const auto is = [&](const char* label) { return f == feq(label); };
    // While all entries are accepted together the job entries fall through to -1, so no job search
    // is started here then.
    if ((is("?APL:JOBFROM") || is("?APL:JOBTO")) && !InAcceptAll()) {
      window->update(f);
      if (!acceptJob(f, false)) return classlib::Level::Notify;
    } else if (is("?LOOKUPJOBFROM") || is("?LOOKUPJOBTO")) {
      window->update();
      acceptJob(feq(is("?LOOKUPJOBFROM") ? "?APL:JOBFROM" : "?APL:JOBTO"), true);
    } else if (is("?CALENDARDATEFROM") || is("?CALENDARDATETO")) {
      window->update();
      classlib::CALENDARCLASS cal;
      cal.Ask(is("?CALENDARDATEFROM") ? APL.DateFrom : APL.DateTo);
      window->display();
    } else if (is("?APL:FPFROM") || is("?APL:FPTO")) {
      window->update(f);
      showPeriods();
    } else if (is("?LOOKUPFPFROM") || is("?LOOKUPFPTO")) {
      window->update();
      lookupPeriod(is("?LOOKUPFPFROM"));
    } else if (is("?ADDREPORT") || (is("?AVAILABLELIST") && window->keyCode() == ui::Key::MouseLeft2)) {
      addReport();
    } else if (is("?REMOVEREPORT") || (is("?INCLUDEDLIST") && window->keyCode() == ui::Key::MouseLeft2)) {
      removeReport();
    } else if (is("?REMOVEALL")) {
      showLists(0, lists_.removeAll());
    } else if (is("?MOVEUP") || is("?MOVEDOWN")) {
      const int row = selected("?INCLUDEDLIST");
      const int to = is("?MOVEUP") ? lists_.moveUp(row) : lists_.moveDown(row);
      if (to) showLists(to, -1);
    } else {
      return -1;
    }
    return classlib::Level::Benign;
  }

  int TakeEvent() override {
    // A drop passes neither button, so it tests for itself that owner_ is empty and the form is
    // not just viewing. The drag id tells which list the row came from, and a drop with another id
    // goes on to the base class.
    if (window->event() == ui::Event::Drop && owner_.empty() && Request != ViewRecord) {
      const int f = window->field();
      if (f == feq("?INCLUDEDLIST") && rt::UPPER(window->dragId()) == "ADDTOLIST") {
        addReport();
        return classlib::Level::Benign;
      }
      if (f == feq("?AVAILABLELIST") && rt::UPPER(window->dragId()) == "REMOVEFROMLIST") {
        removeReport();
        return classlib::Level::Benign;
      }
    }
    return FormatForm::TakeEvent();
  }

  int TakeNewSelection() override {
    const int f = window->field();
    if (f == feq("?APL:FPFROM") || f == feq("?APL:FPTO")) {
      // The description follows the period while it is being changed, not only once it is
      // accepted.
      window->update(f);
      showPeriods();
    }
    return FormatForm::TakeNewSelection();
  }

 private:
  int selected(const char* list) {
    const ui::Control* c = window->control(feq(list));
    // Rows count from 1; 0 stands for no row or no such control.
    return c ? c->selected : 0;
  }

  // The lists again, with the given rows highlighted (-1 keeps a list's).
  void showLists(int includedRow, int availableRow) {
    const int inc = feq("?INCLUDEDLIST"), avail = feq("?AVAILABLELIST");
    // The lists are told of their new rows first, so that the highlight is set on the new
    // contents.
    window->changed(inc);
    window->changed(avail);
    if (includedRow > 0) window->selectRow(inc, includedRow);
    if (availableRow > 0) window->selectRow(avail, availableRow);
  }
  void addReport() {
    if (const int to = lists_.add(selected("?AVAILABLELIST"))) {
      // The highlight stays at the same row unless the list got shorter than that: with row 5
      // added and four rows left it goes to 4, and with none left to 0, which showLists skips.
      const int left = std::min(selected("?AVAILABLELIST"), static_cast<int>(lists_.available().size()));
      showLists(to, left);
    }
  }
  void removeReport() {
    const int row = selected("?INCLUDEDLIST");
    if (const int to = lists_.remove(row))
      showLists(std::min(row, static_cast<int>(lists_.included().size())), to);
  }

  // applyRules comes last because its display at the end is what puts the names and descriptions
  // on the screen.
  void showRecord() override {
    jobFromName_ = JobName(APL.JobFrom.str());
    jobToName_ = JobName(APL.JobTo.str());
    fpFromDescription_ = FiscalPeriodDescription(APL.FPFrom.value().toInt());
    fpToDescription_ = FiscalPeriodDescription(APL.FPTo.value().toInt());
    applyRules();
  }

  void applyRules() override {
    const bool range = APL.SelectedJobs == 1;
    // The second argument is the state to set, so one call both disables and enables as the choice
    // changes.
    window->disable(feq("?EDITJOBLIST"), APL.SelectedJobs != 2);
    for (const char* c : {"?APL:JOBFROM:PROMPT", "?APL:JOBFROM", "?APL:JOBTO:PROMPT", "?APL:JOBTO"})
      window->disable(feq(c), !range);
    window->hide(feq("?LOC:JOBFROMNAME"), !range);
    window->hide(feq("?LOC:JOBTONAME"), !range);
    for (const char* c : {"?APL:DATEFROM:PROMPT", "?APL:DATEFROM", "?CALENDARDATEFROM", "?APL:DATETO:PROMPT",
                          "?APL:DATETO", "?CALENDARDATETO"})
      window->disable(feq(c), APL.SelectedDates == 0);
    for (const char* c : {"?APL:FPFROM:PROMPT", "?APL:FPFROM", "?LOOKUPFPFROM", "?APL:FPTO:PROMPT", "?APL:FPTO",
                          "?LOOKUPFPTO"})
      window->disable(feq(c), APL.SelectedFP == 0);
    window->display();
  }

  // A job typed or chosen: searched by what was typed, then looked up
  // when no job has that id; false keeps the focus in the entry.
  bool acceptJob(int entry, bool button) {
    // A typed id goes through the search, and only an id that still has no job opens the list to
    // choose from; the button goes straight to that list. An emptied entry is accepted as it is.
    const bool from = entry == feq("?APL:JOBFROM");
    auto& field = from ? APL.JobFrom : APL.JobTo;
    if (!button) {
      if (field.clip().empty()) {
        showRecord();
        return true;
      }
      if (SearchJobField(*window, entry, field) == JobSearchResult::Cancelled) return false;
    }
    if (button || !JobIdExists(field.clip())) {
      // JCH carries the id both ways: the entry's text goes in, and the chosen job is read from it
      // when the list was completed.
      JCH.JobID = field;
      if (Run(from ? 1 : 2, SelectRecord) != RequestCompleted) {
        if (!button) window->select(entry);
        return false;
      }
      field = JCH.JobID;
    }
    if (from && APL.JobTo.clip().empty()) APL.JobTo = APL.JobFrom;
    showRecord();
    return true;
  }

  void lookupPeriod(bool from) {
    auto& field = from ? APL.FPFrom : APL.FPTo;
    if (Request == ViewRecord) return;
    GLF.FiscalPeriod = static_cast<std::uint16_t>(field.value().toInt());
    // The called procedure takes its request from this global and leaves the chosen period in GLF;
    // unless it completes, the field keeps its value.
    GLOBALREQUEST = SelectRecord;
    if (CallProcedure("BROWSEGLFISCAL") == RequestCompleted) field = rt::Decimal(GLF.FiscalPeriod);
    showPeriods();
  }
  void showPeriods() {
    fpFromDescription_ = FiscalPeriodDescription(APL.FPFrom.value().toInt());
    fpToDescription_ = FiscalPeriodDescription(APL.FPTo.value().toInt());
    window->display();
  }
  void loadDefaults() override {
    // Moves what is typed into APL first. The defaults leave the title, the to-job and others as
    // they are, and the redraw would otherwise put older values over the user's text.
    window->update();
    LoadUniversalDefaults(APL);
    // The lists go with the defaults; Cancel brings them back.
    RestoreListRows(APL.LimitID, {}, UniversalFormats());
    showRecord();
  }

  void finishFormat() override {
    // The order of the included list becomes the print order.
    APL.ReportCodes = lists_.codes();
    APL.ModifyDate = rt::TODAY();
    APL.Report = kUniversalReport;
    // "All" is stored as all jobs, whichever button saves it: a from-job
    // left alone in the row would be run (and stored back) as a range of
    // that one job.
    if (APL.SelectedJobs == 0 && !APL.JobFrom.clip().empty() && APL.JobTo.clip().empty()) {
      // completeFormat and the runner turn a format into a range only while JobTo is empty, so
      // filling it keeps the choice at all jobs.
      APL.JobTo = APL.JobFrom;
      window->display(feq("?APL:JOBTO"));  // OK takes the entries once more
    }
  }

  // Runs the saved format, then shows it as stored again.
  void printSaved() override {
    // The runner loads APL itself, so the id is kept here for the read afterwards. That read is
    // needed because the runner may have stored a lone from-job back as a range.
    const std::uint32_t id = APL.LimitID;
    UniversalReportLimitID = id;
    CallProcedure("PRINTUNIVERSALREPORTSERVER");
    if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
    db::CLEAR(APLIMITS);
    APL.LimitID = id;
    db::GET(APLIMITS, APL_KEYLIMITID);
    showRecord();
  }

  // Stays declared ahead of the two sources: members are built in this order, and the sources are
  // made from its lists.
  ReportLists lists_;
  ReportListSource includedSource_, availableSource_;
  rt::FString<50> jobFromName_, jobToName_;
};

}  // namespace
}  // namespace tlyjc::universal

// The browse knows this form by this name as text, so a rename has to be made there too.
extern "C" void UPDATEUNIVERSALREPORTLIMITS() {
  tlyjc::universal::UniversalForm form;
  form.Run();
}
