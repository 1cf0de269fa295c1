// The scheduling window in real Qt widgets: the grid of a small job, a move
// through the buttons, and a screenshot for people to look at.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "../ScheduleFixture.h"
#include "schedule/ScheduleOrder.h"
#include "schedule/ScheduleProcedures.h"
#include "support/QtTestSupport.h"

namespace {

using qttest::Robot;
using qttest::widgetOf;

constexpr const char* kTitle = "Critical Path Setup for Job J100 - Library Annex";

class ScheduleQt : public schedtest::ScheduleCompany {
 protected:
  static void SetUpTestSuite() { qttest::app(); }
};

TEST_F(ScheduleQt, GridMoveAndScreenshot) {
  const auto a = addActivity("J100", "A", "Footings", 3, 0, 1);
  const auto b = addActivity("J100", "B", "Framing", 5, 0, 2);
  const auto c = addActivity("J100", "C", "Electrical", 2, 0, 3);
  const auto d = addActivity("J100", "D", "Roofing", 4, 0, 4);
  addPrerequisite(b, a);
  addPrerequisite(c, b);
  addPrerequisite(d, b);
  loadJob("J100");
  std::vector<std::pair<std::string, Robot::Step>> steps{
      {"see the grid",
       [] {
         ui::Window* w = Robot::window(kTitle);
         auto* tv = w ? widgetOf<QTreeView>(*w, "?LIST2") : nullptr;
         if (!tv || tv->model()->rowCount() < 4) return false;
         EXPECT_EQ(tv->model()->data(tv->model()->index(1, 1)).toString(), "Framing");
         // "10" is wider than its day column: it is drawn whole over the
         // unnumbered days beside it, not cut to the column.
         QHeaderView* h = tv->header();
         const QImage header = h->grab().toImage();
         EXPECT_EQ(tv->model()->headerData(11, Qt::Horizontal).toString(), "10");
         const int from = h->sectionViewportPosition(10), to = h->sectionViewportPosition(13);
         int left = to, right = from;
         for (int x = from; x < to; ++x)
           for (int y = header.height() / 2 + 2; y < header.height() - 2; ++y)
             if (qGray(header.pixel(x, y)) < 100) {
               left = std::min(left, x);
               right = std::max(right, x);
             }
         EXPECT_GE(right - left + 3, h->fontMetrics().horizontalAdvance("10")) << left << ".." << right;
         return true;
       }},
      {"screenshot", [] {
         ui::Window* w = Robot::window(kTitle);
         if (!w) return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("schedule_window.png")));
         return true;
       }},
      {"click the last row", [] {
         ui::Window* w = Robot::window(kTitle);
         auto* tv = w ? widgetOf<QTreeView>(*w, "?LIST2") : nullptr;
         if (!tv) return false;
         QRect r = tv->visualRect(tv->model()->index(3, 0));
         if (!r.isValid()) return false;
         QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, r.center());
         return true;
       }},
      {"move it to the top", [] {
         ui::Window* w = Robot::window(kTitle);
         auto* btn = w ? widgetOf<QPushButton>(*w, "?MOVEBEGIN") : nullptr;
         if (!btn || !btn->isEnabled()) return false;
         QTest::mouseClick(btn, Qt::LeftButton);
         return true;
       }},
      {"see it first", [] {
         ui::Window* w = Robot::window(kTitle);
         auto* tv = w ? widgetOf<QTreeView>(*w, "?LIST2") : nullptr;
         if (!tv || tv->model()->data(tv->model()->index(0, 0)).toString() != "D") return false;
         return true;
       }},
      {"close", [] {
         ui::Window* w = Robot::window(kTitle);
         auto* btn = w ? widgetOf<QPushButton>(*w, "?CLOSE") : nullptr;
         if (!btn) return false;
         QTest::mouseClick(btn, Qt::LeftButton);
         return true;
       }},
  };
  ui::QtDriver driver;
  Robot robot(std::move(steps));
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(robot.done()) << "the user could not: " << robot.stuck();
  EXPECT_EQ(activity(d).Sort, 1u);
}

}  // namespace
