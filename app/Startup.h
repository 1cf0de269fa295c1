#pragma once
// How the program starts the job-costing library, in one place so that a
// test starts procedures from exactly the state the menus do: the desktop
// services the windows and reports use, then the library started with the
// session's error object and the program's settings.
namespace classlib {
class INICLASS;
}

namespace tallyra {

class Library;
class Session;

// Once per process, after the QApplication: the error sink, the Qt report
// renderers and designer, the preview's settings file and the export source.
void installDesktopServices();

// Hands the library the program's end (`halt`), starts it and passes it the
// session's switches.
void startLibrary(const Library& lib, const Session& session, classlib::INICLASS& settings, void (*halt)(const char*));

// Stops the library before the company closes.
void stopLibrary(const Library& lib);

}  // namespace tallyra
