#include "frame/CallByName.h"

#include <dlfcn.h>

#include <atomic>
#include <exception>
#include <new>
#include <map>
#include <mutex>

#include "data/Globals.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "frame/LibraryFrame.h"
#include "frame/MessageBox.h"
#include "frame/StandardWarnings.h"
#include "ui/Dialogs.h"

namespace tlyjc {

namespace {

std::mutex registryMutex;
std::map<std::string, ProcedureEntry, std::less<>> registry;

// This library's own handle, so that its exports are found whether the host
// loaded it with dlopen (local symbols) or the program is linked against it.
void* ownHandle() {
  static void* handle = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindProcedure), &info) == 0 || info.dli_fname == nullptr) return (void*)nullptr;
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  }();
  return handle;
}

}  // namespace

void RegisterProcedure(std::string_view name, ProcedureEntry entry) {
  std::lock_guard lock(registryMutex);
  if (entry)
    registry[std::string(name)] = entry;
  else if (auto it = registry.find(name); it != registry.end())
    registry.erase(it);
}

ProcedureEntry FindProcedure(std::string_view name) {
  {
    std::lock_guard lock(registryMutex);
    if (auto it = registry.find(name); it != registry.end()) return it->second;
  }
  std::string symbol(name);
  for (char& c : symbol)
    if (c == ':') c = '_';
  void* handle = ownHandle();
  void* found = handle ? dlsym(handle, symbol.c_str()) : nullptr;
  if (!found) found = dlsym(RTLD_DEFAULT, symbol.c_str());
  return reinterpret_cast<ProcedureEntry>(found);
}

bool ProcedureAvailable(std::string_view name) { return FindProcedure(name) != nullptr; }

namespace {

std::atomic<const char* (*)(const char*)> hostNamer{nullptr};

// The host's words for a procedure: users do not know the exported names.
std::string ProcedureWords(std::string_view name) {
  if (auto* namer = hostNamer.load())
    if (const char* words = namer(std::string(name).c_str()); words && *words) return "\"" + std::string(words) + "\"";
  return "The procedure " + std::string(name);
}

// Every entry into a procedure (a call by name, the host's TLYJC_RUN) runs
// it here: an exception it lets out stops it, not the program, and a read
// that failed and that nothing in it took over ended its work (its writes
// after were refused): the user is told which table once, what is still
// open of its transaction is undone, and it answers cancelled.
bool RunProcedure(std::string_view name, ProcedureEntry entry) {
  std::string why;
  const db::WorkUnit unit;
  try {
    entry();
    const std::optional<db::ReadFailure> failed = unit.untaken();
    if (!failed) return true;
    const std::optional<db::ReadFailure> untold = unit.untold();
    unit.takeOver();
    if (db::inTransaction()) db::ROLLBACK();
    GLOBALRESPONSE = RequestCancelled;
    if (untold) ShowMessage(ReadFailureWarning(*untold));
    rt::restoreError(failed->error);
    return false;
  } catch (const std::bad_alloc&) {
    why = "there was not enough memory";
  } catch (const std::exception& e) {
    why = *e.what() ? e.what() : "an unexpected error";
  } catch (...) {
    why = "an unexpected error";
  }
  unit.takeOver();  // the stop is what is told
  GLOBALRESPONSE = RequestCancelled;
  try {
    MessageRequest m;
    m.text = ProcedureWords(name) + " stopped: " + why + ".|What it had not finished was not done.";
    m.title = "Procedure Stopped";
    m.icon = MessageIcon::Exclamation;
    ShowMessage(m);
  } catch (...) {
    // telling it failed too: the answer still says it stopped
  }
  return false;
}

}  // namespace

std::string NotAvailableText(std::string_view name) { return ProcedureWords(name) + " is not available yet."; }

int CallProcedure(std::string_view name) {
  if (ProcedureEntry entry = FindProcedure(name)) {
    RunProcedure(name, entry);
    return GLOBALRESPONSE;
  }
  ui::MESSAGE(NotAvailableText(name), "Not Available", ui::Icon::Information);
  GLOBALRESPONSE = RequestCancelled;
  return GLOBALRESPONSE;
}

}  // namespace tlyjc

extern "C" void TLYJC_SETNAMER(const char* (*namer)(const char* name)) { tlyjc::hostNamer = namer; }

// The host starts every procedure through here: 0 when it ran to its end, 1
// when it stopped on an exception or a failed read (told to the user), -1
// when the library has no procedure of that name.
extern "C" int TLYJC_RUN(const char* name);
extern "C" int TLYJC_RUN(const char* name) {
  const tlyjc::ProcedureEntry entry = name ? tlyjc::FindProcedure(name) : nullptr;
  if (!entry) return -1;
  return tlyjc::RunProcedure(name, entry) ? 0 : 1;
}
