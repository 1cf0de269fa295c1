#pragma once
// A company's server that went away under the program (a restart, a cut
// network). The statement that meets it fails with error 90 and the driver
// code "08006"; a transaction open then was undone by the server, and until
// the caller ends it (ROLLBACK, or COMMIT, which fails) every operation of the
// thread fails the same way, so nothing of it is written on its own
// afterwards. The thread's next operation after that takes a new connection
// to the same location (the password again from ~/.pgpass or the
// environment); while the server cannot be reached it fails with driver code
// "08001". At the start of a piece of work (a transaction, a table's first
// open) the connection is looked at first, so one the server closed while
// it lay idle is replaced without a word.
//
//   if (db::connectionLost())
//     ShowMessage({db::connectionLostText("saving JCCOH", db::LostWork::Write), db::kConnectionLostTitle, ...});
#include <cstdint>
#include <string>
#include <string_view>

namespace db {

// The thread's error is a lost connection to the company's server, or a new
// one that could not be made.
bool connectionLost();

// What became of the work the loss cut.
enum class LostWork {
  Write,  // a save: undone whole when it ran in a transaction
  Read,   // a read: what was read so far is incomplete
  Start,  // a transaction's start: nothing was written yet
};

// How many times the thread met a lost connection or could not make one: a
// run notes it at its start, and one that moved means the run's reads or
// writes are not whole, whatever each caller made of its own failure.
std::uint64_t connectionLosses();

// The words for the thread's last loss: "The connection to the company's
// server was lost while <doing>." (`doing` as "saving JCCOH"), what became
// of the work, why a new connection failed when one did, and that the
// program connects again by itself at the next step. Lines are parted by
// '|' as message boxes take them.
std::string connectionLostText(std::string_view doing, LostWork work);

// The title of the box that tells it.
inline constexpr const char* kConnectionLostTitle = "Connection Lost";

}  // namespace db
