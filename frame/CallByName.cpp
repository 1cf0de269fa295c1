#include "frame/CallByName.h"

#include <dlfcn.h>

#include <atomic>
#include <map>
#include <mutex>

#include "data/Globals.h"
#include "frame/LibraryFrame.h"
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

}  // namespace

std::string NotAvailableText(std::string_view name) {
  // the host's words for it: users do not know the exported names
  if (auto* namer = hostNamer.load())
    if (const char* words = namer(std::string(name).c_str()); words && *words)
      return "\"" + std::string(words) + "\" is not available yet.";
  return "The procedure " + std::string(name) + " is not available yet.";
}

int CallProcedure(std::string_view name) {
  if (ProcedureEntry entry = FindProcedure(name)) {
    entry();
    return GLOBALRESPONSE;
  }
  ui::MESSAGE(NotAvailableText(name), "Not Available", ui::Icon::Information);
  GLOBALRESPONSE = RequestCancelled;
  return GLOBALRESPONSE;
}

}  // namespace tlyjc

extern "C" void TLYJC_SETNAMER(const char* (*namer)(const char* name)) { tlyjc::hostNamer = namer; }
