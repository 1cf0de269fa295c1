#include "frame/LibraryFrame.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "classlib/Shared.h"
#include "db/FileDecl.h"
#include "db/FileManager.h"
#include "db/ReadFailure.h"
#include "frame/BrowseListHelpers.h"
#include "frame/Halt.h"
#include "ui/OpenFile.h"
#include "frame/StandardWarnings.h"
#include "kits/JSPELL.h"
#include "rt/FString.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "siblings/AddressTools.h"
#include "siblings/MiscProcedures.h"
#include "siblings/SiblingEntries.h"

namespace tlyjc {

// In the order of construction at load: the auto-entry kit's owner, the
// fuzzy matcher, the error object, the settings object.
kits::EASYAUTOENTRYCLASS LibraryAutoEntry;
std::string AutoEntryFolder;
std::string AutoEntryStore;
classlib::FUZZYCLASS LibraryFuzzyMatcher;
db::ERRORCLASS LibraryErrors;
thread_local db::ERRORSTATUSCLASS LibraryErrorStatus;
classlib::INICLASS LibrarySettings;
db::ERRORCLASS* CurrentErrors = nullptr;
classlib::INICLASS* CurrentSettings = nullptr;
rt::FString<5> SpellLanguage;
rt::FString<255> SpellIniFile;
rt::SharedQueue<PickRow> SalesmanPickQueue;
rt::SharedQueue<PickRow> ForemanPickQueue;
rt::SharedQueue<PickRow> EstimatorPickQueue;

namespace {

// Plain bytes, as the entries are called on the host's main thread only.
bool initialisedMark = false;
bool shutDownMark = false;

std::mutex& traceMutex() {
  static std::mutex m;
  return m;
}
TraceSink& traceSink() {
  static TraceSink s;
  return s;
}
std::vector<std::string>*& argsOverride() {
  static std::vector<std::string>* a = nullptr;
  return a;
}

void NetDebugTrace(std::string_view line) {
  TraceSink sink;
  {
    std::lock_guard lock(traceMutex());
    sink = traceSink();
  }
  if (sink) {
    sink(line);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

constexpr const char* kTemplateVersion = "[Nettalk Template] NetTalk Template version 12.50";
constexpr const char* kTemplateUsing = "[Nettalk Template] NetTalk Template using C++ 10000";

struct Sibling {
  const char* name;
  void (*init)(db::ERRORCLASS*, classlib::INICLASS*);
  void (*kill)();
};

// The fixed order in which the siblings start and stop.
std::vector<Sibling> siblingLibraries() {
  return {{"tlymisc", TLYMISC_INIT, TLYMISC_KILL}, {"tlydata", TLYDATA_INIT, TLYDATA_KILL},
          {"tlyap", TLYAP_INIT, TLYAP_KILL},       {"tlym2", TLYM2_INIT, TLYM2_KILL},
          {"tlyar", TLYAR_INIT, TLYAR_KILL},       {"tlygl", TLYGL_INIT, TLYGL_KILL},
          {"tlyin", TLYIN_INIT, TLYIN_KILL},       {"tlypr", TLYPR_INIT, TLYPR_KILL},
          {"tlyeq", TLYEQ_INIT, TLYEQ_KILL}};
}

}  // namespace

std::vector<std::string> CommandLineArguments() {
  if (argsOverride()) return *argsOverride();
  std::vector<std::string> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

void SetCommandLineArguments(std::vector<std::string> args) {
  delete argsOverride();
  argsOverride() = new std::vector<std::string>(std::move(args));
}

bool NetTraceWanted() {
  bool any = false;
  for (const std::string& a : CommandLineArguments()) {
    const std::string s = rt::LOWER(a);
    if (s == "/netnolog") return false;
    if (s == "/nettalklog" || s == "/nettalklogerrors" || s == "/neterrors" || s == "/netall") any = true;
  }
  return any;
}

TraceSink SetNetTraceSink(TraceSink sink) {
  std::lock_guard lock(traceMutex());
  TraceSink old = std::move(traceSink());
  traceSink() = std::move(sink);
  return old;
}

bool LibraryInitialised() { return initialisedMark; }
bool LibraryShutDown() { return shutDownMark; }

void ResetLibraryOnceFlags() {
  initialisedMark = false;
  shutDownMark = false;
}

namespace {
db::ERRORSTATUSCLASS* threadErrorStatus() { return &LibraryErrorStatus; }
}  // namespace

void LibraryGlobalsInit() {
  // Each thread reports into its own status record.
  LibraryErrors.Init(&threadErrorStatus);
  LibrarySettings.Init(".\\tlyjc.INI");
  CurrentSettings = &LibrarySettings;
  if (!CurrentErrors) CurrentErrors = &LibraryErrors;
  LibraryFuzzyMatcher.Init();
  LibraryFuzzyMatcher.SetOption(classlib::FUZZYCLASS::kIgnoreCase, 1);
  LibraryFuzzyMatcher.SetOption(classlib::FUZZYCLASS::kWholeWords, 0);
  const std::string current = rt::currentDirectory();
  kits::JSPELL_SETEXEPATH(current);
  SpellIniFile = kits::JSPELL_GETINIFILENAME("sol.ini");
  SpellLanguage = "en_US";
  if (NetTraceWanted()) {
    NetDebugTrace(kTemplateVersion);
    NetDebugTrace(kTemplateUsing);
    NetDebugTrace("[Nettalk Template] NetTalk Object version 12.50");
    NetDebugTrace("[Nettalk Template] tly_classlib");
  }
  std::string folder(rt::trimView(current));
  if (folder.empty() || folder.back() != '/') folder += '/';
  AutoEntryFolder = folder;
  AutoEntryStore = AutoEntryFolder + "EasyAutoEntry.tps";
  LibraryAutoEntry.INITGLOBALS(AutoEntryStore, "");
  // Lists of the lower layers' windows (the sibling lookups) get the
  // library's list helpers, and their warnings the library's texts.
  InstallBrowseListHelpers();
  // Training videos open with the frame's file opener.
  ::siblings::SetVideoOpener([](const std::string& path) { ui::OpenFileWithAssociatedProgram(0, path); });
  ::siblings::SetUrlOpener([](const std::string& url) { ui::OpenFileWithAssociatedProgram(0, url); });
  classlib::SetWarningHook([](int number, std::string_view t1, std::string_view t2) {
    return DescribeStandardWarning(number, t1, t2) ? ShowStandardWarning(number, t1, t2) : -1;
  });
  // A save refused because a read of its procedure failed tells that read.
  db::setReadFailureTeller([](const db::ReadFailure& f) { ShowMessage(ReadFailureWarning(f)); });
}

void LibraryGlobalsKill() {
  if (NetTraceWanted()) {
    NetDebugTrace(kTemplateVersion);
    NetDebugTrace(kTemplateUsing);
    NetDebugTrace("[Nettalk Template] Closing Down NetTalk (Object) version 12.50");
  }
  LibraryAutoEntry.CLOSEWINDOW();
  LibraryFuzzyMatcher.Kill();
  InstallBrowseListHelpers(false);
  ::siblings::SetVideoOpener(nullptr);
  ::siblings::SetUrlOpener(nullptr);
  classlib::SetWarningHook({});
  CurrentSettings = nullptr;
  CurrentErrors = nullptr;
  // The calculation's queues and the page folder free themselves when their
  // own objects go (they may already be gone when this runs at unload).
  SalesmanPickQueue.free();
  ForemanPickQueue.free();
  EstimatorPickQueue.free();
}

namespace {

// Load and unload of the shared library: constructed after every object
// above (same file, declared later), destroyed before them.
struct LibraryLifetime {
  LibraryLifetime() { LibraryGlobalsInit(); }
  ~LibraryLifetime() { LibraryGlobalsKill(); }
};
LibraryLifetime lifetime;

}  // namespace

}  // namespace tlyjc

using namespace tlyjc;

extern "C" void TLYJC_INIT(db::ERRORCLASS* errors, classlib::INICLASS* settings) {
  if (initialisedMark) return;
  initialisedMark = true;
  if (errors) CurrentErrors = errors;
  if (settings) CurrentSettings = settings;
  // Every table's file manager of this thread reports through the error
  // object in use.
  for (const db::FileDecl* d : db::allFiles())
    if (d->access) d->access().SETERRORS(CurrentErrors);
  for (const Sibling& s : siblingLibraries())
    s.init(errors, settings);
}

extern "C" void TLYJC_KILL() {
  if (shutDownMark) return;
  shutDownMark = true;
  for (const Sibling& s : siblingLibraries())
    s.kill();
}

extern "C" void TLYJC_SETHALT(void (*handler)(const char* text)) {
  if (!handler) {
    SetHaltHandler({});
    return;
  }
  SetHaltHandler([handler](std::string_view text) { handler(std::string(text).c_str()); });
}
