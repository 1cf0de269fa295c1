#pragma once
// Reads of a report body that end on an error rather than at the end of
// their rows. A loop anywhere in a body notes the failure where it happens
// and leaves its walk; after the slice the run frame stops the report with
// what was noted (standard warning 35 naming the table), so a report with
// rows missing is never shown, printed or sent as if complete.
//
//   for (;;) {
//     db::NEXT(JCMANAGER);
//     if (ReadFailed("JCManager") || rt::ERRORCODE() || ...) break;
//     ...
//   }
//   if (!db::eachKeyRow(...)) ReadFailed("ARInv");
#include <optional>
#include <string_view>

#include "frame/MessageBox.h"

namespace db {
class KeyReads;
}

namespace tlyjc {

// After a read of `table` (NEXT, PREVIOUS, a key-range reader answering
// false): true when the thread's error is set and is not the end of the
// rows. The first failure of the running report is kept for its run.
bool ReadFailed(std::string_view table);
// Runs a batch of narrow reads (db::KeyReads); false with the failure
// noted, naming the table of the read that failed.
bool RunReads(db::KeyReads& reads);
// After a GET of `table`: a record that is not there is no failure either.
bool GetFailed(std::string_view table);
// Standard warning 35 naming `table`, with the thread's pending error.
std::optional<MessageRequest> ReadFailureMessage(std::string_view table);

// The run frame's side: whether a failure was noted, and what to tell.
struct NotedReadFailure {
  std::optional<MessageRequest> message;
};
std::optional<NotedReadFailure> TakeReadFailure();
void ForgetReadFailure();

}  // namespace tlyjc
