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
// The client library can read the server location (an unreadable one is
// refused without its words, which may quote it). True when the library
// cannot be loaded: connecting then says why.
bool locationReadable(const std::string& location);
// The location carries a password or an SSL key's password, in any form the
// client library reads (`password = X`, `password='X'`, a URI's user:X@, a
// percent-encoded `pass%77ord=X` …). Refused: passwords stay in the
// client's password file (~/.pgpass) or its environment (PGPASSWORD). A
// file's name counts when it names a password anywhere.
bool locationHasPassword(const std::string& location);
// The location's options without any password, as keyword='value' pairs
// the client library and its tools read ("" when it cannot be read): what
// is handed to another program.
std::string locationWithoutPassword(const std::string& location);
// The limits of a server connection are settings of the company location
// (the client library's keywords, or a URI's query), with these defaults
// for what the location leaves out:
//   connect_timeout=10: seconds a connection may take, the server's
//     handshake included (a server that takes the connection and never
//     answers is told then); PGCONNECT_TIMEOUT counts as given;
//   keepalives=1 keepalives_idle=30 keepalives_interval=10
//     keepalives_count=3 tcp_user_timeout=60000: a network that goes
//     silent under a running statement ends it within about a minute.
// A service file's values for these keywords do not count: give them in
// the location. Beside them, the reply limit: how long the program waits for
// any answer of the server before it takes the connection for lost (the
// connection-lost message, nothing of the transaction written): the
// connection's `statement_timeout` (options='-c statement_timeout=60s' in the
// location, or the server's setting for the role or database) and as long
// again, at most 30 seconds more; 5 minutes when the connection has none. The
// limit holds for the user's action (rt/UserAction.h): once one wait of it
// went unanswered, its later waits and connections, on any thread, end
// with that one.
inline constexpr int kDefaultReplyLimitMs = 300000;
// The reply limit in force, in milliseconds (set by each connection).
int replyLimitMs();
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
