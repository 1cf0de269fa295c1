// The budget import window in real Qt widgets (offscreen): a preview of an
// estimate file, then the import.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

#include <fstream>

#include "support/QtTestSupport.h"
#include "tables/closing/EstimateImport.h"
#include "tables/jobaux/Fixture.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;

QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }

bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(widget(w, label));
  if (!b || !b->isEnabled()) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}

class ImportQt : public jobaux_test::CompanyTest {};

TEST_F(ImportQt, PreviewThenImport) {
  qttest::app();
  ui::QtDriver driver;
  COSTCODELEN = 4;
  addJob("1001", "Harbor Wall");
  const std::string path = dir.file("est.csv");
  std::ofstream(path) << "Code,Type,Qty,Budget,Desc\n0100,L,10,\"1,234.50\",Framing\n0200,S,1,500,Subcontract work\n"
                         "0300,M,4,80,Lumber\n";
  Relate_JCLIMITS.Open();
  Relate_JCHEADER.Open();
  db::CLEAR(JCLIMITS);
  JCL.Report = "Budget Import";
  JCL.ReportTitle = "Bid Desk";
  JCL.PrintOrder = "C";
  JCL.ColumnLayout = "C00T00Q00B00D00";
  JCL.Department = path;
  JCL.TypeB = 1;
  JCL.Skip = 2;
  Access_JCLIMITS.Insert();
  db::CLEAR(JCHEADER);
  JCH.JobID = "1001";
  Access_JCHEADER.Fetch(JCH_KEYJOBID);
  Robot robot({
      {"window", [] {
         ui::Window* w = Robot::window("Import a Job Budget  (1001 - Harbor Wall)");
         return w && click(*w, "?PREVIEW");
       }},
      {"preview", [] {
         ui::Window* w = Robot::window("Import a Job Budget  (1001 - Harbor Wall)");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?PREVIEWLIST")) : nullptr;
         if (!tv || tv->model()->rowCount() != 3) return false;
         EXPECT_EQ(tv->model()->headerData(3, Qt::Horizontal).toString(), "Budget Amount");
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("import_job_budget_preview.png")));
         return click(*w, "?IMPORT");
       }},
      {"done", [] {
         QMessageBox* b = Robot::messageBox("The estimate has been successfully imported");
         if (!b) return false;
         b->accept();
         return true;
       }},
      {"close", [] {
         ui::Window* w = Robot::window("Import a Job Budget  (1001 - Harbor Wall)");
         return w && click(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  Relate_JCCOST.Open();
  db::CLEAR(JCCOST);
  EXPECT_EQ(db::RECORDS(JCCOST), 3);
  Relate_JCCOST.Close();
  Relate_JCHEADER.Close();
  Relate_JCLIMITS.Close();
}

}  // namespace
