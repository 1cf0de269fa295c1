// The scheduling window in real Qt widgets: the grid of a small job, a move
// through the buttons, and a screenshot for people to look at.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "../ScheduleFixture.h"
#include "db/ErrorClass.h"
#include "db/ReadFailure.h"
#include "support/FailingReads.h"
#include "schedule/ScheduleOrder.h"
#include "schedule/ScheduleProcedures.h"
#include "support/QtTestSupport.h"

namespace {

using qttest::Robot;
using qttest::widgetOf;

// Each step finds the window by this exact title, so it has to agree with the job the tests load.
constexpr const char* kTitle = "Critical Path Setup for Job J100 - Library Annex";

// Clicks the button when the window is up and the button usable.
bool pressIn(const char* title, const char* button) {
  // False means the step could not act yet: no window under that title, no such button, or the
  // button disabled.
  ui::Window* w = Robot::window(title);
  auto* btn = w ? widgetOf<QPushButton>(*w, button) : nullptr;
  if (!btn || !btn->isEnabled()) return false;
  QTest::mouseClick(btn, Qt::LeftButton);
  return true;
}

class ScheduleQt : public schedtest::ScheduleCompany {
 protected:
  // Qt needs its application object before the first widget exists, so it is set up once ahead of
  // the suite's tests.
  static void SetUpTestSuite() { qttest::app(); }
};

TEST_F(ScheduleQt, GridMoveAndScreenshot) {
  const auto a = addActivity("J100", "A", "Footings", 3, 0, 1);
  const auto b = addActivity("J100", "B", "Framing", 5, 0, 2);
  const auto c = addActivity("J100", "C", "Electrical", 2, 0, 3);
  // The last argument is the starting place: D begins fourth, which is grid row 3 counted from
  // zero.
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
         // Expectations come only after this guard, so a grid still being filled counts as not
         // done instead of failing the test.
         if (!tv || tv->model()->rowCount() < 4) return false;
         EXPECT_EQ(tv->model()->data(tv->model()->index(1, 1)).toString(), "Framing");
         // "10" is wider than its day column: it is drawn whole over the
         // unnumbered days beside it, not cut to the column.
         QHeaderView* h = tv->header();
         const QImage header = h->grab().toImage();
         EXPECT_EQ(tv->model()->headerData(11, Qt::Horizontal).toString(), "10");
         // The heading "10" belongs to column 11; the span runs from the left edge of column 10 to
         // the right edge of column 12, one neighbour on each side.
         const int from = h->sectionViewportPosition(10), to = h->sectionViewportPosition(13);
         // The bounds start crossed, so a header with no dark pixel gives a negative width and
         // fails below.
         int left = to, right = from;
         for (int x = from; x < to; ++x)
           for (int y = header.height() / 2 + 2; y < header.height() - 2; ++y)
             if (qGray(header.pixel(x, y)) < 100) {
               left = std::min(left, x);
               right = std::max(right, x);
             }
         // Ink from 120 to 131 gives 11 + 3 = 14: one pixel makes the count inclusive, two allow
         // for the blank margins within the text's advance.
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
         // visualRect answers in viewport coordinates, so the click goes to the viewport and not
         // to the tree view itself.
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
      {"close", [] { return pressIn(kTitle, "?CLOSE"); }},
  };
  ui::QtDriver driver;
  Robot robot(std::move(steps));
  // The steps run inside this call, so driver and robot must exist before it, and the closing step
  // lets it return.
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  EXPECT_TRUE(robot.done()) << "the user could not: " << robot.stuck();
  // Checked on the activity after the window has closed, so the move has to outlast the grid that
  // showed it.
  EXPECT_EQ(activity(d).Sort, 1u);
}

// In real widgets too, a move over activities that cannot all be read (a
// damaged page after two rows) moves nothing, lists nothing and is told.
TEST_F(ScheduleQt, AMoveOverRowsThatCannotBeReadListsNothing) {
  const auto a = addActivity("J100", "A", "Footings", 3, 0, 1);
  const auto b = addActivity("J100", "B", "Framing", 5, 0, 2);
  const auto c = addActivity("J100", "C", "Electrical", 2, 0, 3);
  addPrerequisite(b, a);
  addPrerequisite(c, b);
  loadJob("J100");
  // Reading with true also empties the record, so the count at the end covers this run alone.
  db::ERRORCLASS::recorded(true);
  auto list = [] {
    ui::Window* w = Robot::window(kTitle);
    return w ? widgetOf<QTreeView>(*w, "?LIST2") : nullptr;
  };
  std::vector<std::pair<std::string, Robot::Step>> steps{
      {"click the first row",
       [&] {
         QTreeView* tv = list();
         if (!tv || tv->model()->rowCount() < 3) return false;
         QRect r = tv->visualRect(tv->model()->index(0, 0));
         if (!r.isValid()) return false;
         QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, r.center());
         return true;
       }},
      {"move it to the end over a damaged page",
       [] {
         ui::Window* w = Robot::window(kTitle);
         auto* btn = w ? widgetOf<QPushButton>(*w, "?MOVEEND") : nullptr;
         if (!btn || !btn->isEnabled()) return false;
         // Armed after the guards and just before the click, so the window's first listing reads
         // normally. With three activities, two rows are read and the third fails; `stays` makes
         // the refresh of the list fail too.
         db::failReads("JCACT", {.after = 2, .stays = true});
         QTest::mouseClick(btn, Qt::LeftButton);
         return true;
       }},
      {"see nothing listed",
       [&] {
         QTreeView* tv = list();
         if (!tv || tv->model()->rowCount() != 0) return false;
         // Lifted once the empty list has been seen, so the closing step runs with working reads.
         db::clearReadFaults();
         EXPECT_TRUE(ui::QtDriver::screenshot(*Robot::window(kTitle), qttest::shotPath("schedule_unreadable.png")));
         return true;
       }},
      {"close", [] { return pressIn(kTitle, "?CLOSE"); }},
  };
  ui::QtDriver driver;
  Robot robot(std::move(steps));
  tlytest::fromCaller(UPDATECRITICALPATH, {&JCHEADER});  // its job list holds the job
  // Repeated for a run that got stuck before its own clearing step; the activity checks below need
  // readable rows.
  db::clearReadFaults();
  EXPECT_TRUE(robot.done()) << "the user could not: " << robot.stuck();
  const auto told = db::ERRORCLASS::recorded(true);
  ASSERT_EQ(told.size(), 2u);  // by the move and by the list it refreshes
  // The fault is set on "JCACT", but the message names the table as stored: "database disk image
  // is malformed (11) Reading JCAct".
  for (const auto& t : told) EXPECT_EQ(t.text, tlytest::toldReading("JCAct"));
  // All three keep their starting places; a completed move would have put A third.
  EXPECT_EQ(activity(a).TempSort, 1);
  EXPECT_EQ(activity(b).TempSort, 2);
  EXPECT_EQ(activity(c).TempSort, 3);
}

}  // namespace
