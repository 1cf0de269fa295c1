/*
 * Loads a library with dlopen and looks up its functions, keeping the reason in `failure` when a
 * step fails. open must run before function, which takes its handle and the `what` it set.
 */
#include "rt/OnDemandLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

namespace rt {

void* OnDemandFunctions::open(const char* soname, const char* name) {
  what = name;
  void* h = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = ::dlerror();
    failure = std::string(what) + " cannot be loaded (" + (e ? e : soname) + ")";
  }
  return h;
}

void* OnDemandFunctions::openBeside(const void* address, const char* soname, const char* name) {
  Dl_info info{};
  if (::dladdr(address, &info) && info.dli_fname) {
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + soname;
    // A file that is there but will not load is reported, not searched for elsewhere.
    if (::access(path.c_str(), F_OK) == 0) return open(path.c_str(), name);
  }
  return open(soname, name);
}

void* OnDemandFunctions::function(void* handle, const char* name) {
  void* f = handle ? ::dlsym(handle, name) : nullptr;
  // The first reason is kept.
  if (!f && failure.empty()) failure = std::string(what) + " lacks " + name;
  return f;
}

}  // namespace rt
