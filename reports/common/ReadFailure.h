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
//
// The frame also watches every read of its thread while it runs (the table
// layer notes each read that fails, db/ReadFailure.h): a failure no loop
// noted stops the report all the same, naming the table the failed read
// named. A pass that reads for the report printed after it (a sorting pass
// filling the queues a listing prints) holds a ReadWatchForReport, so that
// the listing's frame takes over what the pass's reads met.
#include <optional>
#include <string_view>

#include "db/ReadFailure.h"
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
// noted, naming the table of the read that failed as a read of it alone
// names it (GLTrans).
bool RunReads(db::KeyReads& reads);
// After a GET of `table`: a record that is not there is no failure either.
bool GetFailed(std::string_view table);
// Standard warning 35 naming `table`, with the thread's pending error.
std::optional<MessageRequest> ReadFailureMessage(std::string_view table);

// The run frame's side: whether a failure was noted, or (while a watch is
// on) a read failed since the last time asked, and what to tell.
struct NotedReadFailure {
  std::optional<MessageRequest> message;
};
std::optional<NotedReadFailure> TakeReadFailure();

// What the thread is watching for: while one is on, every failed read of
// the thread is the run's.
struct ReadWatchState {
  bool on = false;
  bool handedOver = false;  // started by a pass for the frame that follows it
  db::ReadMark mark = 0;
  std::optional<NotedReadFailure> noted;
};

// The frame's watch over one run: it starts afresh (what was noted before
// is not the run's), unless a pass handed its own over, and ends with the
// run.
class ReadWatch {
 public:
  ReadWatch();
  ~ReadWatch();
  ReadWatch(const ReadWatch&) = delete;
  ReadWatch& operator=(const ReadWatch&) = delete;

 private:
  ReadWatchState saved_;
  bool tookOver_ = false;
};

// A pass's watch, handed to the frame of the report it fills (the next to
// start on the thread); dropped with the pass when no frame took it.
class ReadWatchForReport {
 public:
  ReadWatchForReport();
  ~ReadWatchForReport();
  ReadWatchForReport(const ReadWatchForReport&) = delete;
  ReadWatchForReport& operator=(const ReadWatchForReport&) = delete;

 private:
  ReadWatchState saved_;
};

}  // namespace tlyjc
