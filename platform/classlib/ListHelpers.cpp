/*
 * Keeps one process-wide maker of list helpers behind a mutex.
 */
#include "classlib/ListHelpers.h"

#include <mutex>

namespace classlib {

namespace {
std::mutex g_mu;
ListHelpersMaker& maker() {
  // Built on first use, so a maker can be installed during static initialization.
  static ListHelpersMaker m;
  return m;
}
}  // namespace

ListHelpersMaker SetListHelpersMaker(ListHelpersMaker m) {
  std::lock_guard lock(g_mu);
  ListHelpersMaker old = std::move(maker());
  maker() = std::move(m);
  return old;
}

std::unique_ptr<WindowComponent> MakeListHelpers(WINDOWMANAGER& window, const ListHelperSetup& setup) {
  ListHelpersMaker m;
  {
    std::lock_guard lock(g_mu);
    // Copied so the maker runs unlocked and may itself call SetListHelpersMaker without deadlock.
    m = maker();
  }
  return m ? m(window, setup) : nullptr;
}

}  // namespace classlib
