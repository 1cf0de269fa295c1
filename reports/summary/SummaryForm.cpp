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
  // Ranges given backwards come back in order; an empty end stays open
  // (the run completes it: the last job, today + 1000 days).
  if (!f.JobTo.clip().empty() && rt::UPPER(f.JobFrom.clip()) > rt::UPPER(f.JobTo.clip())) {
    const auto from = f.JobFrom;
    f.JobFrom = f.JobTo;
    f.JobTo = from;
  }
  if (f.DateTo != 0 && f.DateTo < f.DateFrom) std::swap(f.DateFrom, f.DateTo);
  if (f.SelectedDates || f.SelectedFP) f.ECJournal = 0;
  f.GJournal = !includeMtd ? 0 : fiscalYtd ? 2 : 1;
  f.ModifyDate = rt::TODAY();
  f.Report = kSummaryReport;
}

namespace {

const char* const kEditControls[] = {"?EDITGROUP"};

class SummaryForm : public FormatForm {
 public:
  SummaryForm() : FormatForm("reports/summary/tlyjcsum::P1$QUICKWINDOW", "UpdateJCSummaryLimits") {
    restoreListsWhenLocked_ = false;
    customerFromFillsTo_ = false;
    ruleControls_ = {"?JCL:SELECTEDJOBS", "?JCL:SELECTEDCUSTOMERS", "?JCL:SUMMARYTYPE", "?JCL:SELECTEDDATES",
                     "?JCL:SELECTEDFP"};
    blankTosFilled_ = kJobTo;
    frameSetup_.helpTopic = "html/JC_Job_Cost_Summary.htm#jc_insert_or_change_a_summary_report";
    tabHelp_ = {{"?TAB:2", "html/JC_Job_Cost_Summary.htm#formatting_tab"}};
    frameSetup_.autoEntryControls = {"?JCL:ReportTitle", "?JCL:JobFrom", "?JCL:JobTo"};
    frameSetup_.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},           {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERFROM"}, {"?JCL:CUSTOMERTO", "?LOOKUPCUSTOMERTO"},
                                 {"?JCL:FPFROM", "?LOOKUPFPFROM"},             {"?JCL:FPTO", "?LOOKUPFPTO"}};
  }

 protected:
  // A new format is the signed-on user's.
  void defaultFormat() override {
    DefaultSummaryFormat(JCL);
    JCL.UserID = USERID.clip();
  }

  std::string caption() const override {
    return Request == ViewRecord     ? "View Record"
           : Request == InsertRecord ? "Adding a Summary Report  (New)"
                                     : "Changing a Summary Report  (" + JCL.ReportTitle.clip() + ")";
  }

  void prepareWindow() override {
    window->setText(feq("?TYPEF"), CustomerSummaryCaption());
    window->hide(feq("?EDITPERCENT"), InstalledSummaryVariants().customerSummary != CustomerSummaryVariant::Vantor);
  }

  void openForm() override {
    openFrame(frameSetup_, {});
    showRecord();
    // what the form shows of the stored format is no change of it
    TakeSnapshot();
    // Another user's locked format: look and print, change nothing.
    if (!owner_.empty())
      for (const char* c : kEditControls) window->disable(feq(c));
  }

 public:
  // Month-to-date and the customer percentages; the rest is every limits
  // form's.
  int takeOwnAccepted(int f) override {
    if (f == feq("?LOC:INCLUDEMTD")) {
      window->update(f);
      if (!includeMtd_) fiscalYtd_ = 0;
      applyRules();
    } else if (f == feq("?EDITPERCENT")) {
      window->update();
      CallProcedure("VANTORPERCENT");
      window->display();
    } else {
      return -1;
    }
    return classlib::Level::Benign;
  }

 private:
  void bindFields() override {
    window->bind("LOC:IncludeMTD", includeMtd_);
    window->bind("LOC:FiscalYTD", fiscalYtd_);
    bindPickers();
  }

  // Shows the record: drop lists, lists and checks as opening and Load
  // Defaults set them.
  void showRecord() override {
    includeMtd_ = JCL.GJournal >= 1 ? 1 : 0;
    fiscalYtd_ = JCL.GJournal == 2 ? 1 : 0;
    if (JCL.Orientation.clip().empty()) JCL.Orientation = "P";
    showPickers();
    applyRules();
    window->display();
  }

  void applyRules() override {
    auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
    enableSelection(kJobRangeControls, "?EDITJOBLIST", JCL.SelectedJobs);
    enableSelection(kCustomerRangeControls, "?EDITCUSTOMERLIST", JCL.SelectedCustomers);
    enableDateRanges();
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

  void loadDefaults() override {
    if (!ConfirmLoadDefaults()) return;
    window->update();
    DefaultSummaryFormat(JCL, true);
    // The lists go with the defaults; Cancel brings them back.
    RestoreListRows(JCL.LimitID, {});
    inactiveManagers_ = 0;
    showRecord();
  }

  // The finishing steps of OK and Save and Print, on the buffer.
  void finishFormat() override {
    packPickers();
    FinishSummaryFormat(JCL, includeMtd_ != 0, fiscalYtd_ != 0);
    // The save reads the controls again: they show what was finished.
    window->display();
  }
  void printFormat(const JCLIMITS_Record& f) override { PrintSummaryFormat(f); }

  std::uint8_t includeMtd_ = 0, fiscalYtd_ = 0;
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void UPDATEJCSUMMARYLIMITS() {
  tlyjc::summary::SummaryForm form;
  form.Run();
}
