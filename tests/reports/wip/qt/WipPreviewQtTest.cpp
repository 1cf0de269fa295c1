// Work in progress by project manager in the real Qt preview (offscreen):
// the report runs under the Qt driver with its progress window, opens the
// preview with its pages, and the screenshot shows the first page.
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "reports/common/ReportRun.h"
#include "rt/FString.h"
#include "support/MenuState.h"
#include "support/PreviewCapture.h"
#include "support/TableRows.h"

extern "C" void PRINTJCWORKINPROGRESS2();

namespace {

using WipPreviewQt = qttest::PreviewCompanyTest;

TEST_F(WipPreviewQt, ByManagerReportInThePreview) {
  tlytest::addRow(PREMP, [] {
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
    tlytest::addRow(JCHEADER, [&] {
      JCH.JobID = j.id;
      JCH.JobName = j.name;
      JCH.Active = 1;
      JCH.CurrentContract = rt::Decimal(j.contract);
      JCH.Billed = rt::Decimal(j.billed);
    });
    tlytest::addRow(JCCOST, [&] {
      JCC.JobID = j.id;
      JCC.CostCode = "01-100";
      JCC.CostType = "L";
      JCC.RecordID = rt::FString<10>(j.id).str() + "01-100    L   ";
      JCC.CostToDate = rt::Decimal(j.cost);
      JCC.CurrentBudget = rt::Decimal(j.budget);
    });
    tlytest::addRow(JCMANAGER, [&] {
      JCM.JobID = j.id;
      JCM.EmployeeID = 10;
      JCM.Type = "Project Manager";
    });
  }
  tlytest::addRow(JCLIMITS, [] {
    JCL.LimitID = 3;
    JCL.Report = "Summary Report";
    JCL.ReportTitle = "By manager";
    JCL.SummaryType = "G";
  });
  REPORTFILTER = "3";
  const qttest::PreviewShot shot =
      qttest::capturePreview("wip_by_manager_preview.png", [] { tlytest::fromMenu(PRINTJCWORKINPROGRESS2); });
  expectOnePageInked(shot);
}

}  // namespace
