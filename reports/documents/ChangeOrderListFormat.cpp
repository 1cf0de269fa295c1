/*
 * Fills a change order listing format with its default values, and prints one by handing its id to
 * the print procedure in REPORTFILTER.
 */
#include "reports/documents/ChangeOrderListFormat.h"

#include <string>

#include "data/Globals.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "reports/common/SavedFormat.h"
#include "rt/Errors.h"

namespace tlyjc::documents {

const char* const kChangeOrderListReport = "Change Order Listing";

void DefaultChangeOrderListFormat(JCLIMITS_Record& f, bool keepTitle) {
  // Saved before clear() wipes the record, and put back after it.
  const std::uint32_t id = f.LimitID;
  const auto title = f.ReportTitle;
  JCLIMITS_Meta().clear(&f);
  f.LimitID = id;
  if (keepTitle) f.ReportTitle = title;
  f.Report = kChangeOrderListReport;
  f.DetailSummary = "D";
  f.TypeL = f.TypeM = f.TypeS = f.TypeE = 1;
  f.UserID = USERID.clip();
}

void PrintChangeOrderListFormat(JCLIMITS_Record format) {
  if (!GiveFormatAnId(format)) {
    // Without an id there is nothing to hand over; just the preview switch goes back on.
    GLO.PRINTPREVIEW = 1;
    return;
  }
  REPORTFILTER = std::to_string(format.LimitID);
  CallProcedure("PRINTCHANGEORDERLISTING");
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
}

}  // namespace tlyjc::documents
