// tallyra: the host program of the job-costing library. It opens a company,
// signs a user on, loads libtlyjc.so, initialises it and offers its
// procedures from menus.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/JobStep.h"
#include "app/Library.h"
#include "app/MainWindow.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "classlib/INICLASS.h"
#include "report/qt/QtRenderers.h"
#include "ui/qt/QtDriver.h"

namespace {

// Turns the command line into one run of the program and an exit status. Options are parsed first,
// so a wrong one ends the run before a display, a company or the library is touched. After that
// each stage relies on the one before it, and a stage that fails undoes what is already open
// before returning its own status. Shutdown goes in reverse: window, library, company. The
// file-level session pointer exists for the library's halt callback, which gets only a text and
// cannot reach main's locals.
const char* kUsage =
    "Usage: tallyra [options]\n"
    "\n"
    "The job-costing library of the Tallyra suite with its menus.\n"
    "\n"
    "Options:\n"
    "  --company PATH     open the company database PATH, or a company on a server\n"
    "                     (postgresql://host/database, service=NAME) (default: the demo company,\n"
    "                     created on first run)\n"
    "  --user ID          sign on as user ID of the company's user file\n"
    "  --no-auto-entry    do not remember or offer earlier entries of fields\n"
    "  --run PROCEDURE    run one exported procedure (BROWSEJCHEADER …) and end\n"
    "  --library PATH     load the job-costing library from PATH\n"
    "  --screenshot FILE  save a picture of the main window as PNG and end\n"
    "  --exit             end as soon as the main window shows\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit status: 0 done, 1 the company or the user could not be opened, 2 a wrong\n"
    "option or an unknown procedure, 3 no display, 4 the job-costing library could\n"
    "not be loaded, 5 the procedure is not available yet or only its callers start it.\n"
    "\n"
    "Without a display, run it under a virtual one: xvfb-run -a tallyra\n";

// Non-null only from just before the library starts until the company is closed; it points at a
// local of main and owns nothing.
tallyra::Session* runningSession = nullptr;

// The library ends the program through here (fatal table errors and the
// standard warnings that stop the program): the company database is closed
// cleanly before the process goes with the text.
void haltProgram(const char* text) {
  // std::exit does not unwind main, so the session.end() there is never reached on this path and
  // the company has to be closed here.
  if (runningSession) runningSession->end();
  std::fprintf(stderr, "tallyra: %s\n", text ? text : "");
  std::fflush(stderr);
  std::exit(0);
}

// An empty variable counts as unset. Any non-empty QT_QPA_PLATFORM passes, which lets offscreen
// run without a display server. The test comes before QApplication because Qt aborts the process
// when it cannot open its platform.
bool hasDisplay() {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (qpa && *qpa) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
  tallyra::Options opt;
  std::string runProc, screenshot, libPath;
  bool exitAtOnce = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own index, so the value is not parsed as an option. With "--user ANN
    // --exit", i goes from 1 to 2 here and the loop resumes at 3. The next word is taken whatever
    // it looks like: "--user --exit" signs on as "--exit".
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tallyra: %s needs a value\n", name);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("tallyra %s\n", TLY_VERSION);
      return 0;
    } else if (a == "--company") {
      opt.company = value("--company");
    } else if (a == "--user") {
      opt.user = value("--user");
    } else if (a == "--no-auto-entry") {
      opt.autoEntry = false;
    } else if (a == "--run") {
      runProc = value("--run");
    } else if (a == "--library") {
      libPath = value("--library");
    } else if (a == "--screenshot") {
      screenshot = value("--screenshot");
    } else if (a == "--exit") {
      exitAtOnce = true;
    } else if (a.rfind("/net", 0) == 0) {
      // the library's own switches (/netall …) stay on the command line for it
    } else {
      std::fprintf(stderr, "tallyra: unknown option %s\n\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (!hasDisplay()) {
    std::fputs(
        "tallyra: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Run it under a virtual display:  xvfb-run -a tallyra\n"
        "or without any display:          QT_QPA_PLATFORM=offscreen tallyra --screenshot main.png\n",
        stderr);
    return 3;
  }

  // Built after the parsing above, so Qt's own switches, such as -style, are refused as unknown
  // options before Qt sees them.
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tallyra");
  ui::QtDriver driver;
  tallyra::installDesktopServices();

  tallyra::Session session;
  std::string why;
  // No end() is needed on failure: start() closes the company itself when the sign-on fails.
  if (!session.start(opt, why)) {
    std::fprintf(stderr, "tallyra: %s\n", why.c_str());
    return 1;
  }

  tallyra::Library lib;
  if (!lib.load(libPath)) {
    std::fprintf(stderr, "tallyra: the job-costing library could not be loaded: %s\n", lib.error().c_str());
    session.end();
    return 4;
  }
  // Set before the library starts, since a halt during its INIT must already find the session to
  // close.
  runningSession = &session;
  classlib::INICLASS settings("Tallyra.ini");
  tallyra::startLibrary(lib, session, settings, &haltProgram);

  int rc = 0;
  const QString companyFile = QString::fromStdString(session.companyText());
  if (!runProc.empty()) {
    switch (tallyra::startProcedure(lib, runProc)) {
      case tallyra::Started::Ran:
      case tallyra::Started::Cancelled:
        break;
      case tallyra::Started::Unknown:
        std::fprintf(stderr, "tallyra: there is no procedure %s\n", runProc.c_str());
        rc = 2;
        break;
      case tallyra::Started::NotBuilt:
        std::fprintf(stderr, "tallyra: the procedure %s is not available yet\n", runProc.c_str());
        rc = 5;
        break;
      case tallyra::Started::NeedsCaller:
        std::fprintf(stderr, "tallyra: %s is started by the windows that use it, not by itself\n", runProc.c_str());
        rc = 5;
        break;
    }
  } else {
    // Scoped to this branch so that the window is destroyed before the library stops.
    tallyra::MainWindow w(lib, companyFile);
    w.show();
    report::qt::preparePreviewWhenIdle();
    if (!screenshot.empty() || exitAtOnce) {
      // A zero timer fires only once exec() runs; a quit() called before that would have no
      // effect.
      QTimer::singleShot(0, &w, [&] {
        QCoreApplication::processEvents();
        if (!screenshot.empty() && !w.grab().save(QString::fromStdString(screenshot), "PNG")) {
          std::fprintf(stderr, "tallyra: the picture could not be saved as %s\n", screenshot.c_str());
          rc = 1;
        }
        QApplication::quit();
      });
    }
    int r = QApplication::exec();
    // A failed picture sets rc to 1 while quit() makes exec() return 0, so the earlier failure is
    // kept.
    if (!rc) rc = r;
  }
  tallyra::stopLibrary(lib);
  session.end();
  runningSession = nullptr;
  return rc;
}
