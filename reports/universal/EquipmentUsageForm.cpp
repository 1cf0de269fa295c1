// "Update the JCLimits File" for an equipment usage format: jobs, cost
// codes and equipment (all, a range or a list), personnel, dates, fiscal
// periods, grouping, level, orientation and bars. The owner's lock holds on
// every write; list changes made here follow the form's save or cancel.
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/EQHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/common/FormatForm.h"
#include "reports/common/SavedFormat.h"
#include "reports/universal/EquipmentUsageFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Events.h"

namespace tlyjc::universal {
namespace {

// Supplies what is particular to this report through FormatForm's overrides, chiefly the equipment
// range and list. The form edits the global JCL record, so the window must be read into JCL before
// code relies on it and displayed again after code changes it.
class EquipmentUsageForm : public FormatForm {
 public:
  EquipmentUsageForm()
      : FormatForm("reports/universal/tlyjceq::P618$QUICKWINDOW", "UpdateEquipmentUsageByJobLimits") {
    ruleControls_ = {"?JCL:SELECTEDJOBS", "?JCL:SELECTEDCOSTCODES", "?JCL:SELECTEDEQUIPMENT", "?JCL:SELECTEDDATES",
                     "?JCL:SELECTEDFP"};
    // The equipment end is not named here; TakeSelected, takeOwnAccepted and acceptEquipment fill
    // it from the start.
    blankTosFilled_ = kJobTo | kCostCodeTo | kDateTo;
    reportKind_ = kEquipmentUsageReport;
    frameSetup_.helpTopic = "html/JC_Equipment_Usage_By_Job.htm#form";
    tabHelp_ = {{"?TAB:1", "html/JC_Equipment_Usage_By_Job.htm#jobs_tab"},
                {"?TAB:2", "html/JC_Equipment_Usage_By_Job.htm#cost_codes_tab"},
                {"?TAB:3", "html/JC_Equipment_Usage_By_Job.htm#equipment_tab"},
                {"?TAB:4", "html/JC_Equipment_Usage_By_Job.htm#personnel_tab"},
                {"?TAB:5", "html/JC_Equipment_Usage_By_Job.htm#dates_tab"},
                {"?TAB:6", "html/JC_Equipment_Usage_By_Job.htm#report_options_tab"}};
    frameSetup_.autoEntryControls = {"?JCL:CostCodeFrom", "?JCL:CostCodeTo", "?JCL:EQFrom", "?JCL:EQTo",
                                     "?JCL:JobFrom",      "?JCL:JobTo",      "?JCL:ReportTitle"};
    // The equipment entries and their buttons are absent because acceptEquipment handles both.
    frameSetup_.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},
                                 {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM"},
                                 {"?JCL:COSTCODETO", "?LOOKUPCOSTCODETO"},
                                 {"?JCL:FPFROM", "?LOOKUPFPFROM"},
                                 {"?JCL:FPTO", "?LOOKUPFPTO"}};
    // Another user's locked format: look and print, change nothing.
    editControls_ = {"?EDITGROUP", "?LOADDEFAULTS"};
  }

 protected:
  void defaultFormat() override { DefaultEquipmentUsageFormat(JCL); }
  void completeFormat() override { ShownEquipmentUsageChoices(JCL); }

  std::string caption() const override {
    const std::string title = JCL.ReportTitle.clip();
    return Request == ViewRecord     ? "View Record"
           : Request == InsertRecord ? "Adding an Equipment Usage Report  (New)"
           : Request == ChangeRecord ? "Changing an Equipment Usage Report  (" + title + ")"
                                     : "Update the JCLimits File  (" + title + ")";
  }

  // The equipment range and list, and the report's own choices; the rest
  // is every limits form's.
  int takeOwnAccepted(int f) override {
    // Benign means the event was dealt with here, Notify that an equipment entry was refused, and
    // -1 that the control is not one of this form's own.
    const auto is = [&](const char* label) { return f == feq(label); };
    if (is("?EDITEQUIPMENTLIST") || is("?USERDEFINEDEQUIPMENT")) {
      // Screen entries go into JCL before another procedure runs. CallProcedure gets only a name,
      // so the globals carrying its arguments must be set first.
      window->update();
      JOBFIELD = table_.tag;
      if (is("?EDITEQUIPMENTLIST")) {
        // The same list type name is used by EquipmentSelection to read the rows back, as is
        // "EQHeaderUD" below; the names must stay equal in both places.
        REPORTFILTER = "EquipmentID";
        CallProcedure("UPDATELIMLIST");
      } else {
        DECIMALVARIABLE = rt::Decimal(static_cast<std::int64_t>(JCL.LimitID));
        REPORTFILTER = "EQHeaderUD";
        CallProcedure("BROWSELIMLISTUD");
      }
    } else if (is("?JCL:DETAILSUMMARY") || is("?JCL:BONDINGFORMAT") || is("?JCL:ORIENTATION")) {
      window->update(f);
      window->display(f);
    } else if ((is("?JCL:EQFROM") || is("?JCL:EQTO")) && !InAcceptAll()) {
      window->update(f);
      // The end is filled before the check, so it takes the id as typed. If the lookup then
      // replaces the start, an end filled here keeps the typed one.
      if (is("?JCL:EQFROM") && JCL.EQTo.clip().empty()) JCL.EQTo = JCL.EQFrom;
      if (!acceptEquipment(f, false)) return classlib::Level::Notify;
    } else if (is("?LOOKUPEQFROM") || is("?LOOKUPEQTO")) {
      window->update();
      // The result is not needed: a cancelled lookup leaves the field as it was.
      acceptEquipment(feq(is("?LOOKUPEQFROM") ? "?JCL:EQFROM" : "?JCL:EQTO"), true);
    } else if ((is("?JCL:DATEFROM")) && !InAcceptAll()) {
      window->update(f);
      // Only a zero end date is filled; one already set stays.
      if (JCL.DateTo == 0) JCL.DateTo = JCL.DateFrom;
      window->display();
    } else {
      return -1;
    }
    return classlib::Level::Benign;
  }

