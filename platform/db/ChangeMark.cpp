#include "db/ChangeMark.h"

#include <sqlite3.h>

#include <set>
#include <string>
#include <utility>

#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "rt/Errors.h"

namespace db {

namespace {

// Tables whose triggers this thread's connection has made sure of.
thread_local std::set<std::pair<std::uint64_t, std::string>> tWatched;

bool ensureTriggers(Connection& c, const FileDecl& decl) {
  const std::string table = decl.table ? decl.table : decl.name;
  if (tWatched.count({c.id(), table})) return true;
  if (!c.ensureTable(decl.meta(), table, true)) return false;
  c.quiesce();
  const std::string lit = "'" + table + "'";  // a declared table name, never outside input
  std::string sql =
      "CREATE TABLE IF NOT EXISTS tly_change (tbl TEXT PRIMARY KEY, mark INTEGER NOT NULL);"
      "INSERT OR IGNORE INTO tly_change VALUES (" + lit + ", 0);";
  for (const char* op : {"INSERT", "UPDATE", "DELETE"})
    sql += std::string("CREATE TRIGGER IF NOT EXISTS ") + quoteId(std::string("tly_chg_") + op + "_" + table) + " AFTER " + op +
           " ON " + quoteId(table) + " BEGIN UPDATE tly_change SET mark = mark + 1 WHERE tbl = " + lit + "; END;";
  if (!c.exec(sql)) return false;
  tWatched.insert({c.id(), table});
  return true;
}

}  // namespace

ChangeMark changeMark(const FileDecl& decl) {
  const rt::ErrorState saved = rt::saveError();
  ChangeMark m;
  Connection* c = Connection::current();
  if (c && ensureTriggers(*c, decl)) {
    // An open walk holds the thread's read snapshot: park it so that the
    // count read is the latest.
    c->quiesce();
    // A company opened again (perhaps a new file under the same name) starts afresh.
    m.company = c->path() + "#" + std::to_string(Company::generation());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c->handle(), "SELECT mark FROM tly_change WHERE tbl = ?1", -1, &st, nullptr) == SQLITE_OK) {
      const std::string table = decl.table ? decl.table : decl.name;
      sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) m.count = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
  }
  rt::restoreError(saved);
  return m;
}

ChangeMark changeMark(const File& file) { return changeMark(file.decl()); }

}  // namespace db
