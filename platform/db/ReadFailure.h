#pragma once
// Reads that fail. Every read statement that fails (a damaged page, a lost
// server, the test hook below) is noted on the calling thread with the table
// it reads and the thread's error then, whatever the code that read made of
// the answer; a run that must never take a failed read for the end of its
// rows (a report's frame, a process writing many rows) marks where it starts
// and asks at its end:
//
//   const db::ReadMark mark = db::readMark();
//   ...                                      // walks, narrow reads, the calculation
//   if (const auto f = db::readFailureSince(mark)) stop(f->table, f->error);
//
// The test hook makes reads of a table fail as a damaged page does (error 90,
// "database disk image is malformed"); it costs a read one flag test while
// nothing is armed:
//
//   db::failReads("JCCOST");                                  // its next read fails
//   db::failReads("JCHEADER", {.after = 40, .stays = true});  // 40 rows read, then every read
//   db::clearReadFaults();
//
// A failed read that its caller does not take over ends the unit of work it
// belongs to (the innermost WorkUnit: a procedure's run, a report's run; else
// the thread's transaction): a write of the unit after it is refused with
// the read's error, or inside a transaction its COMMIT rolls back, and the
// unit's boundary tells the failure once and answers failure. A caller takes a failure over with one
// call: asking for it (readFailureSince, ReadScope's failure() or whole()
// answering it, takeOverRefusal), takeOverReadFailures(mark), or telling it
// through the error object (ERRORCLASS::ThrowFile naming its table).
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rt/Errors.h"

namespace db {

// How many reads of this thread have failed so far.
using ReadMark = std::uint64_t;
ReadMark readMark();

struct ReadFailure {
  std::string table;  // as messages name it (displayName: "JCCost", "GLTrans")
  rt::ErrorState error;
};
// The first read failure of this thread after `mark` (one of the last few
// when many failed since). Asking takes them over: the caller has them.
std::optional<ReadFailure> readFailureSince(ReadMark mark);

// ---- the unit of work
// The caller handles the failed reads of this thread after `mark` itself.
void takeOverReadFailures(ReadMark since);
// The failed reads of `table` (as messages name it) are told: the teller's.
void takeOverReadFailuresOf(std::string_view table);
// The first failed read of the thread's unit that nobody took over (none
// outside a unit); a write or COMMIT is refused while there is one.
std::optional<ReadFailure> untakenReadFailure();
// The same, taken over with every other failed read of the unit nobody
// took over: a step whose write or COMMIT it refuses tells it, in place of
// the refused write's own failure, and the unit's next step starts clean.
std::optional<ReadFailure> takeOverRefusal();

// A procedure's or a report's run: what its failed reads end. Units nest; a
// boundary tells what untaken() answers, then calls takeOver().
class WorkUnit {
 public:
  // `tellsRefusals` false: the unit's boundary tells every failed read of
  // it itself (a report's run), and a refused save tells nothing.
  explicit WorkUnit(bool tellsRefusals = true);
  ~WorkUnit();
  WorkUnit(const WorkUnit&) = delete;
  WorkUnit& operator=(const WorkUnit&) = delete;
  ReadMark start() const { return start_; }
  // The first failed read of the unit nobody took over.
  std::optional<ReadFailure> untaken() const;
  // The same, when the user has not been told of it yet (a write it refused
  // tells it at once, through the teller below).
  std::optional<ReadFailure> untold() const;
  void takeOver() const { takeOverReadFailures(start_); }

 private:
  ReadMark start_;
  ReadMark outerStart_;
  bool outerTells_;
};

// How the window layer tells a failed read (standard warning 35); a write
// that a unit's failed read refuses tells it once through here, and the
// unit's later writes are refused without a word.
using ReadFailureTeller = void (*)(const ReadFailure& failure);
void setReadFailureTeller(ReadFailureTeller teller);

// ---- the test hook
struct ReadFault {
  std::uint64_t after = 0;  // reads of the table (a row each) that still succeed
  bool stays = false;       // every read after the first failure fails too
};
// Arms a fault on `table` (its name as declared: "JCCOST"), for every thread.
void failReads(std::string_view table, ReadFault fault = {});
void clearReadFaults();

// ---- the drivers' side (internal to platform/db)
namespace detail {
extern std::atomic<bool> gReadFaultsArmed;
// Whether any fault is armed (the one test a read pays while none is).
inline bool readFaultsArmed() { return gReadFaultsArmed.load(std::memory_order_relaxed); }
// Whether the read `sql` must fail now; sets the error when it must.
bool readFaultTrips(std::string_view sql);
// Notes the thread's error as a failure of the read `sql` (statements that
// are no read are not noted).
void noteReadFailure(std::string_view sql);
// Forgets the failures noted after `mark` (a read that a visit's exception
// ended did not fail).
void forgetReadFailuresSince(ReadMark mark);
// Notes the thread's error as a failed read of `table` (its declared name)
// that ran no statement: a table not open, a server not reached.
void noteReadFailureOf(std::string_view table);
// The thread's transaction began or ended (its failed reads mark it when no
// WorkUnit is open).
void transactionBegan();
void transactionEnded();
// True, with the failed read's error set as the thread's, when a write
// outside a transaction must be refused now (inside one, its COMMIT is).
bool writeRefused();
// Sets the failed read's error as the thread's for the COMMIT it refused.
void refuseCommit();
// Whether the thread's error is a write refused for a failed read inside a
// WorkUnit: the read is told instead of the write (once, through the
// teller), so the write's own message is not shown.
bool refusalPending();
void tellRefusal();
}  // namespace detail

}  // namespace db
