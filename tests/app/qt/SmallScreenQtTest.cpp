// On small screens (1280x720, 1280x800 and 1024x768: each test entry gives
// the program its screen) the tall forms (the job form and the analysis,
// summary, detail and change order listing limits forms) and the browses
// they open from open inside the screen, title bar included: what the screen has no
// room for scrolls, OK, Cancel and Help stay in view at the bottom, the
// window is never made larger than the screen, and every page shows its
// texts whole with nothing over anything else. Every report family's limits
// form lies inside the screen's width and scrolls there only up and down.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QAbstractItemView>
#include <QTest>
#include <functional>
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

// The form opened over the browse titled `browse`, once Qt shows it.
ui::Window* formOver(const std::string& browse) {
  ui::Window* w = ui::Window::top();
  if (!w || w->title == browse || !ui::QtDriver::widget(*w) || !ui::QtDriver::widget(*w)->isVisible()) return nullptr;
  return w;
}

// The browse closed once the form is gone: a form that set itself up on
// opening asks before it drops that.
bool closeBrowse(const std::string& browse) {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible() && !b->buttons().isEmpty()) {
      b->buttons().front()->click();
      return false;
    }
  ui::Window* w = Robot::window(browse);
  return w && (w->close(), true);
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
  const bool scrolls = dlg->findChild<QScrollArea*>() != nullptr;
  for (const char* b : {"?OK", "?CANCEL", "?HELP"}) {
    QWidget* wd = ui::QtDriver::controlWidget(w, w.feq(b));
    ASSERT_NE(wd, nullptr) << b;
    if (scrolls) {
      EXPECT_EQ(wd->parentWidget(), dlg) << b << " stays outside the scroll area";
    }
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

// A tall form and the browse it opens from: a row changed, or a new one added.
struct Form {
  const char* entry;
  const char* browse;
  const char* list;
  const char* open;
  const char* shots;
};

constexpr Form kJobForm{"BROWSEJCHEADER", "Job Setup", "?BROWSE:1", "?CHANGE", "small_screen_job_form"};
constexpr Form kSummaryLimits{"BROWSEJCSUMMARYLIMITS", "Job Summary Reports", "?BROWSE:1", "?CHANGE",
                              "small_screen_summary_limits"};
constexpr Form kAnalysisLimits{"BROWSEJCANALYSISLIMITS", "Job Analysis Reports", "?BROWSE:1", "?INSERT",
                               "small_screen_analysis_limits"};
constexpr Form kDetailLimits{"BROWSEJCDETAILLIMITS", "Job Cost Detail Listing", "?BROWSE:1", "?INSERT",
                             "small_screen_detail_limits"};
constexpr Form kChangeOrderListLimits{"BROWSECHANGEORDERLISTLIMITS", "Change Order Listing", "?BROWSE:1", "?INSERT",
                                      "small_screen_change_order_list_limits"};

// Starts the form's browse and runs `onBrowse` on it, opens the form and
// runs `check` on it once Qt shows it, and closes the form and the browse.
void onTheForm(const tallyra::Library& lib, const Form& f, const std::function<void(ui::Window&)>& check,
               const std::function<void(ui::Window&)>& onBrowse = {}) {
  SCOPED_TRACE(f.entry);
  bool checked = false;
  Robot robot({
      {"browse row", [&] {
         ui::Window* w = Robot::window(f.browse);
         if (!w) return false;
         if (onBrowse) onBrowse(*w);
         return std::string(f.open) == "?INSERT" || chooseFirstRow(*w, f.list);
       }},
      {"open", [&] {
         ui::Window* w = Robot::window(f.browse);
         return w && click(*w, f.open);
       }},
      {"form", [&] {
         ui::Window* w = formOver(f.browse);
         if (!w) return false;
         check(*w);
         checked = true;
         return click(*w, "?CANCEL");
       }},
      {"close browse", [&] { return closeBrowse(f.browse); }},
  });
  tallyra::startProcedure(lib, f.entry);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_TRUE(checked);
}

}  // namespace

