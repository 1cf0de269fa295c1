// "Job Summary Reports": the saved summary formats, with the form that edits
// one, duplicate, favourites and print.
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "reports/common/FormatBrowse.h"
#include "reports/common/SavedFormat.h"
#include "reports/summary/SummaryFormat.h"
#include "reports/summary/SummaryServer.h"
#include "rt/Errors.h"
#include "ui/Dialogs.h"

namespace tlyjc::summary {

// The format comes in as a copy because the steps below clear and refill the JCL buffer, which is
// what the browse hands over as its argument.
void PrintSummaryFormat(JCLIMITS_Record format) {
  if (!GiveFormatAnId(format)) {
    // Without an id nothing is printed, but the preview switch still goes back to 1.
    GLO.PRINTPREVIEW = 1;
    return;
  }
  REPORTFILTER = std::to_string(format.LimitID);
  {
    db::TableScope tables{JCLIMITS};
    db::CLEAR(JCLIMITS);
    JCL.LimitID = format.LimitID;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    // When the row cannot be read back, the caller's copy fills the buffer, so the dispatcher
    // still finds a summary letter.
    if (rt::ERRORCODE()) JCL = format;
  }
  PRINTJOBSUMMARYSERVER();
  // Only 0 is put back to 1; another value left by the run stays.
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
}

namespace {

class SummaryBrowse : public FormatBrowse {
 public:
  SummaryBrowse()
      : FormatBrowse({"reports/summary/tlyjcsum::P124$QUICKWINDOW", "BrowseJCSummaryLimits", kSummaryReport,
                      "UPDATEJCSUMMARYLIMITS", "J/C Summary Report", "html/JC_Job_Cost_Summary.htm"}) {}

 private:
  void prepare() override {
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
  }
  void printFormat() override { PrintSummaryFormat(JCL); }
  void favouriteNotAdded() override {
    ui::MESSAGE(rt::errorSummary() + " Inserting MemLimit", "", ui::Icon::Exclamation);
  }
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void BROWSEJCSUMMARYLIMITS() {
  tlyjc::summary::SummaryBrowse w;
  w.Run();
}
