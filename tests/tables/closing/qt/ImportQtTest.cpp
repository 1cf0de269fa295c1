// The budget import window in real Qt widgets (offscreen): a preview of an
// estimate file, then the import; a new source's form and the window of an
// item added to it, as the user sees them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

#include <fstream>

#include "support/QtTestSupport.h"
#include "support/WindowChecksQt.h"
#include "tables/closing/EstimateImport.h"
#include "tables/jobaux/Fixture.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;

QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }

// A missing or disabled button gives false, so a step ending in this click is not done until the
// button can be pressed.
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
  // Matches the four-character codes in the estimate file, such as 0100.
  COSTCODELEN = 4;
  addJob("1001", "Harbor Wall");
  const std::string path = dir.file("est.csv");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the import reads it. The quoted 1,234.50 holds a comma that must not split the column.
  std::ofstream(path) << "Code,Type,Qty,Budget,Desc\n0100,L,10,\"1,234.50\",Framing\n0200,S,1,500,Subcontract work\n"
                         "0300,M,4,80,Lumber\n";
  Relate_JCLIMITS.Open();
  Relate_JCHEADER.Open();
  db::CLEAR(JCLIMITS);
  JCL.Report = "Budget Import";
  JCL.ReportTitle = "Bid Desk";
  JCL.PrintOrder = "C";
  JCL.ColumnLayout = "C00T00Q00B00D00";
  // The source's record carries the path of the estimate file in this field.
  JCL.Department = path;
  JCL.TypeB = 1;
  JCL.Skip = 2;
  Access_JCLIMITS.Insert();
  db::CLEAR(JCHEADER);
  JCH.JobID = "1001";
  // The window works on the job held in JCHEADER, which is why its title reads 1001 - Harbor Wall.
  EXPECT_EQ(Access_JCHEADER.Fetch(JCH_KEYJOBID), db::Level::Benign);
  Robot robot({
      {"window", [] {
         ui::Window* w = Robot::window("Import a Job Budget  (1001 - Harbor Wall)");
         return w && click(*w, "?PREVIEW");
       }},
      {"preview", [] {
         ui::Window* w = Robot::window("Import a Job Budget  (1001 - Harbor Wall)");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?PREVIEWLIST")) : nullptr;
         // Three rows for four lines in the file: the heading line must not appear as an item.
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
         // The import leaves its window open, so it has to be closed before fromMenu can return.
         ui::Window* w = Robot::window("Import a Job Budget  (1001 - Harbor Wall)");
         return w && click(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  Relate_JCCOST.Open();
  db::CLEAR(JCCOST);
  // One budget line for each item of the file; the job had none before the import.
  EXPECT_EQ(db::RECORDS(JCCOST), 3);
  Relate_JCCOST.Close();
  Relate_JCHEADER.Close();
  Relate_JCLIMITS.Close();
}

// Add in the import window opens a new source's form, and Add there the
// window of a new item, titled for adding: both shown whole on screen.
TEST_F(ImportQt, ANewSourcesFormAndItsNewItemShowWhole) {
  qttest::app();
  ui::QtDriver driver;
  addJob("1001", "Harbor Wall");
  Relate_JCHEADER.Open();
  db::CLEAR(JCHEADER);
  JCH.JobID = "1001";
  EXPECT_EQ(Access_JCHEADER.Fetch(JCH_KEYJOBID), db::Level::Benign);
  // The fetched job stays in the record buffer after the table is closed, and the window still
  // takes its title from it.
  Relate_JCHEADER.Close();
  const std::string importWindow = "Import a Job Budget  (1001 - Harbor Wall)";
  const std::string sourceForm = "Adding a Budget Import Source  (New)";
  // a question about cancelling answered with its first button
  auto answered = [] {
    // Returns whether a question was up, so a caller can tell a turn spent on answering from one
    // with nothing in the way.
    QMessageBox* b = Robot::messageBox("cancel");
    if (b) b->buttons().front()->click();
    return b != nullptr;
  };
  auto closed = [](const std::string& title, const char* button) {
    ui::Window* w = Robot::window(title);
    return w && click(*w, button);
  };
  auto looked = [](ui::Window& w, const char* shot) {
    // Each fault is reported as a failure of its own without stopping, so one run lists them all
    // and still takes the screenshot.
    for (const auto& f : windowcheck::windowFaults(w)) ADD_FAILURE() << f.text();
    EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath(shot)));
  };
  // The last two steps look for a question first. If one is up they answer it and report false, so
  // the button is pressed on a turn with no question open; one raised by cancelling the source is
  // met by the step after it.
  Robot robot({
      {"add a source", [&] {
         ui::Window* w = Robot::window(importWindow);
         return w && click(*w, "?INSERT");
       }},
      {"add an item", [&] {
         ui::Window* w = Robot::window(sourceForm);
         // The import window and this form both have an ?INSERT button, so the title decides which
         // one is pressed.
         if (!w) return false;
         looked(*w, "import_source_form.png");
         return click(*w, "?INSERT");
       }},
      {"the item", [&] {
         ui::Window* w = Robot::window("Adding an Import Item");
         if (!w) return false;
         looked(*w, "import_item_adding.png");
         return click(*w, "?CANCEL");
       }},
      {"cancel the source", [&] { return !answered() && closed(sourceForm, "?CANCEL"); }},
      {"close", [&] { return !answered() && closed(importWindow, "?CLOSE"); }},
  });
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

}  // namespace
