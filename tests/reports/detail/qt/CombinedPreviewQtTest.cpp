// The job cost and billing detail in the real Qt preview (offscreen): the
// report runs under the Qt driver with its progress window, opens the
// preview with its pages, and the screenshot shows the first page.
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/qt/QtRenderers.h"
#include "reports/detail/CombinedReport.h"
#include "reports/detail/DetailFormat.h"
#include "rt/Paths.h"
#include "support/MenuState.h"
#include "support/PreviewCapture.h"
#include "support/QtTestSupport.h"

namespace {

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  db::OPEN(file);
  db::CLEAR(file);
  fill();
  db::ADD(file);
  db::CLOSE(file);
}

TEST(CombinedPreviewQt, JobCostAndBillingDetailInThePreview) {
  qttest::app();
  report::qt::installQtRenderers(true);
  tlytest::TempDir dir;
  rt::setFolder(rt::Folder::kWindows, dir.path());
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly")));
  USERID = "ADM";
  COMPANYNAME = "Zentrova Builders";
  GLO.PRINTPREVIEW = 1;
  UNIVERSALREPORT = 0;
  add(USERFILE, [] {
    USR.UserID = "ADM";
    USR.PayrollRight = 1;
    USR.Options = "11111111111111111111";
  });
  add(JCHEADER, [] {
    JCH.JobID = "J1";
    JCH.JobName = "Harbor Tower";
    JCH.Active = 1;
    JCH.CurrentContract = rt::Decimal(90000);
  });
  std::uint32_t id = 0;
  for (const char* code : {"01-100", "02-200", "0000000000"})
    add(GLTRANS, [&] {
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
  add(JCLIMITS, [] {
    tlyjc::detail::DefaultDetailFormat(JCL, "ADM");
    JCL.LimitID = 4;
    JCL.ReportTitle = "Billing detail";
    JCL.DetailSummary = "B";
  });
  REPORTFILTER = "4";
  const qttest::PreviewShot shot =
      qttest::capturePreview("combined_detail_preview.png", [] { tlytest::fromMenu(PRINTJCDETAILCOMBINED); });
  EXPECT_EQ(shot.pages, 1);
  ASSERT_FALSE(shot.image.isNull());
  EXPECT_GT(shot.ink(), 200) << "the page shows ink";
  db::Company::close();
  rt::setFolder(rt::Folder::kWindows, "");
}

}  // namespace
