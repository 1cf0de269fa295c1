// Work in progress by project manager in the real Qt preview (offscreen):
// the report runs under the Qt driver with its progress window, opens the
// preview with its pages, and the screenshot shows the first page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTimer>

#include "calc/JobCostCalc.h"
#include "support/MenuState.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/qt/QtPreviewDialog.h"
#include "report/qt/QtRenderers.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "rt/FString.h"
#include "rt/Paths.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

extern "C" void PRINTJCWORKINPROGRESS2();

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
    shot.save(QString::fromStdString(qttest::shotPath("wip_by_manager_preview.png")));
    dlg->reject();
  });
  poll.start(50);
  {
    ui::QtDriver driver;
    tlytest::fromMenu(PRINTJCWORKINPROGRESS2);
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
