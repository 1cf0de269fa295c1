#include "app/Library.h"

#include <dlfcn.h>

#include <filesystem>

#include "rt/Paths.h"

namespace tallyra {

bool Library::load(const std::string& path) {
  path_ = path;
  if (path_.empty()) {
    const std::string folder = rt::programFolder();
    for (const char* rel : {"/../lib/libtlyjc.so", "/libtlyjc.so", "/../lib/tallyra/libtlyjc.so"}) {
      std::string p = (folder.empty() ? std::string(".") : folder) + rel;
      if (std::filesystem::exists(p)) {
        path_ = std::filesystem::weakly_canonical(p).string();
        break;
      }
    }
    if (path_.empty()) path_ = "libtlyjc.so";
  }
  handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle_) {
    const char* e = ::dlerror();
    error_ = e ? e : "cannot load the library";
    return false;
  }
  // A library without the start and stop entries is not the job-costing
  // library, whatever its name.
  for (const char* entry : {"TLYJC_INIT", "TLYJC_KILL"}) {
    if (!find(entry)) {
      error_ = path_ + " has no entry " + entry;
      unload();
      return false;
    }
  }
  return true;
}

void Library::unload() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
}

void* Library::find(const char* symbol) const { return handle_ ? ::dlsym(handle_, symbol) : nullptr; }

bool Library::run(const char* symbol) const {
  auto* fn = reinterpret_cast<void (*)()>(find(symbol));
  if (!fn) return false;
  fn();
  return true;
}

}  // namespace tallyra
