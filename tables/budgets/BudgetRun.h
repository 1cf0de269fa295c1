#pragma once
// The one rule of every budget run that writes many rows: its questions are
// asked first; then one transaction holds every write, and a write that
// fails rolls them all back and names its row. Completion texts come only
// after the commit.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace db {
class File;
struct ReadFailure;
}

namespace tlyjc::budgets {

// What a run's body answers: empty when every row was written, else the
// failure naming its row (RowFailure).
using RunBody = std::function<std::string()>;

// Runs `body` inside one transaction on `files` (5-second wait). A
// transaction that cannot start: a message, nothing done, false. A failure
// (of a row, of a read of the body's even one it passed over, or of the
// commit): everything rolled back, the failure shown with "Nothing was
// changed.", false. True after the commit. A lost connection to the
// company's server, at the start or on the way, is told as that
// (db/ConnectionLoss.h).
// `rows` names what the run writes in the message of a transaction that
// cannot start.
bool RunAllOrNothing(std::initializer_list<db::File*> files, const RunBody& body,
                     std::string_view rows = "The budget lines");

// The failure of the last file operation on one row:
// "<error text> Saving JCCost (0100L)".
std::string RowFailure(std::string_view operation, std::string_view row);

// A read of `table` that failed, told with the driver's reason:
// "database disk image is malformed (11) Reading GLTrans (job J100)".
std::string ReadingFailure(std::string_view table, std::string_view row = {});
// The same of a failed read the table layer noted, with its own error.
std::string ReadingFailure(const db::ReadFailure& failure, std::string_view row = {});
// The first read of this thread that failed since `mark`, told as
// ReadingFailure tells it; empty when every read answered. The thread's
// error is kept.
std::string ReadingFailureSince(std::uint64_t mark);

// The words for a transaction's start (LOGOUT) that just failed: a lost
// connection to the company's server told as lost (db::connectionLostText,
// `doing` as "the copy was starting"), else `busy`, the caller's own words
// for another station writing. Either way nothing was written.
std::string StartFailure(std::string_view doing, std::string busy);
// Shows them: a lost connection under "Connection Lost", else under `title`.
// The thread's error is cleared.
void TellStartFailure(std::string_view doing, std::string busy, std::string_view title);

// Tells a run that stopped before it changed anything: `failure`, then
// "Nothing was changed.", titled "Process Not Completed" (what
// RunAllOrNothing shows after its rollback). What the run's reads met since
// `since` (db::readMark() at its start) is told with it: the failed reads
// are taken over in the same call, so nobody tells them again and the
// unit's next step starts clean.
void TellNothingChanged(std::string_view failure, std::uint64_t since);
// The same for a failed read the caller has taken over (ReadingFailure).
void TellNothingChanged(const db::ReadFailure& failure);

}  // namespace tlyjc::budgets
