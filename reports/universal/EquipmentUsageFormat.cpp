/*
 * Resets, normalizes and prints equipment usage formats. The report gets no argument:
 * PrintEquipmentUsageFormat leaves the id as text in the global REPORTFILTER, so that must be set
 * before the call.
 */
#include "reports/universal/EquipmentUsageFormat.h"

#include <string>

#include "data/Globals.h"
#include "frame/CallByName.h"

namespace tlyjc::universal {

const char* const kEquipmentUsageReport = "Equipment Usage by Job";

void DefaultEquipmentUsageFormat(JCLIMITS_Record& f, bool keepTitle) {
  // Id and title are taken out first because the clear below wipes the whole row.
  const std::uint32_t id = f.LimitID;
  const auto title = f.ReportTitle;
  JCLIMITS_Meta().clear(&f);
  f.LimitID = id;
  if (keepTitle) f.ReportTitle = title;
  f.Report = kEquipmentUsageReport;
  f.DetailSummary = "E";
  f.BondingFormat = "S";
  f.UserID = USERID.clip();
  f.BarColor = 14155735;  // light green
}

void ShownEquipmentUsageChoices(JCLIMITS_Record& f) {
  // A blank or unknown value becomes E in the row itself, not only on screen.
  if (f.DetailSummary.clip() != "C") f.DetailSummary = "E";
  if (f.BondingFormat.clip() != "D") f.BondingFormat = "S";
}

void PrintEquipmentUsageFormat(std::uint32_t id) {
  REPORTFILTER = std::to_string(id);
  CallProcedure("PRINTEQUIPMENTUSAGEBYJOB");
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
}

}  // namespace tlyjc::universal
