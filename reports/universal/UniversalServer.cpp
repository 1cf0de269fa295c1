// "PrintUniversalReportServer": runs the universal format named by
// UniversalReportLimitID, one report per tick of its window's timer, so a
// run over many jobs can be watched and stopped between two reports.
#include "data/Globals.h"
#include "frame/LibraryFrame.h"
#include "reports/universal/UniversalRun.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace tlyjc::universal {
namespace {

void RunUniversalReport() {
  const std::string previous = LibraryErrors.GetProcedureName();
  LibraryErrors.SetProcedureName("PrintUniversalReportServer");
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = 0;
  UniversalRun run(UniversalReportLimitID.load());
  ui::Window w("reports/universal/tlyjcuni::P677$WINDOW");
  const int job = w.feq("?LOC:JOBTEXT"), report = w.feq("?LOC:REPORTTEXT"), cancel = w.feq("?CANCEL");
  auto show = [&] {
    w.setText(job, run.jobText());
    w.setText(report, run.reportText());
  };
  show();
  w.open();
  bool more = run.found();
  while (w.accept()) {
    if (w.event() == ui::Event::Timer) {
      if (more) more = run.step();
      show();
      if (!more) w.close();
    } else if (w.event() == ui::Event::Accepted && w.field() == cancel) {
      run.cancel();
      more = false;
      w.close();
    } else if (w.event() == ui::Event::CloseWindow && more) {
      run.cancel();
      more = false;
    }
  }
  run.finish();
  GLOBALRESPONSE = run.cancelled() ? RequestCancelled : RequestCompleted;
  LibraryErrors.SetProcedureName(previous);
}

}  // namespace
}  // namespace tlyjc::universal

extern "C" void PRINTUNIVERSALREPORTSERVER() { tlyjc::universal::RunUniversalReport(); }
