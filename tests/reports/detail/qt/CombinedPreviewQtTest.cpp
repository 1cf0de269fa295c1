// The job cost and billing detail in the real Qt preview (offscreen): the
// report runs under the Qt driver with its progress window, opens the
// preview with its pages, and the screenshot shows the first page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTimer>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/qt/QtPreviewDialog.h"
#include "report/qt/QtRenderers.h"
#include "reports/detail/CombinedReport.h"
#include "reports/detail/DetailFormat.h"
#include "rt/Paths.h"
#include "support/MenuState.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

namespace {

report::qt::QtPreviewDialog* openPreview() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<report::qt::QtPreviewDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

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
  int pages = 0;
  QImage shot;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    report::qt::QtPreviewDialog* dlg = openPreview();
    if (!dlg) return;
    poll.stop();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    pages = dlg->thumbnailList() ? dlg->thumbnailList()->model()->rowCount() : 0;
    shot = dlg->grab().toImage();
    shot.save(QString::fromStdString(qttest::shotPath("combined_detail_preview.png")));
    dlg->reject();
  });
  poll.start(50);
  {
    ui::QtDriver driver;
    tlytest::fromMenu(PRINTJCDETAILCOMBINED);
  }
  poll.stop();
  EXPECT_EQ(pages, 1);
  ASSERT_FALSE(shot.isNull());
  int dark = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) dark += qGray(shot.pixel(x, y)) < 80;
  EXPECT_GT(dark, 200) << "the page shows ink";
  db::Company::close();
  rt::setFolder(rt::Folder::kWindows, "");
}

}  // namespace
