// Work in progress by project manager in the real Qt preview (offscreen):
// the report runs under the Qt driver with its progress window, opens the
// preview with its pages, and the screenshot shows the first page.
#include <gtest/gtest.h>

#include "calc/JobCostCalc.h"
#include "support/MenuState.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/qt/QtRenderers.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "rt/FString.h"
#include "rt/Paths.h"
#include "support/PreviewCapture.h"
#include "support/QtTestSupport.h"

extern "C" void PRINTJCWORKINPROGRESS2();

namespace {

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  db::OPEN(file);
  db::CLEAR(file);
  fill();
  db::ADD(file);
  db::CLOSE(file);
}

TEST(WipPreviewQt, ByManagerReportInThePreview) {
  qttest::app();
  report::qt::installQtRenderers(true);
  tlytest::TempDir dir;
  rt::setFolder(rt::Folder::kWindows, dir.path());
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly")));
  tlyjc::ResetThreadCalcSource();
  USERID = "ADM";
  COMPANYNAME = "Zentrova Builders";
  GLO.PRINTPREVIEW = 1;
  UNIVERSALREPORT = 0;
  add(PREMP, [] {
    PRE.EmployeeID = 10;
    PRE.FirstName = "Ann";
    PRE.LastName = "Baker";
    PRE.FullName = "Ann Baker";
  });
  const struct {
    const char *id, *name;
    int cost, budget, contract, billed;
  } jobs[] = {{"J1", "Harbor Tower", 1, 3, 1000, 500}, {"J2", "Mill Street", 500, 400, 800, 0}};
  for (const auto& j : jobs) {
    add(JCHEADER, [&] {
      JCH.JobID = j.id;
      JCH.JobName = j.name;
      JCH.Active = 1;
      JCH.CurrentContract = rt::Decimal(j.contract);
      JCH.Billed = rt::Decimal(j.billed);
    });
    add(JCCOST, [&] {
      JCC.JobID = j.id;
      JCC.CostCode = "01-100";
      JCC.CostType = "L";
      JCC.RecordID = rt::FString<10>(j.id).str() + "01-100    L   ";
      JCC.CostToDate = rt::Decimal(j.cost);
      JCC.CurrentBudget = rt::Decimal(j.budget);
    });
    add(JCMANAGER, [&] {
      JCM.JobID = j.id;
      JCM.EmployeeID = 10;
      JCM.Type = "Project Manager";
    });
  }
  add(JCLIMITS, [] {
    JCL.LimitID = 3;
    JCL.Report = "Summary Report";
    JCL.ReportTitle = "By manager";
    JCL.SummaryType = "G";
  });
  REPORTFILTER = "3";
  const qttest::PreviewShot shot =
      qttest::capturePreview("wip_by_manager_preview.png", [] { tlytest::fromMenu(PRINTJCWORKINPROGRESS2); });
  EXPECT_EQ(shot.pages, 1);
  ASSERT_FALSE(shot.image.isNull());
  EXPECT_GT(shot.ink(), 200) << "the page shows ink";
  db::Company::close();
  rt::setFolder(rt::Folder::kWindows, "");
}

}  // namespace
