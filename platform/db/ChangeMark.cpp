#include "db/ChangeMark.h"

#include <set>
#include <string>
#include <utility>

#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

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
  if (c.server()) {
    // A sequence per table: counting takes no lock that two stations' writes
    // would wait on.
    const std::string seq = quoteId("tly_chg_" + table);
    std::string sql = "CREATE SEQUENCE IF NOT EXISTS " + seq + ";"
                      "CREATE OR REPLACE FUNCTION tly_chg() RETURNS trigger LANGUAGE plpgsql AS "
                      "$f$ BEGIN PERFORM nextval(quote_ident(TG_ARGV[0])); RETURN NULL; END $f$;"
                      "CREATE OR REPLACE TRIGGER " + quoteId("tly_chg_" + table) + " AFTER INSERT OR UPDATE OR DELETE ON " +
                      quoteId(table) + " FOR EACH STATEMENT EXECUTE FUNCTION tly_chg(" + "'" + rt::LOWER("tly_chg_" + table) + "');";
    if (!c.exec("SELECT pg_advisory_lock(7404, hashtext(current_schema()))")) return false;
    const bool made = c.exec(sql);
    c.exec("SELECT pg_advisory_unlock(7404, hashtext(current_schema()))");
    if (!made) return false;
    tWatched.insert({c.id(), table});
    return true;
  }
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
    const std::string table = decl.table ? decl.table : decl.name;
    auto st = c->server() ? c->prepareOnce("SELECT last_value + (CASE WHEN is_called THEN 1 ELSE 0 END) FROM " +
                                           quoteId("tly_chg_" + table))
                          : c->prepareOnce("SELECT mark FROM tly_change WHERE tbl = ?1");
    if (st) {
      if (!c->server()) st->bindText(1, table);
      if (st->step() == Stmt::Row) m.count = st->int64At(0);
    }
  }
  rt::restoreError(saved);
  return m;
}

ChangeMark changeMark(const File& file) { return changeMark(file.decl()); }

}  // namespace db
