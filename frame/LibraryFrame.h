#pragma once
// The library's frame: the objects every window, report and helper of the
// library shares, made when the library is loaded and freed when it is
// unloaded, and the once-only entries TLYJC_INIT and TLYJC_KILL with which
// the host program starts and stops it (and the sibling libraries).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/INICLASS.h"
#include "db/ErrorClass.h"
#include "db/ErrorStatus.h"
#include "classlib/FUZZYCLASS.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "rt/FString.h"
#include "rt/Queue.h"

namespace tlyjc {

// The library's own error and settings objects, and the ones in use (the
// host's when it handed them to TLYJC_INIT).
extern db::ERRORCLASS LibraryErrors;
extern thread_local db::ERRORSTATUSCLASS LibraryErrorStatus;
extern classlib::INICLASS LibrarySettings;
extern classlib::FUZZYCLASS LibraryFuzzyMatcher;
extern db::ERRORCLASS* CurrentErrors;
extern classlib::INICLASS* CurrentSettings;

extern rt::FString<5> SpellLanguage;
extern rt::FString<255> SpellIniFile;
// The owner of the auto-entry kit's shared store, the store's folder (ends
// with a separator) and the store file.
extern kits::EASYAUTOENTRYCLASS LibraryAutoEntry;
extern std::string AutoEntryFolder;
extern std::string AutoEntryStore;

// The choices of the salesman, foreman and estimator filters of the
// report-limit forms ("All" first); filled by those forms.
struct PickRow {
  rt::FString<30> Choice;
};
extern rt::SharedQueue<PickRow> SalesmanPickQueue;
extern rt::SharedQueue<PickRow> ForemanPickQueue;
extern rt::SharedQueue<PickRow> EstimatorPickQueue;

// Load and unload (run by the library's own start-up and shut-down).
void LibraryGlobalsInit();
void LibraryGlobalsKill();

// The once-flags of the two entries.
bool LibraryInitialised();
bool LibraryShutDown();

// The network debug trace: lines go to the sink (standard error unless one
// is installed); the command line decides whether there are any.
using TraceSink = std::function<void(std::string_view line)>;
TraceSink SetNetTraceSink(TraceSink sink);
// The process's command line arguments (tests may replace them).
std::vector<std::string> CommandLineArguments();
void SetCommandLineArguments(std::vector<std::string> args);
// True when the command line asks for the trace: one of /nettalklog,
// /nettalklogerrors, /neterrors, /netall, and not /netnolog.
bool NetTraceWanted();

// For tests: forget the once-flags, as a fresh load would.
void ResetLibraryOnceFlags();

}  // namespace tlyjc

// The entries the host program calls by name.
extern "C" {
void TLYJC_INIT(db::ERRORCLASS* errors, classlib::INICLASS* settings);
void TLYJC_KILL();
// The host program's way to end the program cleanly (see frame/Halt.h).
void TLYJC_SETHALT(void (*handler)(const char* text));
// The host program's names of procedures, in its users' words ("Code
// Dictionary Listing"), for messages that name one; null or "" for a name it
// does not know. Null names none.
void TLYJC_SETNAMER(const char* (*namer)(const char* name));
}
