#pragma once
// A table whose reads fail as a damaged page's do, for the span of a test's
// scope (the table layer's test hook, db/ReadFailure.h): on both backends,
// every statement reading the table takes part, a row read counting one.
//
//   tlytest::FailingReads damaged("GLTRANS");                            // its next read
//   tlytest::FailingReads midway("JCHEADER", {.after = 40, .stays = true});  // 40 rows, then every read
#include <string>
#include <string_view>
#include <vector>

#include "db/ErrorClass.h"
#include "db/ReadFailure.h"

namespace tlytest {

// What the failed read says, in the warnings and process messages that
// quote the driver's words.
inline const std::string kDamagedPage = "database disk image is malformed";

// How a window tells a failed read of `table` (as stored, as messages name
// it): the database's reason, the operation and the table, in a box titled
// "Record Retrieval Error".
inline std::string toldReading(std::string_view table) { return kDamagedPage + " (11) Reading " + std::string(table); }

// The messages told since the last look, oldest first; looking clears them.
inline std::vector<std::string> toldSinceLastLook() {
  std::vector<std::string> told;
  for (const db::ErrorMessage& m : db::ERRORCLASS::recorded(true)) told.push_back(m.text);
  return told;
}

class FailingReads {
 public:
  explicit FailingReads(const std::string& table, db::ReadFault fault = {}) { db::failReads(table, fault); }
  ~FailingReads() { db::clearReadFaults(); }
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;
};

}  // namespace tlytest
