#pragma once
// The reads of one piece of work (a list a window fills, a total, a check)
// taken as a whole. A walk stops at the end of its rows or on a failure
// alike (NEXT leaves 33 or the driver's 90); a piece whose reads met a
// failure must not pass for whole, so it shows nothing and tells the
// failure instead:
//
//   db::ReadScope reads;
//   for (db::NEXT(JCCOST); !rt::ERRORCODE() && ...; db::NEXT(JCCOST)) rows.push_back(...);
//   if (!reads.tellUnlessWhole(*Access_JCCOST.Errors())) rows.clear();   // "database disk image is malformed (11) Reading JCCost"
//
// Every read of the thread counts (db/ReadFailure.h notes each that
// fails), whoever made it and whatever it made of the answer.
#include <optional>

#include "db/ErrorClass.h"
#include "db/ReadFailure.h"

namespace db {

class ReadScope {
 public:
  ReadScope() : mark_(readMark()) {}
  // The first read of this thread that failed since the scope began.
  std::optional<ReadFailure> failure() const { return readFailureSince(mark_); }
  bool whole() const { return !failure(); }
  // True when every read answered; otherwise tells the first that failed
  // through `errors` as a window tells a read it could not make (its
  // reason, "Reading" and the table, titled "Record Retrieval Error"; a lost
  // connection in words) and answers
  // false, with the thread's error that read's.
  bool tellUnlessWhole(ERRORCLASS& errors) const;
  // Where the scope began (for takeOverReadFailures).
  ReadMark mark() const { return mark_; }

 private:
  ReadMark mark_;
};

}  // namespace db