TEST_F(SmallScreenQt, TallFormsOpenInsideTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  if (screen.height() > 800) GTEST_SKIP() << "for the small screens of its own test entries";
  const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
  for (const Form& f : {kJobForm, kAnalysisLimits, kSummaryLimits, kDetailLimits, kChangeOrderListLimits}) {
    const std::string shots = std::string(f.shots) + "_" + size;
    onTheForm(
        lib_, f, [&](ui::Window& w) { expectInsideTheScreen(w, shots); },
        [&](ui::Window& w) {
          for (const auto& fault : windowcheck::windowFaults(w)) ADD_FAILURE() << fault.text();
          EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath(shots + "_browse.png")));
        });
  }
}

// On a 1600x1000 screen the detail limits form shows each of its pages
// whole: its groups stand in columns, nothing scrolls.
TEST_F(SmallScreenQt, TheDetailLimitsFormFitsALargeScreenUnscrolled) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  if (screen.width() != 1600 || screen.height() != 1000) GTEST_SKIP() << "for the tests' 1600x1000 screen";
  onTheForm(lib_, kDetailLimits, [](ui::Window& w) {
    EXPECT_EQ(ui::QtDriver::widget(w)->findChild<QScrollArea*>(), nullptr) << "the form scrolls";
    expectInsideTheScreen(w, "large_screen_detail_limits");
  });
}

// On a small screen the job form opens as tall as the screen: on the
// Budget and Change Orders pages the list takes the room that is left, so
// the list, its buttons and the totals below it show without scrolling; a
// page taller than the room scrolls on its own, only up and down, and the
// bottom row stays in view.
TEST_F(SmallScreenQt, TheJobFormsListsLeaveTheirButtonsInView) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  if (screen.height() > 800) GTEST_SKIP() << "for the small screens of its own test entries";
  onTheForm(lib_, kJobForm, [](ui::Window& w) {
    QApplication::processEvents();
    QWidget* dlg = ui::QtDriver::widget(w);
    EXPECT_EQ(dlg->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly), nullptr)
        << "the whole form scrolls";
    auto* sheet = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, w.feq("?CURRENTTAB")));
    ASSERT_NE(sheet, nullptr);
    // what the window shows of a control: inside the window and inside its page's view
    auto inView = [&](const char* label) {
      QWidget* wd = ui::QtDriver::controlWidget(w, w.feq(label));
      if (!wd || !wd->isVisible()) return false;
      QRect r(wd->mapTo(dlg, QPoint(0, 0)), wd->size());
      for (QWidget* p = wd->parentWidget(); p && p != dlg; p = p->parentWidget())
        if (qobject_cast<QScrollArea*>(p) || p->objectName() == "qt_scrollarea_viewport")
          if (!QRect(p->mapTo(dlg, QPoint(0, 0)), p->size()).contains(r)) return false;
      return dlg->rect().contains(r);
    };
    struct Page {
      const char* tab;
      std::vector<const char*> shown;
    };
    const Page pages[] = {
        {"?TAB:2", {"?BROWSE:2", "?INSERT:3", "?CHANGE:3", "?DELETE:3", "?QUICKBUDGETENTRY", "?TOTALCOSTTODATE",
                    "?ITEMBREAKDOWN"}},
        {"?TAB:3", {"?LIST", "?INSERT", "?CHANGE", "?DELETE", "?PENDINGCONTRACTCHANGES", "?TOTALCONTRACTCHANGES",
                    "?TOTALBUDGETCHANGES"}},
    };
    for (const Page& p : pages) {
      sheet->setCurrentWidget(ui::QtDriver::controlWidget(w, w.feq(p.tab)));
      QApplication::processEvents();
      for (const char* c : p.shown) EXPECT_TRUE(inView(c)) << c << " on " << p.tab << " is out of view";
    }
    // every page: never sideways; OK and Cancel in view whichever page shows
    for (int i = 0; i < sheet->count(); ++i) {
      if (!sheet->isTabEnabled(i) || !sheet->isTabVisible(i)) continue;
      sheet->setCurrentIndex(i);
      QApplication::processEvents();
      if (auto* area = qobject_cast<QScrollArea*>(sheet->currentWidget())) {
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << "page " << i + 1 << " scrolls sideways";
      }
      for (const char* b : {"?OK", "?CANCEL"}) EXPECT_TRUE(inView(b)) << b << " on page " << i + 1;
    }
    sheet->setCurrentIndex(0);
  });
}

