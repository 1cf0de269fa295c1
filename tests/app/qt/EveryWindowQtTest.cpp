// Every window the menus reach on the demo company, opened in real widgets
// (offscreen) and looked over on every page: texts whole, nothing over
// anything else, nothing outside its window, the window on the screen.
// The menu entries come from the procedure table; windows opened from
// another window are reached through the rows of `kOpens` (a new window
// joins by adding its row). Faults a window has by design are in `kAllowed`
// with the reason.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractItemView>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "DemoProgramQt.h"
#include "app/JobStep.h"
#include "app/Procedures.h"
#include "support/QtTestSupport.h"
#include "support/WindowChecksQt.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

// In the window of that title (or label), act on the control: a button is
// pressed, a list has its first row chosen. Rows of one window are played in
// order, each once, every time the window opens; then the window is closed.
struct Opens {
  const char* window;
  const char* control;
};

const std::vector<Opens> kOpens = {
    {"Select a Job", "?BROWSE:1"},
    {"Select a Job", "?SELECT:2"},
    {"Job Setup", "?BROWSE:1"},
    {"Job Setup", "?CHANGE"},
    {"Cost Codes", "?BROWSE:1"},
    {"Cost Codes", "?CHANGE:3"},
    {"Job Analysis Reports", "?BROWSE:1"},
    {"Job Analysis Reports", "?CHANGE"},
    {"Job Summary Reports", "?BROWSE:1"},
    {"Job Summary Reports", "?CHANGE"},
    {"Critical Path Scheduling Job Selection", "?BROWSE:1"},
    {"Critical Path Scheduling Job Selection", "?CHANGE"},
    {"P81$UPDATECRITICALPATH", "?PRINT"},
    {"P85$BROWSECPSLIMITS", "?INSERT"},
    // every report family's limits form, a new format
    {"Job Cost Detail Listing", "?INSERT"},
    {"Financial Status / Bonding Report", "?INSERT"},
    {"Unit Price Report", "?INSERT"},
    {"Field Report Worksheet Printing", "?INSERT"},
    {"Job Listing", "?INSERT"},
    {"Job Totals by Classification", "?INSERT"},
    {"Code Dictionary Listing", "?INSERT"},
    {"Change Order Listing", "?INSERT"},
    {"Universal Job Reports", "?INSERT"},
    {"Equipment Usage by Job", "?INSERT"},
};

const std::vector<windowcheck::Allowed> kAllowed = {
    {"DUPLICATECODES$WINDOW", "?LOC:KIND", "over ?SOURCEGROUP",
     "the source group's entry sits beside its radio inside the option's frame"},
};

using EveryWindowQt = DemoProgramQt;

// Labels repeat across resource files (several families' forms are
// P1$QUICKWINDOW): the picture is named by the file and the label.
std::string shotName(ui::Window& w) {
  const std::string& file = w.definition().file;
  return "every_" + file.substr(file.find_last_of('/') + 1) + "_" + w.definition().label + ".png";
}

// Looks over each window as it comes up, plays its rows of `kOpens`, then
// closes it; message boxes, file dialogs and pop-up menus are dismissed.
class Visitor {
 public:
  Visitor() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
  }
  std::vector<windowcheck::Fault> faults;
  std::vector<std::string> windows;  // titles, in the order seen

 private:
  struct State {
    std::size_t next = 0;
    int closes = 0;
  };
  void tick() {
    for (QWidget* t : QApplication::topLevelWidgets()) {
      if (!t->isVisible()) continue;
      if (auto* b = qobject_cast<QMessageBox*>(t)) {
        if (b->escapeButton()) b->escapeButton()->click();
        else if (!b->buttons().isEmpty()) b->buttons().back()->click();
        else b->reject();
        return;
      }
      if (auto* f = qobject_cast<QFileDialog*>(t)) {
        f->reject();
        return;
      }
      if (auto* m = qobject_cast<QMenu*>(t)) {
        m->close();
        return;
      }
    }
    ui::Window* w = ui::Window::top();
    QWidget* top = w ? ui::QtDriver::widget(*w) : nullptr;
    if (!top || !top->isVisible()) return;
    auto [it, fresh] = states_.try_emplace(top);
    State& s = it->second;
    if (fresh) {
      windows.push_back(w->title);
      for (auto& f : windowcheck::windowFaults(*w)) faults.push_back(std::move(f));
      ui::QtDriver::screenshot(*w, qttest::shotPath(shotName(*w)));
      return;
    }
    while (s.next < kOpens.size()) {
      const Opens& o = kOpens[s.next++];
      if (w->title != o.window && w->definition().label != o.window) continue;
      act(*w, o.control);
      return;
    }
    if (++s.closes > 40) {
      w->destroy();
      return;
    }
    if (s.closes % 10 == 1) w->close();
  }
  static void act(ui::Window& w, const char* label) {
    QWidget* wd = ui::QtDriver::controlWidget(w, w.feq(label));
    if (auto* b = qobject_cast<QAbstractButton*>(wd); b && b->isEnabled() && b->isVisible()) {
      QTest::mouseClick(b, Qt::LeftButton);
    } else if (auto* v = qobject_cast<QAbstractItemView*>(wd); v && v->model() && v->model()->rowCount() > 0) {
      QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
    }
  }
  std::map<QWidget*, State> states_;
  QTimer timer_;
};

bool isEntry(const tallyra::Procedure& p) {
  return p.reach == tallyra::Reach::Entry || p.reach == tallyra::Reach::JobFirst;
}

}  // namespace

TEST_F(EveryWindowQt, EveryWindowShowsWholeInsideItsWindowAndOverNothing) {
  Visitor visitor;
  int started = 0;
  for (const auto& p : tallyra::procedures()) {
    if (!isEntry(p) || !lib_.find(tallyra::symbolOf(p.name).c_str())) continue;
    SCOPED_TRACE(p.name);
    tallyra::startProcedure(lib_, p.name);
    ++started;
  }
  EXPECT_GT(started, 20);
  std::string seen;
  for (const auto& t : visitor.windows) seen += "  " + t + "\n";
  std::cout << visitor.windows.size() << " windows:\n" << seen;
  for (const auto& f : visitor.faults)
    if (!windowcheck::allowed(f, kAllowed)) ADD_FAILURE() << f.text();
}
