#pragma once
// A system library opened the first time a function of it is needed rather
// than when the program starts: a program that never reaches it (a spell
// check, a workbook, a server company) pays neither for it nor for the
// libraries it brings in.
//
// A user lists the functions it calls in an X-macro and declares its table
// and the function that fills it once:
//
//   #define MY_FUNCTIONS(X) X(lib_open) X(lib_close)
//   TLY_ON_DEMAND_LIBRARY(MyLibrary, my, MY_FUNCTIONS, open("libmy.so.1", "the my library"))
//   ... my().usable() ? my().lib_open(...) : say(my().failure)
//
// Every function is then set, or `failure` says why none may be used.
#include <string>

namespace rt {

struct OnDemandFunctions {
  std::string failure;  // why the library cannot be used; empty when it can
  const char* what = "";

  // Opens the library (left open until the program ends); null, with
  // `failure` set, when it cannot be.
  void* open(const char* soname, const char* what);
  // The same for a library of the project's own, kept beside the library (or
  // program) that holds `address` (any of its functions or data): opened
  // from that folder, else found as the loader finds libraries.
  void* openBeside(const void* address, const char* soname, const char* what);
  // The function `name` of the opened library; null, with `failure` set
  // when not set already, when it lacks it.
  void* function(void* handle, const char* name);
  bool usable() const { return failure.empty(); }
};

}  // namespace rt

#define TLY_ON_DEMAND_MEMBER(name) decltype(&::name) name = nullptr;
#define TLY_ON_DEMAND_LOAD(name) l.name = reinterpret_cast<decltype(&::name)>(l.function(h, #name));
// The table `Type` of the functions FUNCTIONS lists, and `accessor()`
// answering it, filled at its first call by OPENING (`open(...)` or
// `openBeside(...)`) and a look-up of each function.
#define TLY_ON_DEMAND_LIBRARY(Type, accessor, FUNCTIONS, OPENING) \
  struct Type : rt::OnDemandFunctions {                            \
    FUNCTIONS(TLY_ON_DEMAND_MEMBER)                                \
  };                                                               \
  const Type& accessor() {                                         \
    static const Type lib = [] {                                   \
      Type l;                                                      \
      if (void* h = l.OPENING) {                                   \
        FUNCTIONS(TLY_ON_DEMAND_LOAD)                              \
      }                                                            \
      return l;                                                    \
    }();                                                           \
    return lib;                                                    \
  }
