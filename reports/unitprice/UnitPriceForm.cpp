// "Unit Price Report Limits": one unit price format. The owner's lock holds
// on every write; list changes made here follow the form's save or cancel.
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/common/FormatForm.h"
#include "reports/common/SavedFormat.h"
#include "reports/unitprice/UnitPriceFormat.h"
#include "rt/DateTime.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::unitprice {

namespace {

// Everything a user who does not own a locked format may not change.
const std::vector<const char*> kEditControls = {
    "?JCL:REPORTTITLE", "?JCL:USERID",     "?JCL:LOCKED",    "?JOBSGROUP",  "?COSTCODESGROUP",
    "?FISCALGROUP",     "?DATESGROUP",     "?JOBDATESGROUP", "?REPORTTYPEGROUP", "?PERSONNELGROUP",
    "?PRINTINGGROUP",   "?MISCGROUP",      "?LOADDEFAULTS"};

const char* const kCodeRangeControls[] = {"?JCL:COSTCODEFROM:PROMPT", "?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM",
                                          "?JCL:COSTCODETO:PROMPT",   "?JCL:COSTCODETO",   "?LOOKUPCOSTCODETO"};

class UnitPriceForm : public FormatForm {
 public:
  UnitPriceForm() : FormatForm("reports/unitprice/tlyjcupr::P1$QUICKWINDOW", "UpdateJCUnitLimits") {
    ruleControls_ = {"?JCL:SELECTEDJOBS", "?JCL:SELECTEDCOSTCODES", "?JCL:SELECTEDDATES", "?JCL:SELECTEDFP"};
    radiosOnFocus_ = {"?ALLJOBS", "?RANGEJOBS", "?LISTJOBS", "?ALLCODES", "?RANGECODES", "?LISTCODES"};
    blankTosFilled_ = kJobTo | kCostCodeTo;
    reportKind_ = kUnitPriceReport;
    printProcedure_ = "PRINTUNITPRICESERVER";
    showsRowFirst_ = true;
    caption_ = "Unit Price Report";
    frameSetup_.spellProcedure = 20;
    frameSetup_.helpTopic = "html/JC_Unit_Price.htm#jc_upr_insert_or_change_a_unit_price_report";
    frameSetup_.autoEntryControls = {"?JCL:ReportTitle", "?JCL:JobFrom", "?JCL:JobTo", "?JCL:CostCodeFrom",
                                     "?JCL:CostCodeTo"};
    frameSetup_.historyControls = {
        "?JCL:REPORTTITLE",   "?JCL:USERID",         "?JCL:LOCKED",           "?JCL:SELECTEDJOBS",
        "?JCL:JOBFROM",       "?JCL:JOBTO",          "?JCL:SELECTEDCOSTCODES", "?JCL:COSTCODEFROM",
        "?JCL:COSTCODETO",    "?JCL:SELECTEDFP",     "?JCL:FPFROM",           "?JCL:FPTO",
        "?JCL:SUMMARYTYPE",   "?JCL:SELECTEDGROUPS", "?JCL:PAGINATEJOBS",     "?JCL:FIELDREPORTSCURRENT",
        "?JCL:SELECTEDDATES", "?JCL:DATEFROM",       "?JCL:DATETO",           "?JCL:JOURNALFROM",
        "?JCL:JOURNALTO"};
    frameSetup_.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},           {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM"}, {"?JCL:COSTCODETO", "?LOOKUPCOSTCODETO"},
                                 {"?JCL:FPFROM", "?LOOKUPFPFROM"},             {"?JCL:FPTO", "?LOOKUPFPTO"}};
    // Another user's locked format: look and print, change nothing.
    editControls_ = kEditControls;
  }

 protected:
  void defaultFormat() override { DefaultUnitPriceFormat(JCL); }

 public:
  // A From date fills a zero To date; the rest is every limits form's.
  int takeOwnAccepted(int f) override {
    if (f != feq("?JCL:DATEFROM") && f != feq("?JCL:JOURNALFROM")) return -1;
    window->update(f);
    fillToDates();
    return classlib::Level::Benign;
  }

  int TakeSelected() override {
    const int f = window->field();
    if (f == feq("?JCL:DATETO") || f == feq("?JCL:JOURNALTO")) {
      window->update(feq(f == feq("?JCL:DATETO") ? "?JCL:DATEFROM" : "?JCL:JOURNALFROM"));
      fillToDates();
    }
    return FormatForm::TakeSelected();
  }

 private:
  // The record shown in every control: lists, radios and checks as the
  // opening and Load Defaults derive them.
  void showRecord() override {
    showPickers();
    applyRules();
    window->display();
  }

  void applyRules() override {
    enableSelection(kJobRangeControls, "?EDITJOBLIST", JCL.SelectedJobs);
    enableSelection(kCodeRangeControls, "?EDITCODELIST", JCL.SelectedCostCodes);
    enableDateRanges();
    window->display();
  }

  // A To date of 0 takes its From date.
  void fillToDates() {
    if (JCL.DateTo == 0) JCL.DateTo = JCL.DateFrom;
    if (JCL.JournalTo.value().isZero()) JCL.JournalTo = JCL.JournalFrom;
    window->display();
  }

  void loadDefaults() override {
    if (!ConfirmLoadDefaults()) return;
    window->update();
    // The list rows stay: they are not read while the selections are "All".
    DefaultUnitPriceFormat(JCL);
    inactiveManagers_ = 0;
    showRecord();
  }
};

}  // namespace
}  // namespace tlyjc::unitprice

extern "C" void UpdateJCUnitLimits() {
  tlyjc::unitprice::UnitPriceForm form;
  form.Run();
}
