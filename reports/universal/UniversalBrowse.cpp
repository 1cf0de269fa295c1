// "Universal Job Reports": the saved universal formats (APLIMITS), with the
// form that edits one, duplicate, favourites and Print, which runs the
// highlighted format through the runner.
#include "data/Globals.h"
#include "data/tables/APLIMITS.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "reports/common/FormatBrowse.h"
#include "reports/universal/UniversalFormat.h"
#include "reports/universal/UniversalRun.h"
#include "rt/Errors.h"
#include "ui/Dialogs.h"

namespace tlyjc::universal {
namespace {

class UniversalBrowse : public FormatBrowse {
 public:
  UniversalBrowse() : FormatBrowse(settings()) {}

 private:
  static FormatBrowseSettings settings() {
    FormatBrowseSettings s{"reports/universal/tlyjcuni::P676$QUICKWINDOW", "BrowseUniversalReportLimits",
                           kUniversalReport, "UPDATEUNIVERSALREPORTLIMITS", kUniversalReport,
                           "html/JC_Universal_Report.htm"};
    s.table = &UniversalFormats();
    s.spellProcedure = 159;
    s.favouriteFailure = "Inserting MemLimit";
    return s;
  }
  void prepare() override {
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
  }
  // The runner reads the format by its id itself; the preview switch is
  // the runner's to put back.
  void printFormat() override {
    UniversalReportLimitID = APL.LimitID;
    CallProcedure("PRINTUNIVERSALREPORTSERVER");
  }
};

}  // namespace
}  // namespace tlyjc::universal

extern "C" void BROWSEUNIVERSALREPORTLIMITS() {
  tlyjc::universal::UniversalBrowse w;
  w.Run();
}
