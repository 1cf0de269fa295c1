/*
 * Turns a scope's first failed read into one message, restoring its error before ThrowFile.
 */
#include "db/ReadScope.h"

#include "rt/Errors.h"

namespace db {

bool ReadScope::tellUnlessWhole(ERRORCLASS& errors) const {
  const std::optional<ReadFailure> f = failure();
  if (!f) return true;
  rt::restoreError(f->error);
  errors.ThrowFile("Reading", f->table);
  return false;
}

}  // namespace db
