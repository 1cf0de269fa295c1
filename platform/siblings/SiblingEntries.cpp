/*
 * Logs the start and stop of nine sibling libraries and reads the modification date and time of
 * files. A macro gives each library an INIT and a KILL entry that act on their first call only,
 * and INIT also stores the objects it is given for startedWith to return.
 */
#include "siblings/SiblingEntries.h"

#include <sys/stat.h>

#include <ctime>
#include <map>
#include <mutex>

namespace siblings {

namespace {
// Guards both g_called and g_started. Readers copy the data out while holding it, so no reference
// into either gets away.
std::mutex g_mu;
std::vector<std::string> g_called;
std::map<std::string, StartObjects, std::less<>> g_started;
void called(const char* name) {
  std::lock_guard l(g_mu);
  g_called.emplace_back(name);
}
void started(const char* library, db::ERRORCLASS* errors, classlib::INICLASS* settings) {
  std::lock_guard l(g_mu);
  g_started[library] = {errors, settings};
}
}  // namespace

StartObjects startedWith(std::string_view library) {
  std::lock_guard l(g_mu);
  auto it = g_started.find(library);
  return it == g_started.end() ? StartObjects{} : it->second;
}

std::vector<std::string> entriesCalled(bool clear) {
  std::lock_guard l(g_mu);
  auto out = g_called;
  if (clear) g_called.clear();
  return out;
}

}  // namespace siblings

// Each library keeps the error and settings objects it is given and acts
// once.
#define TLY_SIBLING(LIB)                                                 \
  extern "C" void LIB##_INIT(db::ERRORCLASS* errors, classlib::INICLASS* settings) { \
    static bool done = false;                                            \
    if (!done) {                                                         \
      siblings::called(#LIB "_INIT");                                    \
      siblings::started(#LIB, errors, settings);                         \
    }                                                                    \
    done = true;                                                         \
  }                                                                      \
  extern "C" void LIB##_KILL() {                                  \
    static bool done = false;                                     \
    if (!done) siblings::called(#LIB "_KILL");                    \
    done = true;                                                  \
  }

// Each generated function has its own `done`. A KILL is therefore logged even without an INIT
// before it, and a later INIT changes nothing: the first objects stand.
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
  // The copy supplies the terminating null that stat needs and a string_view does not promise.
  if (::stat(std::string(path).c_str(), &st) != 0) return false;
  std::time_t t = st.st_mtime;
  return ::localtime_r(&t, &out) != nullptr;
}
}  // namespace

rt::Date GETFILEDATE(std::string_view path) {
  std::tm tm{};
  if (!modified(path, tm)) return 0;
  // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
  return rt::dateFromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

rt::Time GETFILETIME(std::string_view path) {
  std::tm tm{};
  if (!modified(path, tm)) return 0;
  return rt::makeTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}
