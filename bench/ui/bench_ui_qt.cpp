// Opening the largest window, the job form (UPDATEJCHEADER changing a job of
// the demo company), in the Qt driver (offscreen) against the headless
// driver: from the call until the form is up and closed again with Cancel.
// The ratio is Qt / headless in one run, in the process's CPU time: Qt
// paints tall areas on threads of its own pool, which the calling thread's
// time would leave out.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <string>

#include "bench/RawStatement.h"
#include "bench/ScratchFolder.h"
#include "data/CompanyGlobals.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

// The demo company signed on as its user, the first job in the job buffer
// as the job list leaves it; false when the company cannot be made.
bool setUp() {
  static const bool ready = [] {
    static int argc = 1;
    static char name[] = "bench_ui_qt";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    const auto& dir = tlybench::ScratchFolder("ui_qt");
    const std::string path = (dir / "demo.tly").string();
    std::string msg;
    if (!data::generateDemoCompany(path, data::demoOptions(data::DemoSize::Small), &msg) || !db::Company::open(path) ||
        !data::loadCompanyGlobals(data::kDemoUser))
      return false;
    // Settings the form keeps (list layouts) go to the scratch folder.
    INIPATH = dir.string();
    rt::setFolder(rt::Folder::kCurrent, dir.string());
    sqlite3_stmt* st = tlybench::rawPrepare(
        "SELECT JobID FROM JCHEADER WHERE NOT (JobID = '') ORDER BY JobID COLLATE NOCASE LIMIT 1");
    if (!st || sqlite3_step(st) != SQLITE_ROW) return false;
    const std::string job(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    db::SHARE(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    db::GET(JCHEADER, JCH_KEYJOBID);
    return rt::ERRORCODE() == 0;
  }();
  return ready;
}

// The form changing the job; the driver closes it as soon as it is up.
void openJobForm() {
  GLOBALREQUEST = ChangeRecord;
  UPDATEJCHEADER();
}

void BM_OpenJobFormHeadless(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("the demo company could not be made");
    return;
  }
  for (auto _ : state) {
    ui::Script s;
    s.window("P106$QUICKWINDOW").press("?CANCEL");
    ui::HeadlessDriver d(s);
    openJobForm();
    if (!d.ok()) state.SkipWithError(d.report().c_str());
  }
}
BENCHMARK(BM_OpenJobFormHeadless)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_OpenJobFormQt(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("the demo company could not be made");
    return;
  }
  ui::QtDriver d;
  // Cancel is clicked at the first turn of the form's event loop once it shows.
  QTimer closer;
  closer.setInterval(0);
  int controls = 0;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    ui::Window* w = ui::Window::top();
    QWidget* top = w ? ui::QtDriver::widget(*w) : nullptr;
    if (!top || !top->isVisible() || w->definition().label != "P106$QUICKWINDOW") return;
    controls = w->lastFeq();
    if (auto* cancel = qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(*w, w->feq("?CANCEL")))) cancel->click();
  });
  closer.start();
  for (auto _ : state) {
    openJobForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the widgets go too
  }
  closer.stop();
  state.counters["controls"] = controls;
}
BENCHMARK(BM_OpenJobFormQt)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
