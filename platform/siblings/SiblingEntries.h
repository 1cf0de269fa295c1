#pragma once
// The start and stop entries of the suite's other libraries, and the data
// library's file date and time helpers.
#include <string>
#include <string_view>
#include <vector>

#include "rt/DateTime.h"

namespace db {
class ERRORCLASS;
}
namespace classlib {
class INICLASS;
}

// Each library starts once with the suite's error and settings objects and
// stops once; the job-costing library calls them in a fixed order.
extern "C" {
#define TLY_SIBLING_ENTRIES(LIB)                                    \
  void LIB##_INIT(db::ERRORCLASS* errors, classlib::INICLASS* settings); \
  void LIB##_KILL();
TLY_SIBLING_ENTRIES(TLYMISC)
TLY_SIBLING_ENTRIES(TLYDATA)
TLY_SIBLING_ENTRIES(TLYAP)
TLY_SIBLING_ENTRIES(TLYM2)
TLY_SIBLING_ENTRIES(TLYAR)
TLY_SIBLING_ENTRIES(TLYGL)
TLY_SIBLING_ENTRIES(TLYIN)
TLY_SIBLING_ENTRIES(TLYPR)
TLY_SIBLING_ENTRIES(TLYEQ)
#undef TLY_SIBLING_ENTRIES
}

namespace siblings {

// The entries called so far, oldest first ("TLYAP_INIT" …), for checks.
std::vector<std::string> entriesCalled(bool clear = false);

// The error and settings objects a library ("TLYAP") was started with;
// null before it started.
struct StartObjects {
  db::ERRORCLASS* errors = nullptr;
  classlib::INICLASS* settings = nullptr;
};
StartObjects startedWith(std::string_view library);

}  // namespace siblings

// The runtime date and time of a file's last change; 0 when it has none.
rt::Date GETFILEDATE(std::string_view path);
rt::Time GETFILETIME(std::string_view path);
