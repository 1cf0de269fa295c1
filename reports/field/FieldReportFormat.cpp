/*
 * Resets a limits record to the field report defaults by clearing the whole row and then writing
 * back the kept and non-blank fields.
 */
#include "reports/field/FieldReportFormat.h"

#include "data/Globals.h"

namespace tlyjc::field {

const char* const kFieldReport = "Field Report";

void DefaultFieldReportFormat(JCLIMITS_Record& f) {
  // Both are copied by value before clear() wipes the record they come from.
  const auto title = f.ReportTitle;
  const auto id = f.LimitID;
  JCLIMITS_Meta().clear(&f);
  f.ReportTitle = title;
  f.LimitID = id;
  f.Report = kFieldReport;
  f.UserID = USERID.clip();
  f.TypeL = f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = 1;
  f.UsePriorMonthBudgets = 1;
  f.PaginateJobs = 1;
  f.ActivityStatus = "A";
  f.SelectedGroups = "0";
  for (auto* name : {&f.ProjectManager, &f.Superintendent, &f.Salesman, &f.Foreman, &f.Estimator}) *name = "All";
}

}  // namespace tlyjc::field
