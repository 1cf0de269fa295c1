/*
 * One process-wide function pointer, null until set, kept in an atomic so it can be exchanged
 * without a lock.
 */
#include "tables/jobs/ChangeOrderSeam.h"

#include <atomic>

namespace tlyjc::jobs {

namespace {
std::atomic<ChangeOrderDeleter> deleter{nullptr};
}

void SetChangeOrderDeleter(ChangeOrderDeleter d) { deleter = d; }
ChangeOrderDeleter FindChangeOrderDeleter() { return deleter.load(); }

}  // namespace tlyjc::jobs
