// On a small screen (1280x720: its own test entry gives the program that
// screen) the job form and the summary limits form, designed taller than it,
// open inside it: their controls scroll, OK, Cancel and Help stay in view at
// the bottom, the window is never made larger than the screen, and every
// page shows its texts whole with nothing over anything else.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QAbstractItemView>
#include <QTest>
#include <string>
#include <vector>

#include "DemoProgramQt.h"
#include "app/JobStep.h"
#include "support/QtTestSupport.h"
#include "support/WindowChecksQt.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;
using SmallScreenQt = DemoProgramQt;

bool chooseFirstRow(ui::Window& w, const char* list) {
  auto* v = qobject_cast<QAbstractItemView*>(ui::QtDriver::controlWidget(w, w.feq(list)));
  if (!v || !v->model() || v->model()->rowCount() == 0) return false;
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
  return true;
}

bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq(label)));
  if (!b || !b->isEnabled()) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}

// The window opened inside the screen with its bottom row in view; each
// page looked over and saved as `<shots>_<n>.png`.
void expectInsideTheScreen(ui::Window& w, const std::string& shots) {
  QApplication::processEvents();
  QWidget* dlg = ui::QtDriver::widget(w);
  const QRect avail = dlg->screen()->availableGeometry();
  EXPECT_TRUE(avail.contains(dlg->frameGeometry())) << w.title;
  EXPECT_LE(dlg->minimumHeight(), avail.height());
  EXPECT_LE(dlg->minimumWidth(), avail.width());
  EXPECT_NE(dlg->findChild<QScrollArea*>(), nullptr) << w.title << " scrolls what the screen has no room for";
  for (const char* b : {"?OK", "?CANCEL", "?HELP"}) {
    QWidget* wd = ui::QtDriver::controlWidget(w, w.feq(b));
    ASSERT_NE(wd, nullptr) << b;
    EXPECT_EQ(wd->parentWidget(), dlg) << b << " stays outside the scroll area";
    EXPECT_TRUE(wd->isVisible()) << b;
    EXPECT_TRUE(dlg->rect().contains(wd->geometry())) << b;
  }
  for (const auto& f : windowcheck::windowFaults(w)) ADD_FAILURE() << f.text();
  int page = 0;
  for (const auto& c : w.controls()) {
    auto* sheet = c.kind == ui::Kind::Sheet ? qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, c.feq)) : nullptr;
    if (!sheet || !sheet->isVisible()) continue;
    for (int i = 0; i < sheet->count(); ++i) {
      if (!sheet->isTabEnabled(i)) continue;
      sheet->setCurrentIndex(i);
      QApplication::processEvents();
      EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath(shots + "_" + std::to_string(++page) + ".png")));
    }
    sheet->setCurrentIndex(0);
  }
  if (page == 0) {
    EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath(shots + ".png")));
  }
}

}  // namespace

TEST_F(SmallScreenQt, TallFormsOpenInsideTheScreen) {
  if (QGuiApplication::primaryScreen()->availableGeometry().height() > 720)
    GTEST_SKIP() << "for the 1280x720 screen of its own test entry";
  struct Form {
    const char* entry;
    const char* browse;
    const char* list;
    const char* change;
    const char* shots;
  };
  for (const Form& f : {Form{"BROWSEJCHEADER", "Job Setup", "?BROWSE:1", "?CHANGE", "small_screen_job_form"},
                        Form{"BROWSEJCSUMMARYLIMITS", "Job Summary Reports", "?BROWSE:1", "?CHANGE",
                             "small_screen_summary_limits"}}) {
    SCOPED_TRACE(f.entry);
    bool checked = false;
    Robot robot({
        {"browse row", [&] {
           ui::Window* w = Robot::window(f.browse);
           return w && chooseFirstRow(*w, f.list);
         }},
        {"change", [&] {
           ui::Window* w = Robot::window(f.browse);
           return w && click(*w, f.change);
         }},
        {"form", [&] {
           ui::Window* w = ui::Window::top();
           if (!w || w->title == f.browse || !ui::QtDriver::widget(*w) || !ui::QtDriver::widget(*w)->isVisible())
             return false;
           expectInsideTheScreen(*w, f.shots);
           checked = true;
           return click(*w, "?CANCEL");
         }},
        {"close browse", [&] {
           // a form that set itself up on opening asks before it drops that
           for (QWidget* t : QApplication::topLevelWidgets())
             if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible() && !b->buttons().isEmpty()) {
               b->buttons().front()->click();
               return false;
             }
           ui::Window* w = Robot::window(f.browse);
           return w && (w->close(), true);
         }},
    });
    tallyra::startProcedure(lib_, f.entry);
    EXPECT_TRUE(robot.done()) << robot.stuck();
    EXPECT_TRUE(checked);
  }
}
