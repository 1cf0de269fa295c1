#include "siblings/SiblingEntries.h"

#include <sys/stat.h>

#include <ctime>
#include <mutex>

namespace db {
class ERRORCLASS;
}
namespace classlib {
class INICLASS;
}

namespace siblings {

namespace {
std::mutex g_mu;
std::vector<std::string> g_called;
void called(const char* name) {
  std::lock_guard l(g_mu);
  g_called.emplace_back(name);
}
}  // namespace

std::vector<std::string> entriesCalled(bool clear) {
  std::lock_guard l(g_mu);
  auto out = g_called;
  if (clear) g_called.clear();
  return out;
}

}  // namespace siblings

// Each library keeps the error and settings objects it is given; nothing of
// theirs is needed here beyond acting once.
#define TLY_SIBLING(LIB)                                          \
  extern "C" void LIB##_INIT(db::ERRORCLASS*, classlib::INICLASS*) { \
    static bool done = false;                                     \
    if (!done) siblings::called(#LIB "_INIT");                    \
    done = true;                                                  \
  }                                                               \
  extern "C" void LIB##_KILL() {                                  \
    static bool done = false;                                     \
    if (!done) siblings::called(#LIB "_KILL");                    \
    done = true;                                                  \
  }

TLY_SIBLING(TLYMISC)
TLY_SIBLING(TLYDATA)
TLY_SIBLING(TLYAP)
TLY_SIBLING(TLYM2)
TLY_SIBLING(TLYAR)
TLY_SIBLING(TLYGL)
TLY_SIBLING(TLYIN)
TLY_SIBLING(TLYPR)
TLY_SIBLING(TLYEQ)

namespace {
bool modified(std::string_view path, std::tm& out) {
  struct stat st {};
  if (::stat(std::string(path).c_str(), &st) != 0) return false;
  std::time_t t = st.st_mtime;
  return ::localtime_r(&t, &out) != nullptr;
}
}  // namespace

rt::Date GETFILEDATE(std::string_view path) {
  std::tm tm{};
  if (!modified(path, tm)) return 0;
  return rt::dateFromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

rt::Time GETFILETIME(std::string_view path) {
  std::tm tm{};
  if (!modified(path, tm)) return 0;
  return rt::makeTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}
