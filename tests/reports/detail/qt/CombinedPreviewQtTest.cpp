// The job cost and billing detail in the real Qt preview (offscreen): the
// report runs under the Qt driver with its progress window, opens the
// preview with its pages, and the screenshot shows the first page.
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "reports/detail/CombinedReport.h"
#include "reports/detail/DetailFormat.h"
#include "support/MenuState.h"
#include "support/PreviewCapture.h"
#include "support/TableRows.h"

namespace {

using CombinedPreviewQt = qttest::PreviewCompanyTest;

TEST_F(CombinedPreviewQt, JobCostAndBillingDetailInThePreview) {
  tlytest::addRow(USERFILE, [] {
    USR.UserID = "ADM";
    USR.PayrollRight = 1;
    USR.Options = "11111111111111111111";
  });
  tlytest::addRow(JCHEADER, [] {
    JCH.JobID = "J1";
    JCH.JobName = "Harbor Tower";
    JCH.Active = 1;
    JCH.CurrentContract = rt::Decimal(90000);
  });
  std::uint32_t id = 0;
  for (const char* code : {"01-100", "02-200", "0000000000"})
    tlytest::addRow(GLTRANS, [&] {
      GLT.RecordID = ++id;
      GLT.SubsidiaryID = "J";
      GLT.JobID = "J1";
      GLT.CostCode = code;
      GLT.CostType = id == 3 ? "" : "M";
      GLT.JournalID = id == 3 ? "S/J" : "A/P";
      GLT.JournalNo = rt::Decimal(100 + static_cast<std::int64_t>(id));
      GLT.CreditDebit = id == 3 ? "C" : "D";
      GLT.Amount = rt::Decimal(1250 * static_cast<std::int64_t>(id));
      GLT.TransDate = 81000;
      GLT.Description = id == 3 ? "Progress billing" : "Materials";
    });
  tlytest::addRow(JCLIMITS, [] {
    tlyjc::detail::DefaultDetailFormat(JCL, "ADM");
    JCL.LimitID = 4;
    JCL.ReportTitle = "Billing detail";
    JCL.DetailSummary = "B";
  });
  REPORTFILTER = "4";
  const qttest::PreviewShot shot =
      qttest::capturePreview("combined_detail_preview.png", [] { tlytest::fromMenu(PRINTJCDETAILCOMBINED); });
  expectOnePageInked(shot);
}

}  // namespace
