#include "db/ServerDump.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "db/Company.h"
#include "db/Connection.h"
#include "db/PgDriver.h"
#include "rt/Errors.h"
#include "rt/Process.h"

namespace db {

namespace {

// The company's database and schema as its own connection sees them.
bool names(std::string& database, std::string& schema) {
  Connection* c = Connection::current();
  if (!c || !c->server()) return false;
  auto st = c->prepareOnce("SELECT current_database(), current_schema()");
  if (!st || st->step() != Stmt::Row) return false;
  database = std::string(st->textAt(0));
  schema = std::string(st->textAt(1));
  return !database.empty() && !schema.empty();
}

// A name that is safe in a file name: letters, digits, '-', '_' and '.'.
std::string fileSafe(const std::string& s) {
  std::string out;
  for (char ch : s) {
    const unsigned char u = static_cast<unsigned char>(ch);
    out += (std::isalnum(u) || ch == '-' || ch == '_' || ch == '.') ? ch : '_';
  }
  return out;
}

// The schema as a pattern that matches it alone: pg_dump reads quoted
// characters literally (wildcards and case included).
std::string schemaPattern(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

}  // namespace

std::string serverCompanyName() {
  std::string database, schema;
  if (!names(database, schema)) return {};
  return fileSafe(schema == "public" ? database : database + "-" + schema);
}

DumpResult dumpServerCompany(const std::string& target, std::string& why) {
  why.clear();
  std::string database, schema;
  if (!names(database, schema)) {
    why = "no company on a server is open (" + rt::FILEERROR() + ").";
    return DumpResult::Failed;
  }
  // The location and the schema go as whole arguments, never through a
  // shell; the password comes to the tool as it came to the program (the
  // password file or the environment), never on its command line, which
  // any user of the machine may read.
  const std::string location = locationWithoutPassword(Company::path());
  if (location.empty()) {
    why = "the company's location cannot be read.";
    return DumpResult::Failed;
  }
  const std::vector<std::string> argv = {"pg_dump", "--format=custom", "--no-password", "--file=" + target,
                                         "--schema=" + schemaPattern(schema), "--dbname=" + location};
  std::string errors;
  int spawnError = 0;
  const int rc = rt::runToEnd(argv, errors, &spawnError);
  if (rc == -1 && spawnError == ENOENT) return DumpResult::ToolMissing;
  if (rc == 0) return DumpResult::Made;
  while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' ')) errors.pop_back();
  why = !errors.empty() ? errors
        : rc == -1      ? "pg_dump could not be started (" + std::string(std::strerror(spawnError)) + ")."
                        : "pg_dump ended with status " + std::to_string(rc) + ".";
  std::error_code ec;
  std::filesystem::remove(target, ec);
  return DumpResult::Failed;
}

}  // namespace db
