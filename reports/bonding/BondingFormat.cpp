/*
 * Gives a format row its starting values and prints a saved one, handing its id to PRINTJCBONDING
 * as text in the global REPORTFILTER.
 */
#include "reports/bonding/BondingFormat.h"

#include "data/Globals.h"
#include "frame/CallByName.h"
#include "reports/common/SavedFormat.h"

namespace tlyjc::bonding {

const char* const kBondingReport = "Bonding Report";
const char* const kBondingFavourite = "J/C Bonding Report";
const char* const kBondingPdfName = "\\Bonding Report.pdf";

void DefaultBondingFormat(JCLIMITS_Record& f, const std::string& owner) {
  const std::uint32_t id = f.LimitID;
  const auto title = f.ReportTitle;
  JCLIMITS_Meta().clear(&f);
  f.LimitID = id;
  f.ReportTitle = title;
  f.Report = kBondingReport;
  f.ActivityStatus = "B";
  f.BondingFormat = "S";
  f.CompleteInProcess = "A";
  f.BondingSort = "J";
  f.UserID = owner;
  for (auto* name : {&f.ProjectManager, &f.Superintendent, &f.Salesman, &f.Foreman, &f.Estimator}) *name = "All";
}

void PrintBondingFormat(JCLIMITS_Record format) {
  // Without an id the report could not find the row, so nothing prints; the preview choice still
  // goes back to 1, as it does after a print that left it at 0.
  if (!GiveFormatAnId(format)) {
    GLO.PRINTPREVIEW = 1;
    return;
  }
  REPORTFILTER = std::to_string(format.LimitID);
  CallProcedure("PRINTJCBONDING");
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
}

}  // namespace tlyjc::bonding
