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
  std::string table;  // as messages name it ("JCCost"; a table messages do not know in capitals)
  rt::ErrorState error;
};
// The first read failure of this thread after `mark` (one of the last few
// when many failed since).
std::optional<ReadFailure> readFailureSince(ReadMark mark);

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
}  // namespace detail

}  // namespace db
