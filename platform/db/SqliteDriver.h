#pragma once
// The embedded company file's driver (internal to the table layer).
#include <memory>
#include <string>

struct sqlite3;

namespace db {
class Connection;
std::unique_ptr<Connection> openSqliteConnection(const std::string& path);
// Sets the thread's error from an SQLite result code.
void sqliteError(sqlite3* db, int rc);
}  // namespace db