// Every report family's limits form, a new format added in its browse.
constexpr Form kEveryLimitsForm[] = {
    kAnalysisLimits,
    kSummaryLimits,
    kDetailLimits,
    {"BROWSEJCBONDINGLIMITS", "Financial Status / Bonding Report", "?BROWSE:1", "?INSERT",
     "small_screen_bonding_limits"},
    {"BROWSEJCUNITLIMITS", "Unit Price Report", "?BROWSE:1", "?INSERT", "small_screen_unit_price_limits"},
    {"BROWSEFIELDREPORTLIMITS", "Field Report Worksheet Printing", "?BROWSE:1", "?INSERT",
     "small_screen_field_report_limits"},
    {"BROWSEJOBLISTLIMITS", "Job Listing", "?BROWSE:1", "?INSERT", "small_screen_job_list_limits"},
    {"BROWSEJOBTOTALSBYCLASSLIMITS", "Job Totals by Classification", "?BROWSE:1", "?INSERT",
     "small_screen_totals_by_class_limits"},
    {"BROWSEJCCODELISTLIMITS", "Code Dictionary Listing", "?BROWSE:1", "?INSERT", "small_screen_code_list_limits"},
    kChangeOrderListLimits,
    {"BROWSEUNIVERSALREPORTLIMITS", "Universal Job Reports", "?BROWSE:1", "?INSERT", "small_screen_universal_limits"},
    {"BROWSEEQUIPMENTUSAGEBYJOBLIMITS", "Equipment Usage by Job", "?BROWSE:1", "?INSERT",
     "small_screen_equipment_usage_limits"},
};

// On a small screen every limits form lies inside the screen's width: its
// groups stand in as many columns as the width holds, so it may scroll up
// and down, never sideways, and every control of every page, the button row
// below the pages included, lies inside the visible width.
TEST_F(SmallScreenQt, TheLimitsFormsNeedNoSidewaysScrolling) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  if (screen.height() > 800) GTEST_SKIP() << "for the small screens of its own test entries";
  const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
  for (const Form& f : kEveryLimitsForm) {
    onTheForm(lib_, f, [&](ui::Window& w) {
      QApplication::processEvents();
      QWidget* dlg = ui::QtDriver::widget(w);
      EXPECT_TRUE(dlg->screen()->availableGeometry().contains(dlg->frameGeometry())) << w.title;
      auto* scroll = dlg->findChild<QScrollArea*>();
      if (scroll) {
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << w.title << " scrolls sideways";
      }
      // what lies in the scroll area shows within its viewport, the rest within the window
      const int viewRight =
          scroll ? scroll->viewport()->mapTo(dlg, QPoint(scroll->viewport()->width(), 0)).x() : dlg->width();
      auto lookOver = [&](const std::string& page) {
        for (const auto& c : w.controls()) {
          if (c.kind == ui::Kind::Tab) continue;
          QWidget* wd = ui::QtDriver::controlWidget(w, c.feq);
          if (!wd || !wd->isVisible()) continue;
          const bool scrolled = scroll && scroll->widget() && scroll->widget()->isAncestorOf(wd);
          const std::string what = w.title + ": " + (c.label.empty() ? c.text : c.label) + page;
          EXPECT_LE(wd->mapTo(dlg, QPoint(wd->width(), 0)).x(), scrolled ? viewRight : dlg->width())
              << what << " lies right of the visible width";
          EXPECT_GE(wd->mapTo(dlg, QPoint(0, 0)).x(), 0) << what << " starts left of the window";
        }
      };
      QTabWidget* sheet = nullptr;
      for (const auto& c : w.controls())
        if (c.kind == ui::Kind::Sheet && !sheet) sheet = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, c.feq));
      if (!sheet) {
        lookOver("");
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath(std::string(f.shots) + "_" + size + ".png")));
        return;
      }
      for (int i = 0; i < sheet->count(); ++i) {
        if (!sheet->isTabEnabled(i) || !sheet->isTabVisible(i)) continue;
        sheet->setCurrentIndex(i);
        QApplication::processEvents();
        lookOver(" on page " + std::to_string(i + 1));
        EXPECT_TRUE(ui::QtDriver::screenshot(
            w, qttest::shotPath(std::string(f.shots) + "_" + size + "_" + std::to_string(i + 1) + ".png")));
      }
      sheet->setCurrentIndex(0);
    });
  }
}
