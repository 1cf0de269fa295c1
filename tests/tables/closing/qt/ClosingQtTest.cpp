// The job closing browse in real Qt widgets (offscreen): rows with their
// sums, a tag set by the button, the mode switched.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include "support/QtTestSupport.h"
#include "tables/closing/JobClosing.h"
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

class ClosingQt : public jobaux_test::CompanyTest {};

TEST_F(ClosingQt, TagAndSwitchMode) {
  qttest::app();
  ui::QtDriver driver;
  addJob("1001", "Harbor Wall", 1, 0);
  addJob("1002", "Bridge Deck", 0, 0);
  addJob("0900", "Old Pier", 0, 1);
  Relate_JCCOST.Open();
  db::CLEAR(JCCOST);
  JCC.JobID = "1001";
  JCC.RecordID = "1001      0100      L   ";
  JCC.EntryMask = "0100L";
  JCC.CurrentBudget = rt::Decimal(2500);
  JCC.CostToDate = rt::Decimal(1200);
  Access_JCCOST.Insert();
  Relate_JCCOST.Close();
  {
    auto lock = TAGQUE.lock();
    TAGQUE.free();
  }
  QRect listBefore, exitBefore;
  Robot robot({
      {"list", [] {
         ui::Window* w = Robot::window("Job Closing");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         if (!tv || tv->model()->rowCount() != 2) return false;
         EXPECT_EQ(tv->model()->data(tv->model()->index(0, 6)).toString(), "2,500.00");
         // the mode's prompt and choices show their whole text
         auto* prompt = qobject_cast<QLabel*>(widget(*w, "?CLOSETYPE:PROMPT"));
         EXPECT_TRUE(prompt != nullptr);
         if (prompt) EXPECT_GE(prompt->contentsRect().width(), prompt->fontMetrics().horizontalAdvance(prompt->text()));
         for (const char* radio : {"?CLOSETYPE:CLOSE", "?CLOSETYPE:REOPEN"}) {
           QWidget* r = widget(*w, radio);
           EXPECT_GE(r->width(), r->sizeHint().width()) << radio;
         }
         return click(*w, "?DASTAG");
       }},
      {"tagged", [] {
         ui::Window* w = Robot::window("Job Closing");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         if (!tv || tv->model()->data(tv->model()->index(0, 0)).toString() != "*") return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_closing.png")));
         auto* r = qobject_cast<QRadioButton*>(widget(*w, "?CLOSETYPE:REOPEN"));
         if (!r) return false;
         QTest::mouseClick(r, Qt::LeftButton);
         return true;
       }},
      {"question", [] {
         QMessageBox* b = Robot::messageBox("Switching to Job Re-Opening mode will lose any tags currently set.");
         if (!b) return false;
         for (QAbstractButton* x : b->buttons())
           if (x->text().contains("Yes")) x->click();
         return true;
       }},
      {"re-open mode", [&] {
         ui::Window* w = Robot::window("Re-Open Jobs");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         if (!tv || tv->model()->rowCount() != 1) return false;
         EXPECT_TRUE(widget(*w, "?TEST")->isHidden());
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_closing_reopen.png")));
         listBefore = widget(*w, "?BROWSE:1")->geometry();
         exitBefore = widget(*w, "?CLOSE")->geometry();
         QWidget* dlg = ui::QtDriver::widget(*w);
         dlg->resize(dlg->width() + 160, dlg->height() + 90);
         return true;
       }},
      {"resized", [&] {
         ui::Window* w = Robot::window("Re-Open Jobs");
         if (!w || widget(*w, "?BROWSE:1")->geometry().height() <= listBefore.height()) return false;
         EXPECT_GT(widget(*w, "?BROWSE:1")->geometry().width(), listBefore.width());
         EXPECT_GT(widget(*w, "?CLOSE")->geometry().y(), exitBefore.y());
         EXPECT_GT(widget(*w, "?CLOSE")->geometry().x(), exitBefore.x());
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_closing_resized.png")));
         return click(*w, "?CLOSE");
       }},
  });
  CLOSEJOBBROWSE();
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

}  // namespace
