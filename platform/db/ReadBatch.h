#pragma once
// Reads sent together. On a company on a database server the bound
// statements go to the server in one round trip and their rows wait in the
// client until each is stepped; on the company file each statement runs at
// its first step as it always does, so callers write one path for both.
//
//   lines->reset();  lines->bindText(1, job);
//   orders->reset(); orders->bindText(1, job);
//   db::sendTogether({lines, orders});
//   while (lines->step() == db::Stmt::Row) ...   // no round trip
//   while (orders->step() == db::Stmt::Row) ...  // none either
#include <initializer_list>
#include <span>

#include "db/Statement.h"

namespace db {

// Null statements, writes, statements already stepped and statements of
// another connection than the first are left to run at their own first
// step. A statement the server refuses runs again alone at its first step,
// which reports the error as it would have without this call.
void sendTogether(std::span<Stmt* const> reads);
inline void sendTogether(std::initializer_list<Stmt*> reads) {
  sendTogether(std::span<Stmt* const>(reads.begin(), reads.size()));
}

}  // namespace db
