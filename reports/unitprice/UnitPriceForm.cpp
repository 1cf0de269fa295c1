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
  UnitPriceForm() : FormatForm("reports/unitprice/tlyjcupr::P1$QUICKWINDOW", "UpdateJCUnitLimits") {}

  int Init() override {
    if (int rv = 0; initDeleteRequest(rv)) return rv;
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    if (Request == InsertRecord) DefaultUnitPriceFormat(JCL);
    if (JCL.UserID.clip().empty()) JCL.UserID = USERID.clip();
    keepLists();
    bindPickers();
    fillUsers();
    window->setTitle(FormatCaption(Request, "Unit Price Report", JCL.ReportTitle.clip()));
    Open();
    WindowFrameSetup fs;
    fs.spellProcedure = 20;
    fs.helpTopic = "html/JC_Unit_Price.htm#jc_upr_insert_or_change_a_unit_price_report";
    fs.autoEntryControls = {"?JCL:ReportTitle", "?JCL:JobFrom", "?JCL:JobTo", "?JCL:CostCodeFrom", "?JCL:CostCodeTo"};
    fs.historyControls = {"?JCL:REPORTTITLE",   "?JCL:USERID",          "?JCL:LOCKED",           "?JCL:SELECTEDJOBS",
                          "?JCL:JOBFROM",       "?JCL:JOBTO",           "?JCL:SELECTEDCOSTCODES", "?JCL:COSTCODEFROM",
                          "?JCL:COSTCODETO",    "?JCL:SELECTEDFP",      "?JCL:FPFROM",           "?JCL:FPTO",
                          "?JCL:SUMMARYTYPE",   "?JCL:SELECTEDGROUPS",  "?JCL:PAGINATEJOBS",     "?JCL:FIELDREPORTSCURRENT",
                          "?JCL:SELECTEDDATES", "?JCL:DATEFROM",        "?JCL:DATETO",           "?JCL:JOURNALFROM",
                          "?JCL:JOURNALTO"};
    fs.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},           {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                        {"?JCL:COSTCODEFROM", "?LOOKUPCOSTCODEFROM"}, {"?JCL:COSTCODETO", "?LOOKUPCOSTCODETO"},
                        {"?JCL:FPFROM", "?LOOKUPFPFROM"},             {"?JCL:FPTO", "?LOOKUPFPTO"}};
    showRecord();
    // Another user's locked format: look and print, change nothing.
    openFrame(fs, kEditControls);
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (takeListButton(f)) {
    } else if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
    } else if (f == feq("?LOADDEFAULTS")) {
      loadDefaults();
    } else if (f == feq("?JCL:SELECTEDJOBS") || f == feq("?JCL:SELECTEDCOSTCODES") || f == feq("?JCL:SELECTEDDATES") ||
               f == feq("?JCL:SELECTEDFP")) {
      window->update(f);
      applyRules();
    } else if (f == feq("?JCL:DATEFROM") || f == feq("?JCL:JOURNALFROM")) {
      window->update(f);
      fillToDates();
    } else if (const int rv = takePickerAccepted(f); rv >= 0) {
      return rv;
    } else if (const int saved = takeSaveButtons(f); saved >= 0) {
      return saved;
    } else {
      return WINDOWMANAGER::TakeAccepted();
    }
    return classlib::Level::Benign;
  }

  int TakeNewSelection() override {
    const int f = window->field();
    if (f == feq("?JCL:SELECTEDJOBS") || f == feq("?JCL:SELECTEDCOSTCODES")) {
      window->update(f);
      applyRules();
    } else if (f == feq("?JCL:FPFROM") || f == feq("?JCL:FPTO")) {
      window->update(f);
      showPeriodDescriptions();
    }
    return WINDOWMANAGER::TakeNewSelection();
  }

  int TakeSelected() override {
    const int f = window->field();
    // A radio takes effect as the focus moves onto it.
    if (f == feq("?ALLJOBS") || f == feq("?RANGEJOBS") || f == feq("?LISTJOBS") || f == feq("?ALLCODES") ||
        f == feq("?RANGECODES") || f == feq("?LISTCODES")) {
      const bool jobs = f == feq("?ALLJOBS") || f == feq("?RANGEJOBS") || f == feq("?LISTJOBS");
      const std::uint8_t v = f == feq("?ALLJOBS") || f == feq("?ALLCODES")       ? 0
                             : f == feq("?RANGEJOBS") || f == feq("?RANGECODES") ? 1
                                                                                 : 2;
      if (owner_.empty() && Request != ViewRecord) {
        (jobs ? JCL.SelectedJobs : JCL.SelectedCostCodes) = v;
        applyRules();
      }
    }
    fillBlankTo(f);
    if (f == feq("?JCL:DATETO") || f == feq("?JCL:JOURNALTO")) {
      window->update(feq(f == feq("?JCL:DATETO") ? "?JCL:DATEFROM" : "?JCL:JOURNALFROM"));
      fillToDates();
    }
    return WINDOWMANAGER::TakeSelected();
  }

  int TakeCompleted() override {
    if (!owner_.empty() && Request != ViewRecord) return classlib::Level::Notify;
    window->update();
    finish();
    return WINDOWMANAGER::TakeCompleted();
  }

 private:
  // The record shown in every control: lists, radios and checks as the
  // opening and Load Defaults derive them.
  void showRecord() {
    showPickers();
    applyRules();
    window->display();
  }

  void applyRules() {
    auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
    for (const char* c : kJobRangeControls) enable(c, JCL.SelectedJobs == 1);
    enable("?EDITJOBLIST", JCL.SelectedJobs == 2);
    for (const char* c : kCodeRangeControls) enable(c, JCL.SelectedCostCodes == 1);
    enable("?EDITCODELIST", JCL.SelectedCostCodes == 2);
    enableDateRanges();
    window->display();
  }

  // A To date of 0 takes its From date.
  void fillToDates() {
    if (JCL.DateTo == 0) JCL.DateTo = JCL.DateFrom;
    if (JCL.JournalTo.value().isZero()) JCL.JournalTo = JCL.JournalFrom;
    window->display();
  }

  void loadDefaults() {
    if (!ConfirmLoadDefaults()) return;
    window->update();
    // The list rows stay: they are not read while the selections are "All".
    DefaultUnitPriceFormat(JCL);
    inactiveManagers_ = 0;
    showRecord();
  }

  void finish() {
    packPickers();
    JCL.ModifyDate = rt::TODAY();
    JCL.Report = kUnitPriceReport;
    window->display();
  }

  void finishFormat() override { finish(); }
  void printFormat(const JCLIMITS_Record& f) override {
    REPORTFILTER = std::to_string(f.LimitID);
    CallProcedure("PRINTUNITPRICESERVER");
    if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
  }
  void pickersChanged() override { applyRules(); }
};

}  // namespace
}  // namespace tlyjc::unitprice

extern "C" void UpdateJCUnitLimits() {
  tlyjc::unitprice::UnitPriceForm form;
  form.Run();
}
