// The main window as a user sees it (offscreen): the menu bar by what users
// do, Exit on the standard shortcut, entries of procedures not built yet
// disabled with a tip, the company and user in the status bar, entries that
// open their windows and the job step in real widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <cstdlib>

#include "app/Library.h"
#include "app/MainWindow.h"
#include "app/Procedures.h"
#include "app/Session.h"
#include "data/Globals.h"
#include "frame/TempDir.h"
#include "kits/tagHTMLHelp.h"
#include "support/HelpPages.h"
#include "support/QtTestSupport.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;

class MainWindowQt : public ::testing::Test {
 protected:
  void SetUp() override {
    qttest::app();
    ::setenv("TALLYRA_HOME", home_.path().c_str(), 1);
    std::string why;
    ASSERT_TRUE(session_.start({}, why)) << why;
    ASSERT_TRUE(lib_.load(TLYJC_LIBRARY)) << lib_.error();
  }
  void TearDown() override { session_.end(); }

  QMenu* menu(QMainWindow& w, const QString& caption) {
    for (QAction* a : w.menuBar()->actions())
      if (a->text().remove('&') == caption) return a->menu();
    return nullptr;
  }

  tlytest::TempDir home_;
  tallyra::Session session_;
  tallyra::Library lib_;
  ui::QtDriver driver_;
};

bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq(label)));
  if (!b || !b->isEnabled()) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}

// The innermost window when it is shown, by its layout's label (its title
// names the job).
ui::Window* shownWindow(const char* label) {
  ui::Window* w = ui::Window::top();
  return w && w->definition().label == label && ui::QtDriver::widget(*w) && ui::QtDriver::widget(*w)->isVisible()
             ? w
             : nullptr;
}

using RobotSteps = std::vector<std::pair<std::string, Robot::Step>>;

// The job step answered as a user does (the first job's row clicked, then
// Select), followed by `then`.
RobotSteps choosingTheFirstJob(RobotSteps then) {
  RobotSteps steps{
      {"job lookup row", [] {
         ui::Window* win = Robot::window("Select a Job");
         auto* v = win ? qobject_cast<QAbstractItemView*>(ui::QtDriver::controlWidget(*win, win->feq("?BROWSE:1")))
                       : nullptr;
         if (!v || !v->model() || v->model()->rowCount() == 0) return false;
         QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
         return true;
       }},
      {"job chosen", [] {
         ui::Window* win = Robot::window("Select a Job");
         return win && click(*win, "?SELECT:2");
       }},
  };
  for (auto& step : then) steps.push_back(std::move(step));
  return steps;
}

}  // namespace

TEST_F(MainWindowQt, MenusByWhatUsersDoWithExitOnTheStandardShortcut) {
  tallyra::MainWindow w(lib_, "/somewhere/demo.tly");
  w.show();
  QStringList bar;
  for (QAction* a : w.menuBar()->actions()) bar << a->text().remove('&');
  EXPECT_EQ(bar, QStringList({"File", "Jobs", "Cost Codes and Budgets", "Change Orders and Billing", "Reports", "Tools",
                              "Help"}));
  QMenu* file = menu(w, "File");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->actions().size(), 1);
  EXPECT_EQ(file->actions()[0]->shortcut().toString(), "Ctrl+Q");
  for (QAction* a : menu(w, "Help")->actions()) EXPECT_NE(a->text().remove('&'), "Exit") << "Exit is in File";

  // Each entry stands as its row says: enabled when built, otherwise disabled
  // with a tip; no caption says how far the program is.
  int enabled = 0, disabled = 0;
  for (const auto& p : tallyra::procedures()) {
    if (p.reach != tallyra::Reach::Entry && p.reach != tallyra::Reach::JobFirst) continue;
    QAction* a = w.entry(p.name);
    ASSERT_NE(a, nullptr) << p.name;
    const bool built = lib_.find(tallyra::symbolOf(p.name).c_str()) != nullptr;
    EXPECT_EQ(a->isEnabled(), built) << p.name;
    EXPECT_FALSE(a->toolTip().isEmpty()) << p.name;
    EXPECT_FALSE(a->text().contains("available")) << p.name;
    (built ? enabled : disabled)++;
  }
  EXPECT_GT(enabled, 0);
  EXPECT_FALSE(w.entry("UPDATEJCHEADER")) << "a form on its caller's record has no menu entry";

  QStringList tools;
  for (QAction* a : w.findChild<QToolBar*>("everyday")->actions()) tools << a->text();
  EXPECT_EQ(tools, QStringList({"Job Setup", "Cost Codes", "Job Analysis Reports", "Job Summary Reports"}));

  QString status;
  for (QLabel* l : w.statusBar()->findChildren<QLabel*>()) status += l->text();
  EXPECT_TRUE(status.contains(QString::fromStdString(COMPANYNAME.clip()))) << status.toStdString();
  EXPECT_TRUE(status.contains("ADM")) << status.toStdString();
  EXPECT_FALSE(status.contains("demo.tly")) << "the file path belongs in Help › About";

  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(w.isVisible()) << "Ctrl+Q ends the program";
}

