// Reports H, F, K, J, L, P and the listings Q and R cancelled on the real progress
// window (Qt, offscreen): Cancel, "&Yes" to the question, "&No" to the
// partial preview; the run answers cancelled and previews nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/PrintPreview.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/common/ReportRun.h"
#include "rt/Paths.h"
#include "support/QtTestSupport.h"
#include "ui/ProgressWindow.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;

struct CountingPreview : report::PreviewHost {
  int runs = 0;
  void run(report::PreviewSession& s) override {
    ++runs;
    s.close();
  }
};

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  db::OPEN(file);
  db::CLEAR(file);
  fill();
  db::ADD(file);
  db::CLOSE(file);
}

bool clickButton(QWidget* in, const QString& text) {
  for (auto* b : in->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && b->text() == text) {
      QTest::mouseClick(b, Qt::LeftButton);
      return true;
    }
  return false;
}

TEST(EstimateReportsQt, CancelOnTheProgressWindow) {
  qttest::app();
  tlytest::TempDir dir;
  rt::setFolder(rt::Folder::kWindows, dir.path());
  rt::setFolder(rt::Folder::kPdf, dir.file("PDF"));
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly"))) << db::Company::message();
  tlyjc::ResetThreadCalcSource();
  USERID = "ADM";
  COMPANYNAME = "Zentrova Builders";
  GLO.PRINTPREVIEW = 1;
  UNIVERSALREPORT = 0;
  EMAILME = 0;
  // Many jobs, a page each: pages are made long before the last job.
  for (int n = 100; n < 400; ++n) {
    const std::string id = "J" + std::to_string(n);
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = "Job " + id;
      JCH.Active = 1;
    });
    add(JCCOST, [&] {
      JCC.JobID = id;
      JCC.CostCode = "01-100";
      JCC.CostType = "M";
      JCC.RecordID = rt::FString<10>(id).str() + rt::FString<10>("01-100").str() + "M   ";
      JCC.EntryMask = "01-100M";
      JCC.CurrentBudget = rt::Decimal(100);
      JCC.CostToDate = rt::Decimal(40);
    });
  }
  auto preview = std::make_shared<CountingPreview>();
  auto previous = report::previewHost();
  report::installPreviewHost(preview);
  ui::QtDriver driver;
  std::uint32_t id = 0;
  for (const char* type : {"H", "F", "K", "J", "Q", "R", "L", "P"}) {
    SCOPED_TRACE(type);
    // One format row at a time: the scan's percent is 100 once it is read,
    // so a lower one is the body's.
    db::OPEN(JCLIMITS);
    if (id) {
      db::CLEAR(JCLIMITS);
      JCL.LimitID = id;
      db::GET(JCLIMITS, JCL_KEYLIMITID);
      db::DELETE(JCLIMITS);
    }
    db::CLEAR(JCLIMITS);
    JCL.LimitID = ++id;
    JCL.Report = "Analysis Report";
    JCL.AnalysisType = type;
    JCL.DetailSummary = "D";
    JCL.PaginateJobs = 1;
    JCL.TypeM = 1;
    db::ADD(JCLIMITS);
    db::CLOSE(JCLIMITS);
    REPORTFILTER = std::to_string(id);
    int answered = 0;
    Robot robot({
        // Once the body has printed some jobs (and so made pages).
        {"cancel", [] {
           ui::Window* w = ui::Window::top();
           QWidget* top = w ? ui::QtDriver::widget(*w) : nullptr;
           auto* pct = w ? qobject_cast<QLabel*>(ui::QtDriver::controlWidget(*w, w->feq("?PROGRESS:PCTTEXT"))) : nullptr;
           const int percent = pct ? pct->text().trimmed().section('%', 0, 0).toInt() : 0;
           if (!top || !top->isVisible() || percent < 5 || percent > 90) return false;
           return clickButton(top, "Cancel");
         }},
        {"sure", [] {
           QMessageBox* b = Robot::messageBox("Are you sure you want to CANCEL this Report?");
           return b && clickButton(b, "&Yes");
         }},
        {"no partial preview", [&answered] {
           QMessageBox* b = Robot::messageBox("Preview Report generated so far?");
           if (!b || !clickButton(b, "&No")) return false;
           answered = 3;
           return true;
         }},
        // A closing message that the run was cancelled, where there is one.
        {"told", [] {
           QMessageBox* b = Robot::messageBox("The report was cancelled.");
           if (!b || b->buttons().isEmpty()) return false;
           QTest::mouseClick(b->buttons().first(), Qt::LeftButton);
           return true;
         }},
    });
    JCANALYSISSERVER();
    EXPECT_EQ(answered, 3) << robot.stuck();
    EXPECT_TRUE(robot.stuck().empty()) << robot.stuck();
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
    EXPECT_EQ(preview->runs, 0);
  }
  report::installPreviewHost(previous);
  db::Company::close();
  rt::setFolder(rt::Folder::kWindows, "");
  rt::setFolder(rt::Folder::kPdf, "");
}

}  // namespace
