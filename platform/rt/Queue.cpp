/*
 * Pairs each queue result with its error state: cleared or kEntryNotFound.
 */
#include "rt/Queue.h"

#include "rt/Errors.h"

namespace rt {

namespace queue_detail {

bool found() {
  clearError();
  return true;
}

bool notFound() {
  setError(kEntryNotFound);
  return false;
}

}  // namespace queue_detail

}  // namespace rt
