#pragma once
// A copy of a company on a database server, made by the server's own dump
// tool (pg_dump, from the PostgreSQL client package) in its custom format,
// which pg_restore reads back.
#include <string>

namespace db {

enum class DumpResult { Made, ToolMissing, Failed };

// The current server company as a backup's name starts: its database, then
// its schema when that is not "public" ("tallyra-acme"); "" when none is open.
std::string serverCompanyName();

// Dumps the current server company (its schema, rows and definitions) into
// the new file `target`. Failed leaves `why` the tool's own message and no
// target; ToolMissing when pg_dump is not installed.
DumpResult dumpServerCompany(const std::string& target, std::string& why);

}  // namespace db
