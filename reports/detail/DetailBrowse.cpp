// BROWSEJCDETAILLIMITS, "Job Cost Detail Listing": the saved detail formats,
// with the form that edits one, duplicate, favourites and print.
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "reports/common/FormatBrowse.h"
#include "reports/common/SavedFormat.h"
#include "reports/detail/DetailFormat.h"
#include "rt/Errors.h"
#include "ui/Dialogs.h"

namespace tlyjc::detail {

// The report procedure is called by name without arguments, so the format reaches it through
// REPORTFILTER as the text of its id. A format that cannot be given an id is not printed. On both
// ways out a PRINTPREVIEW of 0 is set back to 1, so a choice to print without preview holds for
// one run only.
void PrintDetailFormat(JCLIMITS_Record format) {
  if (!GiveFormatAnId(format)) {
    GLO.PRINTPREVIEW = 1;
    return;
  }
  REPORTFILTER = std::to_string(format.LimitID);
  CallProcedure(DetailProcedureOfLetter(format.DetailSummary[0]));
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
}

namespace {

class DetailBrowse : public FormatBrowse {
 public:
  DetailBrowse()
      : FormatBrowse({"reports/detail/tlyjcdet::P23$QUICKWINDOW", "BrowseJCDetailLimits", kDetailReport,
                      "UPDATEJCDETAILLIMITS", kDetailFavourite, "html/JC_Detail_Listing.htm"}) {}

 private:
  void prepare() override {
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
    GiveBlankDateBasesT();
  }
  void printFormat() override { PrintDetailFormat(JCL); }
  void favouriteNotAdded() override {
    ui::MESSAGE(rt::errorSummary() + " Inserting MemLimit", "", ui::Icon::Exclamation);
  }
  // Formats saved before the date basis existed limit by transaction date.
  static void GiveBlankDateBasesT() {
    // The ids are gathered first and the records changed afterwards, because fetching and saving
    // inside the loop would disturb the sequential read.
    std::vector<std::uint32_t> blank;
    db::CLEAR(JCLIMITS);
    JCL.Report = kDetailReport;
    db::SET(JCL_KEYREPORT, JCL_KEYREPORT);
    for (;;) {
      db::NEXT(JCLIMITS);
      // The key groups formats by report, so the first one of another report ends the read, as
      // does any error.
      if (rt::ERRORCODE() || !(JCL.Report == kDetailReport)) break;
      if (JCL.BondingSort.clip().empty()) blank.push_back(JCL.LimitID);
    }
    for (const std::uint32_t id : blank) {
      db::CLEAR(JCLIMITS);
      JCL.LimitID = id;
      db::GET(JCLIMITS, JCL_KEYLIMITID);
      // A format that can no longer be fetched is passed over, and the rest are still updated.
      if (rt::ERRORCODE()) continue;
      JCL.BondingSort = "T";
      db::PUT(JCLIMITS);
      if (rt::ERRORCODE()) ui::MESSAGE(rt::errorSummary() + " Saving JCLimits", "", ui::Icon::Exclamation);
    }
  }
};

}  // namespace
}  // namespace tlyjc::detail

extern "C" void BROWSEJCDETAILLIMITS() {
  tlyjc::detail::DetailBrowse w;
  w.Run();
}
