#pragma once
// The database server's driver (internal to the table layer).
#include <cstdint>
#include <memory>
#include <string>

namespace db {
class Connection;
// A company location naming a server: a postgresql:// URI, a service
// ("service=office") or the client library's keyword form ("host=office
// dbname=acme").
bool isServerLocation(const std::string& location);
// The location carries a password (refused: passwords stay in the client's
// own password or service file, or its environment).
bool locationHasPassword(const std::string& location);
// Connects; null with the thread's error (text without any secret) on failure.
std::unique_ptr<Connection> openPgConnection(const std::string& location);
// "?1" parameters as the server writes them ("$1"), quoted names in lower
// case.
std::string serverParams(const std::string& sql, int* count = nullptr);

// What this process has asked of database servers so far, over every
// connection of every thread: each wait for the server's answer (a
// statement run alone, a prepare, a pipeline of reads sent together, the
// start of a streamed read) counts one round trip, and each connection
// opened counts once in `connections` (its own handshake's trips apart).
// A station on an office network waits on each of them.
struct ServerTrips {
  std::uint64_t roundTrips = 0;
  std::uint64_t connections = 0;
};
ServerTrips serverTrips();
}  // namespace db
