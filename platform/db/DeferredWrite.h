#pragma once
// Writes queued for later in the thread's transaction (db::FieldWriter's
// batches; internal to platform/db). Connection::current() writes them
// before anything else uses the connection, so no read sees the table
// without them, and COMMIT before it commits; ROLLBACK forgets them.
#include "rt/Errors.h"

namespace db {

class Connection;

class DeferredWrite {
 public:
  virtual ~DeferredWrite() = default;
  // Writes what is queued; false (error set) when a row failed.
  virtual bool flushDeferred(Connection& c) = 0;
  // Forgets what is queued (the transaction is over).
  virtual void dropDeferred() = 0;
};

// Queued on `c` until written (in the order first queued) or forgotten.
void deferWrite(Connection& c, DeferredWrite* d);
void undeferWrite(Connection& c, DeferredWrite* d);

// The calling thread's connection, without first writing what is queued (a
// writer queueing its own, a ROLLBACK that forgets them).
Connection* currentConnectionQueued();

// Writes what is queued on the way to another statement: its caller keeps
// its own error state, and a failure dooms the transaction.
void flushDeferredWrites(Connection& c);
// The transaction is over (committed or rolled back): forgets what is queued
// and any doom.
void endDeferredWrites(Connection& c);
// A queued write failed on the way to another statement: the transaction
// cannot be committed (COMMIT answers this error) and must be rolled back.
const rt::ErrorState* deferredWriteDoom(const Connection& c);

}  // namespace db
