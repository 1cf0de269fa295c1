#include "app/Startup.h"

#include <QStandardPaths>

#include "app/Library.h"
#include "app/Procedures.h"
#include "app/Session.h"
#include "classlib/ErrorSink.h"
#include "classlib/INICLASS.h"
#include "classlib/ReportExportSource.h"
#include "kits/WorkbookExport.h"
#include "report/qt/QtRenderers.h"
#include "report/qt/QtTemplateDesigner.h"

namespace tallyra {

void installDesktopServices() {
  classlib::InstallErrorSink();
  // Preview, printing and PDF need the Qt renderers; the export choice reads
  // the shared export queue.
  report::qt::installQtRenderers();
  // The report designer kit's EDITPAGE opens the designer window.
  report::qt::installQtDesigner();
  // The preview keeps its size, zoom and thumbnails for the desktop user.
  report::qt::setPreviewSettingsFile(
      (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tallyra/preview.ini").toStdString());
  classlib::InstallReportExportSource();
  kits::InstallWorkbookExport();
}

void startLibrary(const Library& lib, const Session& session, classlib::INICLASS& settings, void (*halt)(const char*)) {
  if (auto* setHalt = reinterpret_cast<void (*)(void (*)(const char*))>(lib.find("TLYJC_SETHALT")))
    setHalt(halt);
  if (auto* setNamer = reinterpret_cast<void (*)(const char* (*)(const char*))>(lib.find("TLYJC_SETNAMER")))
    setNamer(usersWordsForLibrary);
  reinterpret_cast<void (*)(void*, void*)>(lib.find("TLYJC_INIT"))(session.errorObject(), &settings);
  session.libraryStarted(lib);
}

void stopLibrary(const Library& lib) { reinterpret_cast<void (*)()>(lib.find("TLYJC_KILL"))(); }

}  // namespace tallyra
