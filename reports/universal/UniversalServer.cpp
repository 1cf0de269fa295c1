// "PrintUniversalReportServer": runs the universal format named by
// UniversalReportLimitID, one report per tick of its window's timer, so a
// run over many jobs can be watched and stopped between two reports. The
// window has the furniture of every library window: its place kept under
// the procedure's name, the user's font, F7, the calculator key and F1.
#include "data/Globals.h"
#include "frame/LibraryFrame.h"
#include "reports/universal/UniversalRun.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace tlyjc::universal {
namespace {

constexpr int kSpellProcedure = 97;

class RunnerWindow : public AuxWindow {
 public:
  explicit RunnerWindow(UniversalRun& run)
      : AuxWindow("reports/universal/tlyjcuni::P677$WINDOW", "PrintUniversalReportServer"), run_(run) {
    Frame.spellProcedure = kSpellProcedure;
    Frame.helpTopic = "html/JC_Universal_Report.htm";
  }

  int Init() override {
    const int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    job_ = feq("?LOC:JOBTEXT");
    report_ = feq("?LOC:REPORTTEXT");
    show();
    Open();
    more_ = run_.found();
    return rv;
  }

  int TakeWindowEvent() override {
    switch (window->event()) {
      case ui::Event::Timer:
        // A tick that came while the last report ran waits behind what the
        // user did meanwhile: a Cancel pressed then stops the next report.
        if (window->pending() > 0) return classlib::Level::Benign;
        if (more_) more_ = run_.step();
        show();
        if (!more_) {
          Response = classlib::RequestCompleted;
          window->post(ui::Event::CloseWindow);
        }
        return classlib::Level::Benign;
      case ui::Event::CloseWindow:
      case ui::Event::CloseDown:
        stop();
        break;
      default:
        break;
    }
    return AuxWindow::TakeWindowEvent();
  }

  int TakeAccepted() override {
    if (window->field() == CancelControl) {
      stop();
      window->post(ui::Event::CloseWindow);
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }

 private:
  void show() {
    window->setText(job_, run_.jobText());
    window->setText(report_, run_.reportText());
  }
  // Closing the window while reports are left stops the run before the next.
  void stop() {
    if (!more_) return;
    run_.cancel();
    more_ = false;
  }

  UniversalRun& run_;
  int job_ = 0, report_ = 0;
  bool more_ = false;
};

void RunUniversalReport() {
  const std::string previous = LibraryErrors.GetProcedureName();
  LibraryErrors.SetProcedureName("PrintUniversalReportServer");
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = 0;
  UniversalRun run(UniversalReportLimitID.load());
  {
    RunnerWindow w(run);
    w.Run();
  }
  LibraryErrors.SetProcedureName("PrintUniversalReportServer");  // the window withdrew it
  run.finish();
  GLOBALRESPONSE = run.cancelled() ? RequestCancelled : RequestCompleted;
  LibraryErrors.SetProcedureName(previous);
}

}  // namespace
}  // namespace tlyjc::universal

extern "C" void PRINTUNIVERSALREPORTSERVER() { tlyjc::universal::RunUniversalReport(); }
