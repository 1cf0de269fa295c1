// Every procedure a user starts from the menus, started as the program
// starts it (the job step choosing the demo's first job where the entry asks
// for one, a pick list its first item, the job's document list its first
// row with OK) on the demo company in real widgets,
// each window it opens asked for its help (F1: its page must open at its
// anchor) and closed with Escape (or its Cancel or Close button when
// Escape leaves it up), a choice asked first cancelled. Any other message
// box, a window that will not close, a window or a table left open fails the
// row. The rows are the procedure table's own, so a new entry is
// covered without a new test.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/Library.h"
#include "app/MainWindow.h"
#include "app/Procedures.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "classlib/INICLASS.h"
#include "data/Globals.h"
#include "frame/TempDir.h"
#include "kits/tagHTMLHelp.h"
#include "support/HelpPages.h"
#include "support/MenuState.h"
#include "support/QtTestSupport.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using tallyra::Reach;

// The help pages F1 opened (a window without a page shows a message, which
// fails the row).
std::vector<std::string>& helpOpened() {
  static std::vector<std::string> urls;
  return urls;
}

// The user of one row: chooses the first job in the job step, closes every
// other window as it comes up and notes everything that should not be.
// One act of a user on a caller's window to reach the window of a procedure
// it opens: on the window whose title starts with `window`, bring the tab
// `tab` forward (when set) and press `button`.
struct Press {
  const char* window;
  const char* tab;
  const char* button;
};

class Visitor {
 public:
  explicit Visitor(bool jobStep, std::vector<Press> presses = {}) : jobStep_(jobStep), presses_(std::move(presses)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
  }
  std::vector<std::string> faults;
  std::vector<std::string> windows;  // titles, in the order they came up

 private:
  void tick() {
    for (QWidget* t : QApplication::topLevelWidgets()) {
      if (!t->isVisible()) continue;
      if (auto* b = qobject_cast<QMessageBox*>(t)) {
        // a choice asked for first (print or design): the user cancels
        if (b->icon() == QMessageBox::Question)
          for (QAbstractButton* c : b->buttons())
            if (c->text().remove('&') == "Cancel") {
              windows.push_back("question: " + b->windowTitle().toStdString());
              QTest::mouseClick(c, Qt::LeftButton);
              return;
            }
        // the file a procedure saved, named where the user will look for it
        if (b->icon() == QMessageBox::Information && b->text().contains(" was saved as ")) {
          windows.push_back("saved: " + b->text().toStdString());
          b->accept();
          return;
        }
        faults.push_back("message \"" + b->windowTitle().toStdString() + "\": " + b->text().toStdString());
        b->reject();
        return;
      }
      if (auto* f = qobject_cast<QFileDialog*>(t)) {  // a file asked for first: the user cancels
        windows.push_back("file: " + f->windowTitle().toStdString());
        f->reject();
        return;
      }
      if (t->inherits("report::qt::QtPreviewDialog")) {  // a report's preview: the user closes it
        windows.push_back("preview: " + t->windowTitle().toStdString());
        t->close();
        return;
      }
      if (auto* m = qobject_cast<QMenu*>(t)) {  // a pick list: its first item
        for (QAction* a : m->actions()) {
          if (a->isSeparator() || !a->isEnabled()) continue;
          windows.push_back("pick: " + a->text().toStdString());
          m->setActiveAction(a);
          QTest::keyClick(m, Qt::Key_Return);
          return;
        }
      }
    }
    ui::Window* w = ui::Window::top();
    QWidget* wd = w ? ui::QtDriver::widget(*w) : nullptr;
    if (!wd || !wd->isVisible()) return;
    if (w != current_ || w->title != currentTitle_) {
      current_ = w;
      currentTitle_ = w->title;
      ticks_ = 0;
      windows.push_back(w->title);
    }
    ++ticks_;
    if (ticks_ == 1) {  // the user asks for the window's help first
      helpBefore_ = helpOpened().size();
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus && wd->isAncestorOf(focus) ? focus : wd, Qt::Key_F1);
      return;
    }
    // a window with a Help button answers F1 with its page
    if (ticks_ == 3 && w->feq("?HELP") && helpOpened().size() == helpBefore_)
      faults.push_back("F1 opened no help page in \"" + w->title + "\"");
    if (jobStep_ && w->title == "Select a Job") {
      if (ticks_ < 3) return;
      auto* tv = qttest::widgetOf<QTreeView>(*w, "?BROWSE:1");
      if (!tv || tv->model()->rowCount() == 0) {
        if (ticks_ > 300) giveUp(*w, "the job lookup shows no job");
        return;
      }
      jobStep_ = false;
      QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(0, 0)).center());
      press(*w, "?SELECT:2");
      return;
    }
    if (w->definition().label == "JOBDOCUMENTS$WINDOW") {  // the job's documents: the first one, OK
      if (ticks_ < 3) return;
      if (!press(*w, "?OK")) giveUp(*w, "the job's document list has no usable OK");
      return;
    }
    if (next_ < presses_.size() && w->title.rfind(presses_[next_].window, 0) == 0) {
      const Press& p = presses_[next_];
      if (ticks_ < 3) return;
      if (p.tab && w->feq(p.tab)) w->userChoseTab(w->feq(p.tab));
      if (press(*w, p.button)) {
        ++next_;
        ticks_ = 0;
      } else if (ticks_ > 300) {
        giveUp(*w, std::string("no usable button ") + p.button + " on \"" + w->title + "\"");
      }
      return;
    }
    // A window that works on its timer (a report's progress) closes itself
    // when done: a user waits for it instead of cancelling the run.
    const int wait = w->timer() > 0 ? 1500 : 0;
    if (ticks_ == wait + 3) {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus && wd->isAncestorOf(focus) ? focus : wd, Qt::Key_Escape);
    } else if (ticks_ == wait + 60) {
      if (!press(*w, "?CANCEL") && !press(*w, "?Cancel") && !press(*w, "?CLOSE") && !press(*w, "?Close"))
        ticks_ = wait + 100;
    } else if (ticks_ >= wait + 100) {
      giveUp(*w, "window \"" + w->title + "\" closes with neither Escape nor a Cancel or Close button");
    }
  }
  static bool press(ui::Window& w, const char* label) {
    if (w.feq(label) == 0) return false;
    auto* b = qttest::widgetOf<QAbstractButton>(w, label);
    if (!b || !b->isVisible() || !b->isEnabled()) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
  }
  void giveUp(ui::Window& w, const std::string& why) {
    faults.push_back(why);
    w.destroy();
    ticks_ = 0;
  }

  bool jobStep_;
  std::vector<Press> presses_;
  std::size_t next_ = 0;
  ui::Window* current_ = nullptr;
  std::string currentTitle_;
  int ticks_ = 0;
  std::size_t helpBefore_ = 0;
  QTimer timer_;
};

