#pragma once
// One state of the company for a run of reads: a report's run, a window's
// page or figures. Inside the scope every read of the thread sees the company
// as it stood at the scope's first read (the company file: one read
// transaction; a server: one REPEATABLE READ, READ ONLY transaction), so a
// second station's posting is either wholly in what the run read or wholly
// out of it. The scope ends the transaction however it ends (a failed read,
// a Cancel, an exception).
//
//   const db::ReadSnapshot snapshot;   // a report's run, a browse's page
//   ... reads ...
//
// Nested scopes share the outermost one's. Inside a writer's transaction
// (LOGOUT) the reads are that transaction's own. A write, a transaction's
// start or latestReads() inside the scope ends the snapshot first (a writer
// works on the latest rows, never on an old state, and on the file a reader
// that writes would wait for the writer's lock with its snapshot held); the
// next read takes a new one. A company file is in WAL mode, where a reader
// never blocks another station's writer, nor a writer it.
#include <cstdint>

namespace db {

class Connection;

class ReadSnapshot {
 public:
  ReadSnapshot();
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;
};

namespace detail {
// A scope wants a snapshot the thread has not begun yet; the connection
// holding the thread's snapshot (0: none). Tested at every statement's step.
extern thread_local bool tSnapshotWanted;
extern thread_local std::uint64_t tSnapshotOn;
inline bool snapshotAtStake() { return tSnapshotWanted || tSnapshotOn != 0; }
// Before a statement's step: a read begins the wanted snapshot, a write
// (an AUTO number's read before it may have begun one) ends it first.
void beforeStep(bool write);
// Begins the wanted snapshot on the thread's connection, before a read.
void beginWantedSnapshot();
// Ends the thread's snapshot on `c`, if it has one, before a write or a
// transaction (Connection::quiesce); the next read begins another.
void parkSnapshot(Connection& c);
// `c` holds the thread's snapshot now.
bool snapshotOpenOn(const Connection& c);
}  // namespace detail

}  // namespace db