  int TakeSelected() override {
    const int f = window->field();
    if (f == feq("?JCL:EQTO") && JCL.EQTo.clip().empty()) {
      // The start is read from the window first, so the copy takes what the user last entered
      // there. An end that already has a value is left alone.
      window->update(feq("?JCL:EQFROM"));
      JCL.EQTo = JCL.EQFrom;
      window->display(f);
    }
    return FormatForm::TakeSelected();
  }

 private:
  void showRecord() override {
    // Done before applyRules, whose closing display puts the filled-in value on the screen.
    if (JCL.Orientation.clip().empty()) JCL.Orientation = "P";
    showPickers();
    showBarColour();
    applyRules();
  }

  // All: no range, no list button; Range: the six range controls; List:
  // the list button alone.
  void applyRules() override {
    struct Choice {
      std::uint8_t value;
      const char* controls[6];
      const char* listButton;
    };
    // The choices are copied out of JCL on each call, so this must run again after one changes.
    // With SelectedJobs at 2 the six job controls are hidden and ?EDITJOBLIST shows; at 0 both are
    // hidden.
    const Choice choices[] = {
        {JCL.SelectedJobs,
         {"?JCL:JOBFROM:PROMPT", "?JCL:JOBFROM", "?LOOKUPJOBFROM", "?JCL:JOBTO:PROMPT", "?JCL:JOBTO", "?LOOKUPJOBTO"},
         "?EDITJOBLIST"},
        {JCL.SelectedCostCodes,
         {"?JCL:COSTCODEFROM:PROMPT", "?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM", "?JCL:COSTCODETO:PROMPT",
          "?JCL:COSTCODETO", "?LOOKUPCOSTCODETO"},
         "?EDITCODELIST"},
        {JCL.SelectedEquipment,
         {"?JCL:EQFROM:PROMPT", "?JCL:EQFROM", "?LOOKUPEQFROM", "?JCL:EQTO:PROMPT", "?JCL:EQTO", "?LOOKUPEQTO"},
         "?EDITEQUIPMENTLIST"},
    };
    for (const Choice& c : choices) {
      for (const char* ctl : c.controls) window->hide(feq(ctl), c.value != 1);
      window->hide(feq(c.listButton), c.value != 2);
    }
    enableDateRanges();
    window->display();
  }

  // An equipment id that names no equipment opens the lookup; false keeps
  // the focus in the entry.
  bool acceptEquipment(int entry, bool button) {
    // Any entry other than ?JCL:EQFROM is taken as the end. With `button` set the table is not
    // searched, so the lookup opens even for a valid id.
    auto& field = entry == feq("?JCL:EQFROM") ? JCL.EQFrom : JCL.EQTo;
    bool found = false;
    if (!button) {
      if (field.clip().empty()) return true;
      // GET overwrites the global EQH record, so it is put back once the error code has been read.
      const EQHEADER_Record kept = EQH;
      db::TableScope tables{EQHEADER};
      db::CLEAR(EQHEADER);
      EQH.EquipmentID = field;
      db::GET(EQHEADER, EQH_KEYEQUIPMENTID);
      found = rt::ERRORCODE() == 0;
      EQH = kept;
    }
    if (!found) {
      // Viewing never opens the lookup: a typed id is accepted as it stands, and the button does
      // nothing.
      if (Request == ViewRecord) return !button;
      // EQH carries the id both ways: the current entry goes in before the call, and the chosen
      // record is read from it afterwards. On a cancel the field keeps its value, and only a typed
      // entry gets the focus back.
      EQH.EquipmentID = field;
      GLOBALREQUEST = SelectRecord;
      if (CallProcedure("BROWSEEQHEADER") != RequestCompleted) {
        if (!button) window->select(entry);
        return false;
      }
      field = EQH.EquipmentID;
      if (entry == feq("?JCL:EQFROM") && JCL.EQTo.clip().empty()) JCL.EQTo = JCL.EQFrom;
    }
    window->display();
    return true;
  }

  void loadDefaults() override {
    if (!ConfirmLoadDefaults()) return;
    // Reading the window has to come before the defaults; the other way round, the old screen
    // entries would overwrite them.
    window->update();
    DefaultEquipmentUsageFormat(JCL, true);
    // The lists go with the defaults; Cancel brings them back.
    RestoreListRows(JCL.LimitID, {});
    // These two texts are held by the form and not by JCL, so resetting the record does not reach
    // them.
    projectManager_ = "All";
    superintendent_ = "All";
    showRecord();
  }

  void printFormat(const JCLIMITS_Record& f) override { PrintEquipmentUsageFormat(f.LimitID); }
};

}  // namespace
}  // namespace tlyjc::universal

// The browse names this procedure as text in its settings, so the two spellings must change
// together.
extern "C" void UPDATEEQUIPMENTUSAGEBYJOBLIMITS() {
  tlyjc::universal::EquipmentUsageForm form;
  form.Run();
}
