// "Job Analysis Reports": the saved analysis formats, with the form that
// edits one, duplicate, favourites and print.
#include <vector>

#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/PREMP.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/FormatLock.h"
#include "reports/common/FormatBrowse.h"
#include "reports/common/SavedFormat.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

const char* const kAnalysisReport = "Analysis Report";

// Hands the format to the report through globals; both the browse and the form call it just before
// JCANALYSISSERVER. The change-order totals go back to zero so that a second run does not add to
// the first.
void PrepareAnalysisHandOver(const JCLIMITS_Record& f) {
  GrandChangeOrder = rt::Decimal();
  ChangeOrderGrandCount = 0;
  DECIMALVARIABLE = rt::Decimal(f.LimitID);
  REPORTFILTER = std::to_string(f.LimitID);
  if (f.SelectedJobs == 2) FillJobListQueue(f);
  FillGroupQueue(f.Groups.clip());
}

namespace {

class AnalysisBrowse : public FormatBrowse {
 public:
  AnalysisBrowse()
      : FormatBrowse({"reports/analysis/tlyjcan::P42$QUICKWINDOW", "BrowseJCAnalysisLimits", kAnalysisReport,
                      "UpdateJCAnalysisLimits", "J/C Analysis Report", "html/JC_Analysis_Reports.htm"}) {}

 private:
  void prepare() override { repairPersonnel(); }

  void printFormat() override {
    // Work is done on a copy, and JCL takes it back only once GiveFormatAnId succeeds. On failure
    // nothing prints and PRINTPREVIEW is set to 1.
    JCLIMITS_Record f = JCL;
    if (!GiveFormatAnId(f)) {
      GLO.PRINTPREVIEW = 1;
      return;
    }
    JCL = f;
    PrepareAnalysisHandOver(f);
    JCANALYSISSERVER();
    if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
  }

  // Formats that name a manager or superintendent without an id get the id
  // of the employee of that name, or lose the name when none has it.
  void repairPersonnel() {
    std::vector<PREMP_Record> employees;
    {
      db::TableScope tables{PREMP};
      db::SET(PREMP);
      for (;;) {
        db::NEXT(PREMP);
        if (rt::ERRORCODE()) break;
        employees.push_back(PRE);
      }
    }
    auto idOf = [&](const std::string& name, std::uint32_t& id) {
      // The loop runs on after a match, so of two employees with the same name the last one read
      // wins. No match leaves id as it was, which is why found starts at 0.
      for (const auto& e : employees)
        if (e.FullName.clip() == name) id = e.EmployeeID;
    };
    db::CLEAR(JCLIMITS);
    JCL.Report = kAnalysisReport;
    db::SET(JCL_KEYREPORT, JCL_KEYREPORT);
    std::vector<JCLIMITS_Record> changed;
    for (;;) {
      db::NEXT(JCLIMITS);
      if (rt::ERRORCODE() || rt::UPPER(JCL.Report.clip()) != rt::UPPER(kAnalysisReport)) break;
      JCLIMITS_Record f = JCL;
      bool touched = false;
      auto repair = [&](auto& id, auto& name) {
        // A format with an id, or with "All" for a name, is left alone. With id 0 and a name no
        // employee has, the name becomes "All" and the id stays 0.
        if (id != 0 || rt::UPPER(name.clip()) == "ALL") return;
        std::uint32_t found = 0;
        idOf(name.clip(), found);
        if (found) id = found;
        else name = "All";
        touched = true;
      };
      repair(f.ProjectManagerID, f.ProjectManager);
      repair(f.SuperintendentID, f.Superintendent);
      if (touched) changed.push_back(f);
    }
    for (const auto& f : changed) {
      // Each row is read again by id after the walk, so its other fields keep their present stored
      // values and only the four personnel fields change. A row that cannot be read is skipped.
      db::CLEAR(JCLIMITS);
      JCL.LimitID = f.LimitID;
      db::GET(JCLIMITS, JCL_KEYLIMITID);
      if (rt::ERRORCODE()) continue;
      // Only the owner, or anyone while the lock does not hold, writes.
      if (!FormatLockOwner(JCL).empty()) continue;
      JCL.ProjectManagerID = f.ProjectManagerID;
      JCL.ProjectManager = f.ProjectManager;
      JCL.SuperintendentID = f.SuperintendentID;
      JCL.Superintendent = f.Superintendent;
      db::PUT(JCLIMITS);
    }
  }

};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void BROWSEJCANALYSISLIMITS() {
  tlyjc::analysis::AnalysisBrowse w;
  w.Run();
}
