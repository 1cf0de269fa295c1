#include "db/ReadSnapshot.h"

#include "db/Connection.h"
#include "rt/Errors.h"

namespace db {

namespace detail {
thread_local bool tSnapshotWanted = false;
thread_local std::uint64_t tSnapshotOn = 0;
}
using detail::tSnapshotOn;

namespace {

thread_local int tScopes = 0;  // the thread's open scopes

void end(Connection& c) {
  const rt::ErrorState e = rt::saveError();
  // A read transaction has nothing to lose: a COMMIT that fails is undone.
  if (!c.exec("COMMIT")) c.exec("ROLLBACK");
  rt::restoreError(e);
}

}  // namespace

ReadSnapshot::ReadSnapshot() {
  if (tScopes++ == 0) detail::tSnapshotWanted = true;
}

ReadSnapshot::~ReadSnapshot() {
  if (--tScopes > 0) return;
  detail::tSnapshotWanted = false;
  const std::uint64_t on = tSnapshotOn;
  tSnapshotOn = 0;
  // A connection replaced since (a lost server) took the snapshot with it.
  if (on == 0 || Connection::liveId() != on) return;
  if (Connection* c = Connection::current()) end(*c);
}

namespace detail {

void beforeStep(bool write) {
  if (!write) {
    if (tSnapshotWanted) beginWantedSnapshot();
  } else if (tSnapshotOn != 0 && Connection::liveId() == tSnapshotOn) {
    if (Connection* c = Connection::current()) parkSnapshot(*c);
  }
}

void beginWantedSnapshot() {
  tSnapshotWanted = false;
  if (tScopes == 0 || tSnapshotOn != 0) return;
  const rt::ErrorState e = rt::saveError();
  Connection* c = Connection::current();
  // Inside a writer's transaction its reads are its own.
  if (c && !c->inTransactionFlag() &&
      c->exec(c->server() ? "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY" : "BEGIN"))
    tSnapshotOn = c->id();
  rt::restoreError(e);
}

void parkSnapshot(Connection& c) {
  if (tScopes > 0) tSnapshotWanted = true;
  if (tSnapshotOn == 0 || tSnapshotOn != c.id()) return;
  tSnapshotOn = 0;
  end(c);
}

bool snapshotOpenOn(const Connection& c) { return tSnapshotOn != 0 && tSnapshotOn == c.id(); }

}  // namespace detail

}  // namespace db
