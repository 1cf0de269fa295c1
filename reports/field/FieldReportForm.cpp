// "Update the JCLimits File": one field report worksheet format. One check
// box switches the job and cost-code ranges together; the owner's lock holds
// on every write.
#include <vector>

#include "classlib/CALENDARCLASS.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/common/FormatForm.h"
#include "reports/field/FieldReportFormat.h"
#include "rt/DateTime.h"
#include "ui/Events.h"

namespace tlyjc::field {

namespace {

// Everything a user who does not own a locked format may not change.
const std::vector<const char*> kEditControls = {"?JCL:REPORTTITLE", "?JCL:USERID",    "?JCL:LOCKED",
                                                "?JOBSGROUP",       "?FORMATGROUP",   "?CATEGORYGROUP",
                                                "?STATUSGROUP",     "?PERSONNELGROUP", "?LOADDEFAULTS"};

// applyRules() walks this whole list, so the prompts, entries and lookup buttons of both ranges go
// on or off together. A control added to either range belongs here too.
const char* const kRangeControls[] = {"?JCL:JOBFROM:PROMPT",      "?JCL:JOBFROM",       "?LOOKUPJOBFROM",
                                      "?JCL:JOBTO:PROMPT",        "?JCL:JOBTO",         "?LOOKUPJOBTO",
                                      "?JCL:COSTCODEFROM:PROMPT", "?JCL:COSTCODEFROM",  "?LOOKUPCOSTCODEFROM",
                                      "?JCL:COSTCODETO:PROMPT",   "?JCL:COSTCODETO",    "?LOOKUPCOSTCODETO"};

// The constructor only fills inherited settings; the overrides then work on the shared JCL record
// and the inherited window, so the record must be current before a rule is tested.
class FieldReportForm : public FormatForm {
 public:
  FieldReportForm() : FormatForm("reports/field/tlyjcfld::P48$QUICKWINDOW", "UpdateFieldReportLimits") {
    ruleControls_ = {"?JCL:SELECTEDJOBS", "?JCL:SELECTEDGROUPS"};
    blankTosFilled_ = kJobTo | kCostCodeTo;
    reportKind_ = kFieldReport;
    // This text has to match the exported C function PRINTFIELDREPORTS, which runs the worksheet.
    printProcedure_ = "PRINTFIELDREPORTS";
    showsRowFirst_ = true;
    caption_ = "Field Report Worksheet";
    // No resizer: the designed size is the window's.
    frameSetup_.spellProcedure = 199;
    frameSetup_.helpTopic = "html/JC_Field_Report_Worksheet.htm#jc_frw_insert_or_change_a_field_report_worksheet";
    frameSetup_.autoEntryControls = {"?JCL:ReportTitle",  "?JCL:JobFrom",    "?JCL:JobTo",
                                     "?JCL:CostCodeFrom", "?JCL:CostCodeTo", "?JCL:Groups"};
    frameSetup_.historyControls = {"?JCL:REPORTTITLE",     "?JCL:USERID",         "?JCL:LOCKED",
                                   "?JCL:SELECTEDJOBS",    "?JCL:JOBFROM",        "?JCL:JOBTO",
                                   "?JCL:COSTCODEFROM",    "?JCL:COSTCODETO",     "?JCL:TYPEL",
                                   "?JCL:TYPEM",           "?JCL:TYPES",          "?JCL:TYPEE",
                                   "?JCL:TYPEG",           "?JCL:TYPEB",          "?JCL:SELECTEDGROUPS",
                                   "?JCL:GROUPS",          "?JCL:ACTIVITYSTATUS", "?JCL:PAGINATEJOBS",
                                   "?JCL:USEPRIORMONTHBUDGETS", "?JCL:GJOURNAL",  "?JCL:SKIP",
                                   "?JCL:EFFECTIVEDATE",   "?JCL:TYPEINCOME",     "?JCL:COLORBARS"};
    frameSetup_.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},
                                 {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM"},
                                 {"?JCL:COSTCODETO", "?LOOKUPCOSTCODETO"}};
    frameSetup_.dateEntries = {{"?JCL:EFFECTIVEDATE", "?CALENDAREFFECTIVEDATE"}};
    editControls_ = kEditControls;
  }

 protected:
  void defaultFormat() override { DefaultFieldReportFormat(JCL); }
  void prepareWindow() override { captionCostTypes(); }

  // The effective date's calendar; the rest is every limits form's.
  int takeOwnAccepted(int f) override {
    // Any other control gets -1 before the record or the window is touched, which leaves it to the
    // shared handling.
    if (f != feq("?CALENDAREFFECTIVEDATE")) return -1;
    // Screen entries go to the record first, so the calendar is given the date as last typed; the
    // display() after it shows the result.
    window->update();
    classlib::CALENDARCLASS cal;
    cal.Ask(JCL.EffectiveDate);
    window->display();
    return classlib::Level::Benign;
  }

 private:
  void showRecord() override {
    showPickers();
    applyRules();
    window->display();
  }

  void applyRules() override {
    // Only the value 1 enables the ranges; 0 and any other value disable them alike.
    for (const char* c : kRangeControls) window->disable(feq(c), JCL.SelectedJobs != 1);
    // SelectedGroups is text, not a number: it is clipped and compared with "1", so both "0" and
    // blank disable the group list.
    window->disable(feq("?JCL:GROUPS"), JCL.SelectedGroups.clip() != "1");
    window->display();
  }

  // The defaults of a new format; the title and the id stay.
  void loadDefaults() override {
    // Declining leaves the record and the screen as they were.
    if (!ConfirmLoadDefaults()) return;
    // The reset keeps the title found in JCL, so a title typed but not yet stored must reach the
    // record first, or the older one would be kept.
    window->update();
    DefaultFieldReportFormat(JCL);
    inactiveManagers_ = 0;
    // The rules have to run again because the reset changed the fields they test: SelectedGroups
    // is now "0", for example, so the group list is disabled.
    showRecord();
    showBarColour();
  }
};

}  // namespace
}  // namespace tlyjc::field

// C linkage keeps the exported name plain; the form lives on the stack until Run() returns.
extern "C" void UpdateFieldReportLimits() {
  tlyjc::field::FieldReportForm form;
  form.Run();
}
