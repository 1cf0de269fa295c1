#include "reports/universal/EquipmentUsageFormat.h"

#include <string>

#include "data/Globals.h"
#include "frame/CallByName.h"

namespace tlyjc::universal {

const char* const kEquipmentUsageReport = "Equipment Usage by Job";

void DefaultEquipmentUsageFormat(JCLIMITS_Record& f, bool keepTitleAndId) {
  const std::uint32_t id = f.LimitID;
  const auto title = f.ReportTitle;
  JCLIMITS_Meta().clear(&f);
  if (keepTitleAndId) {
    f.LimitID = id;
    f.ReportTitle = title;
  }
  f.Report = kEquipmentUsageReport;
  f.DetailSummary = "D";
  f.UserID = USERID.clip();
  f.BarColor = 14155735;  // light green
}

void PrintEquipmentUsageFormat(std::uint32_t id) {
  REPORTFILTER = std::to_string(id);
  CallProcedure("PRINTEQUIPMENTUSAGEBYJOB");
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
}

}  // namespace tlyjc::universal
