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
  ChangeOrderListForm() : FormatForm("reports/documents/tlyjcdoc::P81$QUICKWINDOW", "UpdateChangeOrderListLimits") {}

  int Init() override {
    if (int rv = 0; initDeleteRequest(rv)) return rv;
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    Errors = &LibraryErrors;
    if (Request == InsertRecord) DefaultChangeOrderListFormat(JCL);
    if (JCL.UserID.clip().empty()) JCL.UserID = USERID.clip();
    keepLists();
    bindPickers();
    fillUsers();
    window->setTitle(Request == ViewRecord     ? "View Record"
                     : Request == InsertRecord ? "Adding a Change Order Listing  (New)"
                     : Request == ChangeRecord ? "Changing a Change Order Listing  (" + JCL.ReportTitle.clip() + ")"
                                               : "Change Order Listing  (" + JCL.ReportTitle.clip() + ")");
    Open();
    WindowFrameSetup fs;
    fs.helpTopic = "html/JC_Change_Order_Listing.htm#insert_or_change_a_change_order_listing";
    fs.autoEntryControls = {"?JCL:JobFrom", "?JCL:JobTo", "?JCL:ReportTitle"};
    fs.lookupEntries = {{"?JCL:JOBFROM", "?LOOKUPJOBFROM"},
                        {"?JCL:JOBTO", "?LOOKUPJOBTO"},
                        {"?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERFROM"},
                        {"?JCL:CUSTOMERTO", "?LOOKUPCUSTOMERTO"}};
    // Another user's locked format: look and print, change nothing.
    openFrame(fs, {"?EDITGROUP"});
    showRecord();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (takeListButton(f)) {
    } else if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
    } else if (f == feq("?LOADDEFAULTS")) {
      loadDefaults();
    } else if (f == feq("?JCL:SELECTEDJOBS") || f == feq("?JCL:SELECTEDCUSTOMERS") ||
               f == feq("?JCL:SELECTEDDATES")) {
      window->update(f);
      applyRules();
    } else if (f == feq("?JCL:PRINTORDER") || f == feq("?JCL:DETAILSUMMARY") || f == feq("?JCL:ORIENTATION")) {
      window->update(f);
      window->display(f);
    } else if (f == feq("?JCL:DATEFROM") && !InAcceptAll()) {
      window->update(f);
      if (JCL.DateTo == 0) JCL.DateTo = JCL.DateFrom;
      window->display();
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
    if (f == feq("?JCL:SELECTEDJOBS") || f == feq("?JCL:SELECTEDCUSTOMERS")) {
      window->update(f);
      applyRules();
    }
    return WINDOWMANAGER::TakeNewSelection();
  }

  int TakeSelected() override {
    // Selecting a blank "To" starts it from "From".
    const int f = window->field();
    if (f == feq("?JCL:JOBTO") && JCL.JobTo.clip().empty()) {
      window->update(feq("?JCL:JOBFROM"));
      JCL.JobTo = JCL.JobFrom;
      window->display(f);
    } else if (f == feq("?JCL:CUSTOMERTO") && JCL.CustomerTo == 0) {
      window->update(feq("?JCL:CUSTOMERFROM"));
      JCL.CustomerTo = JCL.CustomerFrom;
      window->display(f);
    } else if (f == feq("?JCL:DATETO") && JCL.DateTo == 0) {
      window->update(feq("?JCL:DATEFROM"));
      JCL.DateTo = JCL.DateFrom;
      window->display(f);
    }
    return WINDOWMANAGER::TakeSelected();
  }

  int TakeCompleted() override {
    if (!owner_.empty() && Request != ViewRecord) return classlib::Level::Notify;
    window->update();
    finishFormat();
    return WINDOWMANAGER::TakeCompleted();
  }

 private:
  void showRecord() {
    if (JCL.PrintOrder.clip().empty()) JCL.PrintOrder = "C";
    if (JCL.Orientation.clip().empty()) JCL.Orientation = "P";
    showPickers();
    applyRules();
  }

  // Jobs hide their range for a list; customers only disable it.
  void applyRules() {
    auto enable = [&](const char* c, bool on) { window->disable(feq(c), !on); };
    for (const char* c : kJobRangeControls) {
      window->hide(feq(c), JCL.SelectedJobs == 2);
      enable(c, JCL.SelectedJobs == 1);
    }
    window->hide(feq("?EDITJOBLIST"), JCL.SelectedJobs != 2);
    for (const char* c : kCustomerRangeControls) enable(c, JCL.SelectedCustomers == 1);
    enable("?EDITCUSTOMERLIST", JCL.SelectedCustomers == 2);
    enableDateRanges();
    window->display();
  }

  void loadDefaults() {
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

  void finishFormat() override {
    packPickers();
    JCL.ModifyDate = rt::TODAY();
    JCL.Report = kChangeOrderListReport;
    window->display();
  }
  void printFormat(const JCLIMITS_Record& f) override { PrintChangeOrderListFormat(f); }

};

}  // namespace
}  // namespace tlyjc::documents

extern "C" void UPDATECHANGEORDERLISTLIMITS() {
  tlyjc::documents::ChangeOrderListForm form;
  form.Run();
}