// Help > Contents and F1 on the main window open the help's contents page
// shipped with the program.
TEST_F(MainWindowQt, HelpContentsOpensTheIndexPage) {
  std::vector<std::string> opened;
  kits::tagHTMLHelp::SetLauncher([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.at(1));
    return true;
  });
  tallyra::MainWindow w(lib_, "/somewhere/demo.tly");
  w.show();
  QAction* contents = nullptr;
  for (QAction* a : menu(w, "Help")->actions())
    if (a->text().remove('&') == "Contents") contents = a;
  ASSERT_NE(contents, nullptr);
  contents->trigger();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F1);
  kits::tagHTMLHelp::SetLauncher({});
  const std::string index = "file://" + std::string(TLY_SOURCE_DIR) + "/resources/help/index.htm";
  EXPECT_EQ(opened, (std::vector<std::string>{index, index}));
  EXPECT_EQ(tlytest::helpUrlFault(opened.at(0)), "");
}

// A submenu opens only where one of its entries can be used.
TEST_F(MainWindowQt, SubmenusOfGreyedEntriesAreGreyed) {
  tallyra::MainWindow w(lib_, "/somewhere/demo.tly");
  int submenus = 0;
  for (QAction* top : w.menuBar()->actions()) {
    if (!top->menu()) continue;
    for (QAction* a : top->menu()->actions()) {
      if (!a->menu()) continue;
      ++submenus;
      bool any = false;
      for (QAction* e : a->menu()->actions()) any = any || e->isEnabled();
      EXPECT_EQ(a->isEnabled(), any) << a->text().toStdString();
    }
  }
  EXPECT_GT(submenus, 0);
}

// The screenshot people look at: the main window with its Reports menu open.
TEST_F(MainWindowQt, ScreenshotWithTheReportsMenuOpen) {
  tallyra::MainWindow w(lib_, "/somewhere/demo.tly");
  w.resize(900, 560);
  w.show();
  QApplication::processEvents();
  QMenu* reports = menu(w, "Reports");
  ASSERT_NE(reports, nullptr);
  const QRect at = w.menuBar()->actionGeometry(reports->menuAction());
  reports->popup(w.menuBar()->mapToGlobal(at.bottomLeft()));
  QApplication::processEvents();
  ASSERT_TRUE(reports->isVisible());
  QPixmap shot = w.grab();
  {
    QPainter p(&shot);
    p.drawPixmap(w.mapFromGlobal(reports->pos()), reports->grab());
  }
  EXPECT_TRUE(shot.save(QString::fromStdString(qttest::shotPath("main_window_reports_menu.png"))));
  QStringList entries;
  for (QAction* a : reports->actions())
    if (!a->isSeparator()) entries << a->text().remove('&');
  EXPECT_TRUE(entries.contains("Job Analysis Reports"));
  EXPECT_TRUE(entries.contains("Listings and Labels"));
  reports->close();
}

// An entry opens its window in real widgets; an entry that works on a job
// shows the job lookup first, whose cancel calls nothing.
TEST_F(MainWindowQt, EntriesOpenTheirWindowsAndTheJobStepCancels) {
  tallyra::MainWindow w(lib_, "/somewhere/demo.tly");
  w.show();
  std::vector<std::string> seen;
  Robot robot({
      {"job setup", [&] {
         ui::Window* win = Robot::window("Job Setup");
         if (!win) return false;
         seen.push_back(win->title);
         return click(*win, "?CLOSE");
       }},
  });
  w.entry("BROWSEJCHEADER")->trigger();
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(seen, std::vector<std::string>{"Job Setup"});

  Robot cancel({
      {"job lookup", [&] {
         ui::Window* win = Robot::window("Select a Job");
         if (!win) return false;
         seen.push_back(win->title);
         return click(*win, "?CLOSE");
       }},
  });
  EXPECT_EQ(w.runProcedure("UPDATEJCCERTH"), tallyra::Started::Cancelled);
  EXPECT_TRUE(cancel.done()) << cancel.stuck();
  EXPECT_EQ(seen.back(), "Select a Job");
  EXPECT_EQ(ui::Window::top(), nullptr) << "nothing opened after the cancel";
}

