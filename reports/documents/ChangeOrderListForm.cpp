// "Change Order Listing" limits form: one change order listing format. The
// owner's lock holds on every write; list changes made here follow the
// form's save or cancel.
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "frame/LibraryFrame.h"
#include "reports/common/FormatForm.h"
#include "reports/common/SavedFormat.h"
#include "reports/documents/ChangeOrderListFormat.h"
#include "rt/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::documents {
namespace {

class ChangeOrderListForm : public FormatForm {
 public:
  ChangeOrderListForm() : FormatForm("reports/documents/tlyjcdoc::P81$QUICKWINDOW", "UpdateChangeOrderListLimits") {
    ruleControls_ = {"?JCL:SELECTEDJOBS", "?JCL:SELECTEDCUSTOMERS", "?JCL:SELECTEDDATES"};
    blankTosFilled_ = kJobTo | kCustomerTo | kDateTo;
    reportKind_ = kChangeOrderListReport;
    frameSetup_.helpTopic = "html/JC_Change_Order_Listing.htm#insert_or_change_a_change_order_listing";
    frameSetup_.autoEntryControls = {"?JCL:JobFrom", "?JCL:JobTo", "?JCL:ReportTitle"};
    frameSetup_.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},
                                 {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                                 {"?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERFROM"},
                                 {"?JCL:CUSTOMERTO", "?LOOKUPCUSTOMERTO"}};
    // Another user's locked format: look and print, change nothing.
    editControls_ = {"?EDITGROUP"};
  }

 protected:
  void defaultFormat() override { DefaultChangeOrderListFormat(JCL); }

  std::string caption() const override {
    return Request == ViewRecord     ? "View Record"
           : Request == InsertRecord ? "Adding a Change Order Listing  (New)"
           : Request == ChangeRecord ? "Changing a Change Order Listing  (" + JCL.ReportTitle.clip() + ")"
                                     : "Change Order Listing  (" + JCL.ReportTitle.clip() + ")";
  }

 public:
  // The listing's own choices; the rest is every limits form's.
  int takeOwnAccepted(int f) override {
    if (f == feq("?JCL:PRINTORDER") || f == feq("?JCL:DETAILSUMMARY") || f == feq("?JCL:ORIENTATION")) {
      window->update(f);
      window->display(f);
    } else if (f == feq("?JCL:DATEFROM") && !InAcceptAll()) {
      window->update(f);
      if (JCL.DateTo == 0) JCL.DateTo = JCL.DateFrom;
      window->display();
    } else {
      return -1;
    }
    return classlib::Level::Benign;
  }

 private:
  void showRecord() override {
    if (JCL.PrintOrder.clip().empty()) JCL.PrintOrder = "C";
    if (JCL.Orientation.clip().empty()) JCL.Orientation = "P";
    showPickers();
    applyRules();
  }

  // Jobs hide their range for a list; customers only disable it.
  void applyRules() override {
    auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
    for (const char* c : kJobRangeControls) {
      window->hide(feq(c), JCL.SelectedJobs == 2);
      enable(c, JCL.SelectedJobs == 1);
    }
    window->hide(feq("?EDITJOBLIST"), JCL.SelectedJobs != 2);
    enableSelection(kCustomerRangeControls, "?EDITCUSTOMERLIST", JCL.SelectedCustomers);
    enableDateRanges();
    window->display();
  }

  void loadDefaults() override {
    if (ui::MESSAGE("Are you sure you want to replace the displayed|limits with default limits?",
                    "Confirm Loading Default Limits", ui::Icon::Exclamation, "&Yes|&No") != 1)
      return;
    window->update();
    DefaultChangeOrderListFormat(JCL, true);
    // The lists go with the defaults; Cancel brings them back.
    RestoreListRows(JCL.LimitID, {});
    inactiveManagers_ = 0;
    showRecord();
  }

  void printFormat(const JCLIMITS_Record& f) override { PrintChangeOrderListFormat(f); }
};

}  // namespace
}  // namespace tlyjc::documents

extern "C" void UPDATECHANGEORDERLISTLIMITS() {
  tlyjc::documents::ChangeOrderListForm form;
  form.Run();
}
