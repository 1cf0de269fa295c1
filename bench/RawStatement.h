#pragma once
// A plain SQLite statement on the calling thread's company file, for the
// benchmarks that compare the product with SQLite itself; kept until the
// process ends, as the connection's own statements are.
#include <sqlite3.h>

#include <string>

#include "db/Connection.h"

namespace tlybench {
inline sqlite3_stmt* rawPrepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  db::Connection* c = db::Connection::current();
  if (!c || !c->handle() || sqlite3_prepare_v2(c->handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return nullptr;
  return st;
}
}  // namespace tlybench