// A job chosen for one job step is not left for the next window: Field
// Reports opened from the menu after Import Billing Phases starts on no
// job, its job entry open to the user.
TEST_F(MainWindowQt, AJobStepsJobIsNotLeftForTheNextWindow) {
  tallyra::MainWindow w(lib_, "/somewhere/demo.tly");
  w.show();
  Robot import(choosingTheFirstJob({
      {"import closed", [&] {
         ui::Window* win = shownWindow("IMPORTBILLINGPHASES$WINDOW");
         return win && click(*win, "?CLOSE");
       }},
  }));
  EXPECT_EQ(w.runProcedure("IMPORTBILLINGPHASES"), tallyra::Started::Ran);
  EXPECT_TRUE(import.done()) << import.stuck();
  bool looked = false;
  Robot fieldReports({
      {"field reports", [&] {
         ui::Window* win = shownWindow("P1$QUICKWINDOW");
         if (!win) return false;
         auto* job = qobject_cast<QLineEdit*>(ui::QtDriver::controlWidget(*win, win->feq("?JOBIDLIMIT")));
         EXPECT_NE(job, nullptr);
         if (job) {
           EXPECT_TRUE(job->isEnabled());
           EXPECT_EQ(job->text().trimmed().toStdString(), "");
         }
         looked = true;
         return click(*win, "?CLOSE");
       }},
  });
  EXPECT_EQ(w.runProcedure("BROWSEFIELDREPORT"), tallyra::Started::Ran);
  EXPECT_TRUE(fieldReports.done()) << fieldReports.stuck();
  EXPECT_TRUE(looked);
}

// "… on the G701 Form…" after the job step: the job's owner change orders in
// a list window over the main window (its title names the job; number,
// description and status columns; OK, Cancel and Help), not a bare menu;
// F1 opens the G701 part of the help page, Cancel runs nothing.
TEST_F(MainWindowQt, TheG701DocumentsAreAListWindowWithTheirStatus) {
  tallyra::MainWindow w(lib_, "/somewhere/demo.tly");
  w.resize(1000, 700);
  w.show();
  tlytest::HelpOpened help;
  Robot robot(choosingTheFirstJob({
      {"the document list", [&] {
         ui::Window* win = shownWindow("JOBDOCUMENTS$WINDOW");
         if (!win) return false;
         QApplication::processEvents();
         QWidget* dlg = ui::QtDriver::widget(*win);
         EXPECT_EQ(win->title.rfind("Select an Owner Change Order for the G701 Form  (", 0), 0u) << win->title;
         EXPECT_EQ(dlg->windowTitle().toStdString(), win->title);
         auto* v = qobject_cast<QAbstractItemView*>(ui::QtDriver::controlWidget(*win, win->feq("?LIST")));
         EXPECT_TRUE(v && v->model() && v->model()->rowCount() == 1);
         if (v && v->model() && v->model()->rowCount() > 0) {
           QStringList heads;
           for (int c = 0; c < v->model()->columnCount(); ++c)
             heads << v->model()->headerData(c, Qt::Horizontal).toString();
           EXPECT_EQ(heads.join('|').toStdString(), "Document|Number|Description|Status");
           EXPECT_FALSE(v->model()->index(0, 3).data().toString().trimmed().isEmpty()) << "the order's status";
         }
         for (const char* b : {"?OK", "?CANCEL", "?HELP"}) {
           QWidget* bw = ui::QtDriver::controlWidget(*win, win->feq(b));
           EXPECT_TRUE(bw && bw->isVisible()) << b;
         }
         const QRect screen = dlg->screen()->availableGeometry();
         EXPECT_TRUE(screen.contains(dlg->frameGeometry())) << "the whole window on the screen";
         EXPECT_TRUE(ui::QtDriver::screenshot(*win, qttest::shotPath("g701_document_list.png")));
         QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_F1);
         return true;
       }},
      {"help opened, the list still open", [&] {
         ui::Window* win = shownWindow("JOBDOCUMENTS$WINDOW");
         if (!win || help.urls.size() != 1) return false;
         QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ui::QtDriver::widget(*win),
                         Qt::Key_A);  // a stray key closes nothing
         QApplication::processEvents();
         EXPECT_TRUE(shownWindow("JOBDOCUMENTS$WINDOW"));
         return click(*win, "?CANCEL");
       }},
  }));
  EXPECT_EQ(w.runProcedure("PRINTCHANGEORDERG701"), tallyra::Started::Cancelled);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(help.topics(), std::vector<std::string>{"html/JC_Contract_Workbook.htm#g701"});
  EXPECT_EQ(ui::Window::top(), nullptr);
}
