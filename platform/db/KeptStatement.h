#pragma once
// Internal to platform/db: a statement for one read, taken from the ones kept
// per connection by their text (a report reads the same shape job after job,
// and compiling it is most of a short read). A read whose statement is
// already walking (a visit reading the same shape again, or reads of one
// shape sent together) gets another kept one, past 64 of a text one of its
// own.
// The statement is reset when the read ends, so no read stays open.
#include <memory>
#include <string>

#include "db/Connection.h"

namespace db {

class KeptStatement {
 public:
  KeptStatement(Connection& c, const std::string& sql);
  ~KeptStatement();
  KeptStatement(const KeptStatement&) = delete;
  KeptStatement& operator=(const KeptStatement&) = delete;
  // Null (the thread's error set) when the statement cannot be prepared.
  Stmt* get() const { return st_; }

 private:
  Stmt* st_ = nullptr;
  bool* busy_ = nullptr;
  std::unique_ptr<Stmt> own_;
};

}  // namespace db
