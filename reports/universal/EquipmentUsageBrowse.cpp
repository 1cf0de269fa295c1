// "Equipment Usage by Job": the saved equipment usage formats, with the
// form that edits one, duplicate, favourites and print.
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "reports/common/FormatBrowse.h"
#include "reports/universal/EquipmentUsageFormat.h"

namespace tlyjc::universal {
namespace {

class EquipmentUsageBrowse : public FormatBrowse {
 public:
  EquipmentUsageBrowse() : FormatBrowse(settings()) {}

 private:
  static FormatBrowseSettings settings() {
    FormatBrowseSettings s{"reports/universal/tlyjceq::P617$QUICKWINDOW", "BrowseEquipmentUsageByJobLimits",
                           kEquipmentUsageReport, "UPDATEEQUIPMENTUSAGEBYJOBLIMITS", kEquipmentUsageReport,
                           "html/JC_Equipment_Usage_By_Job.htm#saved_reports"};
    s.favouriteFailure = "Inserting MemLimit";
    s.spellProcedure = 83;
    return s;
  }
  void prepare() override {
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
  }
  // The format as it is, its id handed over as text.
  void printFormat() override { PrintEquipmentUsageFormat(JCL.LimitID); }
};

}  // namespace
}  // namespace tlyjc::universal

extern "C" void BROWSEEQUIPMENTUSAGEBYJOBLIMITS() {
  tlyjc::universal::EquipmentUsageBrowse w;
  w.Run();
}
