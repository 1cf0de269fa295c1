#include "rt/OnDemandLibrary.h"

#include <dlfcn.h>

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

void* OnDemandFunctions::function(void* handle, const char* name) {
  void* f = handle ? ::dlsym(handle, name) : nullptr;
  if (!f && failure.empty()) failure = std::string(what) + " lacks " + name;
  return f;
}

}  // namespace rt
