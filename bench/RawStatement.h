#pragma once
// A plain SQLite statement on the calling thread's company file, for the
// benchmarks that compare the product with SQLite itself; kept until the
// process ends, as the connection's own statements are.
//
// The plain side must be a competent statement: it reads through the keys
// and sorts nothing a key would give in order. The statement's plan is
// checked when it is made; a plan that sorts in a temporary B-tree ends the
// program, naming the statement and its plan, unless the caller says why
// the sort is needed (`whySort`: no key gives that order).
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "db/Connection.h"

namespace tlybench {

// The statement's plan, one step a line, as EXPLAIN QUERY PLAN answers it.
inline std::string queryPlan(sqlite3* db, const std::string& sql) {
  std::string plan;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) return plan;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* detail = sqlite3_column_text(st, 3);
    plan += detail ? reinterpret_cast<const char*>(detail) : "";
    plan += '\n';
  }
  sqlite3_finalize(st);
  return plan;
}

inline sqlite3_stmt* rawPrepare(const std::string& sql, const char* whySort = nullptr) {
  sqlite3_stmt* st = nullptr;
  db::Connection* c = db::Connection::current();
  if (!c || !c->handle() || sqlite3_prepare_v2(c->handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return nullptr;
  // Checked once a text: a benchmark that prepares its statement in each
  // iteration times no plan of it.
  static std::set<std::string> checked;
  if ((!whySort || !*whySort) && checked.insert(sql).second) {
    const std::string plan = queryPlan(c->handle(), sql);
    if (plan.find("USE TEMP B-TREE") != std::string::npos) {
      std::fprintf(stderr, "plain statement sorts where a key would not:\n%s\nplan:\n%s", sql.c_str(), plan.c_str());
      std::exit(3);
    }
  }
  return st;
}

}  // namespace tlybench
