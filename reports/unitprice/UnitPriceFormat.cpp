/*
 * Resets a limits record to the unit price defaults and reads SummaryType to choose between the
 * two reports.
 */
#include "reports/unitprice/UnitPriceFormat.h"

#include "data/Globals.h"

namespace tlyjc::unitprice {

const char* const kUnitPriceReport = "Unit Price Report";

void DefaultUnitPriceFormat(JCLIMITS_Record& f) {
  const auto title = f.ReportTitle;
  const auto id = f.LimitID;
  // Clearing wipes the title and id as well, hence the copies taken before it.
  JCLIMITS_Meta().clear(&f);
  f.ReportTitle = title;
  f.LimitID = id;
  f.Report = kUnitPriceReport;
  f.UserID = USERID.clip();
  f.SummaryType = "L";
  f.PaginateJobs = 1;
  f.SelectedGroups = "0";
  for (auto* name : {&f.ProjectManager, &f.Superintendent, &f.Salesman, &f.Foreman, &f.Estimator}) *name = "All";
}

bool PrintsEquipment(const JCLIMITS_Record& f) { return f.SummaryType.clip() == "E"; }

}  // namespace tlyjc::unitprice
