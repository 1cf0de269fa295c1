/*
 * A process-wide atomic counter, starting at 1, whose value numbers the current action.
 */
#include "rt/UserAction.h"

#include <atomic>

namespace rt {

namespace {
std::atomic<std::uint64_t> gAction{1};
}

std::uint64_t userAction() { return gAction.load(std::memory_order_acquire); }
void newUserAction() { gAction.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace rt