// A procedure that ends the program is a fault of its row.
std::string halted;
void recordHalt(const char* text) { halted = text ? text : "(no text)"; }

class EveryProcedure : public ::testing::TestWithParam<std::string> {
 protected:
  // The demo company opened and the library started once, as the program
  // does before its main window shows.
  static void SetUpTestSuite() {
    qttest::app();
    ::setenv("TALLYRA_HOME", home().path().c_str(), 1);
    // A file handed to the desktop (a workbook) goes to a stand-in.
    ::setenv("TALLYRA_OPENER", "true", 1);
    // A help page handed to the browser is noted instead.
    kits::tagHTMLHelp::SetLauncher([](const std::vector<std::string>& argv) {
      helpOpened().push_back(argv.at(1));
      return true;
    });
    tallyra::installDesktopServices();
    std::string why;
    started_ = session().start({}, why) && library().load(TLYJC_LIBRARY);
    if (!started_) {
      ADD_FAILURE() << why << library().error();
      return;
    }
    static classlib::INICLASS settings(home().path() + "/Tallyra.ini");
    tallyra::startLibrary(library(), session(), settings, &recordHalt);
  }
  static void TearDownTestSuite() {
    kits::tagHTMLHelp::SetLauncher({});
    if (started_) tallyra::stopLibrary(library());
    session().end();
  }
  void SetUp() override {
    if (!started_) GTEST_SKIP() << "the program could not start";
    halted.clear();
    helpOpened().clear();
  }
  static void expectHelpPagesExist() {
    for (const auto& url : helpOpened()) EXPECT_EQ(tlytest::helpUrlFault(url), "");
  }
  static tlytest::TempDir& home() {
    static tlytest::TempDir dir;
    return dir;
  }
  static tallyra::Session& session() {
    static tallyra::Session s;
    return s;
  }
  static tallyra::Library& library() {
    static tallyra::Library lib;
    return lib;
  }
  static inline bool started_ = false;
  ui::QtDriver driver_;
};

// The rows a user starts from a menu whose procedure the library exports.
std::vector<std::string> menuRows() {
  // Looked at once and kept loaded for the process; held by a static so the
  // leak checker sees it reachable.
  static tallyra::Library* const loaded = [] {
    auto* l = new tallyra::Library;
    l->load(TLYJC_LIBRARY);
    return l;
  }();
  tallyra::Library& lib = *loaded;
  std::vector<std::string> names;
  for (const auto& p : tallyra::procedures())
    if ((p.reach == Reach::Entry || p.reach == Reach::JobFirst) && lib.find(tallyra::symbolOf(p.name).c_str()))
      names.emplace_back(p.name);
  return names;
}

TEST_P(EveryProcedure, StartsAndClosesWithoutAMessage) {
  const tallyra::Procedure* p = tallyra::findProcedure(GetParam());
  ASSERT_NE(p, nullptr);
  tallyra::MainWindow main(library(), QString::fromStdString(session().companyText()));
  main.show();
  ASSERT_EQ(tlytest::openTables(), std::vector<std::string>{}) << "the menu's state opens no table";
  Visitor user(p->reach == Reach::JobFirst);
  const tallyra::Started started = main.runProcedure(QString::fromStdString(p->name));
  std::string seen;
  for (const auto& t : user.windows) seen += "\n  " + t;
  EXPECT_EQ(started, tallyra::Started::Ran) << "windows:" << seen;
  EXPECT_EQ(user.faults, std::vector<std::string>{}) << "windows:" << seen;
  EXPECT_FALSE(user.windows.empty()) << "the entry opened nothing";
  EXPECT_EQ(ui::Window::top(), nullptr) << "a window is left open";
  EXPECT_EQ(tlytest::openTables(), std::vector<std::string>{}) << "windows:" << seen;
  EXPECT_EQ(halted, "") << "the procedure ended the program";
  expectHelpPagesExist();
  tlytest::closeAllTables();  // one row's leak does not spill into the next
}

