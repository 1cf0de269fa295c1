#pragma once
// The database server's driver (internal to the table layer).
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
}  // namespace db
