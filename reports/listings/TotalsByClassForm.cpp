// "Job Totals Listing" limits: the fiscal year end and whether inactive and
// closed jobs are counted. Save and Print leaves the modify date as it was.
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "frame/LibraryFrame.h"
#include "reports/listings/PlainListingForm.h"
#include "rt/Strings.h"

namespace tlyjc::listings {

namespace {

const char* const kTotalsReport = "Job Totals By Class";

const std::vector<const char*> kEditControls = {"?JCL:REPORTTITLE", "?JCL:USERID",     "?JCL:LOCKED",
                                                "?DATESGROUP",      "?PRINTINGGROUP", "?LOADDEFAULTS"};

// Clearing the record would also wipe its title and id, so both are held over the clear and the
// format stays the same row. Skip and Unfinished at 1 make the report include inactive and closed
// jobs by default.
void DefaultTotalsFormat(JCLIMITS_Record& f) {
  const auto title = f.ReportTitle;
  const auto id = f.LimitID;
  JCLIMITS_Meta().clear(&f);
  f.ReportTitle = title;
  f.LimitID = id;
  f.Report = kTotalsReport;
  f.Skip = 1;
  f.Unfinished = 1;
  f.UserID = USERID.clip();
}

class TotalsByClassForm : public PlainListingForm {
 public:
  TotalsByClassForm()
      : PlainListingForm("reports/listings/tlyjcrpt::P491$QUICKWINDOW", "UpdateJobTotalsByClassLimits", kTotalsReport,
                         "PRINTJOBTOTALSBYCLASS") {
    caption_ = "Job Totals Listing";
    frameSetup_.spellProcedure = 50;
    frameSetup_.helpTopic = "html/JC_Classification_Totals.htm#IOCClassificationReport";
    frameSetup_.autoEntryControls = {"?JCL:ReportTitle"};
    editControls_ = kEditControls;
  }

 protected:
  void defaultFormat() override { DefaultTotalsFormat(JCL); }

 public:
  // The shared buttons come first; -1 from them means the field is not theirs. The defaults button
  // is tested next, then the pickers, and what remains goes to the base window manager.
  int TakeAccepted() override {
    const int f = window->field();
    if (const int rv = takeCommonAccepted(f); rv >= 0) return rv;
    if (f == feq("?LOADDEFAULTS")) {
      if (ConfirmLoadDefaults()) {
        // Brings what is typed on the window into the record first, so that the title kept through
        // the defaults is the one on the screen.
        window->update();
        DefaultTotalsFormat(JCL);
        window->display();
      }
      return classlib::Level::Benign;
    }
    if (const int rv = takePickerAccepted(f); rv >= 0) return rv;
    return WINDOWMANAGER::TakeAccepted();
  }
};

}  // namespace
}  // namespace tlyjc::listings

extern "C" void UpdateJobTotalsByClassLimits() {
  tlyjc::listings::TotalsByClassForm form;
  form.Run();
}