// Procedures a caller's window opens (`From` rows), each reached from its
// caller's menu entry the way a user reaches it.
struct CallerDrive {
  const char* callee;
  const char* entry;         // the menu entry the user starts from
  std::vector<Press> presses;
  const char* calleeWindow;  // how the callee's window title starts
};

const std::vector<CallerDrive>& callerDrives() {
  static const std::vector<CallerDrive> drives = {
      {"UPDATEJCHEADER", "BROWSEJCHEADER", {{"Job Setup", nullptr, "?CHANGE"}}, "Changing a Job"},
      {"UPDATEJCCOST", "BROWSEJCHEADER",
       {{"Job Setup", nullptr, "?CHANGE"}, {"Changing a Job", "?TAB:2", "?CHANGE:3"}}, "Changing a Cost Code Budget"},
      {"UpdateJCCOH", "BROWSEJCHEADER",
       {{"Job Setup", nullptr, "?CHANGE"}, {"Changing a Job", "?TAB:3", "?INSERT"}}, "Adding a Change Order"},
      {"UPDATEJCCODE", "BROWSEJCCODE", {{"Cost Codes", nullptr, "?CHANGE:3"}}, "Changing a Cost Code"},
      {"UPDATECRITICALPATH", "BROWSECPSJOB", {{"Critical Path Scheduling Job Selection", nullptr, "?CHANGE"}}, ""},
      {"UPDATEPREMPMANAGER", "BROWSEPREMPMANAGER", {{"Project Managers and Superintendents", nullptr, "?CHANGE"}},
       "Changing Job Manager Settings"},
      {"UpdateJCAnalysisLimits", "BROWSEJCANALYSISLIMITS", {{"Job Analysis Reports", nullptr, "?CHANGE"}},
       "Changing an Analysis Report"},
      {"UPDATEJCSUMMARYLIMITS", "BROWSEJCSUMMARYLIMITS", {{"Job Summary Reports", nullptr, "?CHANGE"}},
       "Changing a Summary Report"},
  };
  return drives;
}

class EveryCalledProcedure : public EveryProcedure {};

TEST_P(EveryCalledProcedure, OpensFromItsCallerAndClosesWithoutAMessage) {
  const CallerDrive* drive = nullptr;
  for (const auto& d : callerDrives())
    if (GetParam() == d.callee) drive = &d;
  ASSERT_NE(drive, nullptr);
  // the drive follows the procedure table's way to the callee
  const tallyra::Procedure* callee = tallyra::findProcedure(drive->callee);
  ASSERT_NE(callee, nullptr);
  EXPECT_EQ(callee->reach, Reach::Caller);
  std::vector<std::string> chain;
  for (const tallyra::Procedure* p = callee; p && p->reach == Reach::Caller; p = tallyra::findProcedure(p->from))
    chain.push_back(p->from);
  EXPECT_EQ(chain.back(), drive->entry) << "the callee is not reached from that entry";
  tallyra::MainWindow main(library(), QString::fromStdString(session().companyText()));
  main.show();
  Visitor user(false, drive->presses);
  const tallyra::Started started = main.runProcedure(QString::fromStdString(drive->entry));
  std::string seen;
  for (const auto& t : user.windows) seen += "\n  " + t;
  EXPECT_EQ(started, tallyra::Started::Ran) << "windows:" << seen;
  EXPECT_EQ(user.faults, std::vector<std::string>{}) << "windows:" << seen;
  ASSERT_GE(user.windows.size(), drive->presses.size() + 1) << "the callee's window did not open; windows:" << seen;
  EXPECT_EQ(user.windows[drive->presses.size()].rfind(drive->calleeWindow, 0), 0u) << "windows:" << seen;
  EXPECT_EQ(ui::Window::top(), nullptr) << "a window is left open";
  EXPECT_EQ(tlytest::openTables(), std::vector<std::string>{}) << "windows:" << seen;
  EXPECT_EQ(halted, "") << "the procedure ended the program";
  expectHelpPagesExist();
  tlytest::closeAllTables();
}

std::vector<std::string> calledRows() {
  std::vector<std::string> names;
  for (const auto& d : callerDrives()) names.emplace_back(d.callee);
  return names;
}

std::string rowName(const ::testing::TestParamInfo<std::string>& info) {
  std::string n;
  for (char c : info.param) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(MenuRows, EveryProcedure, ::testing::ValuesIn(menuRows()), rowName);
INSTANTIATE_TEST_SUITE_P(CallerRows, EveryCalledProcedure, ::testing::ValuesIn(calledRows()), rowName);

}  // namespace
