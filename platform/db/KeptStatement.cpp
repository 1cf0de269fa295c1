#include "db/KeptStatement.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace db {

namespace {
struct Kept {
  Stmt* st;
  bool busy;
  std::uint64_t conn;  // the connection that owns and finalizes it
};
}  // namespace

KeptStatement::KeptStatement(Connection& c, const std::string& sql) {
  thread_local std::unordered_map<std::string, Kept> kept;
  auto it = kept.find(sql);
  // Another connection's statement is replaced once no read uses it (one
  // that replaced a lost connection may come in the middle of a read, whose
  // statement stays its own until it ends).
  if (it != kept.end() && it->second.conn != c.id() && !it->second.busy) {
    kept.erase(it);
    it = kept.end();
  }
  if (it == kept.end()) {
    if (Stmt* st = c.prepare(sql)) it = kept.emplace(sql, Kept{st, false, c.id()}).first;
  }
  if (it != kept.end() && !it->second.busy && it->second.conn == c.id()) {
    st_ = it->second.st;
    busy_ = &it->second.busy;
    *busy_ = true;
    st_->reset();
    return;
  }
  own_ = c.prepareOnce(sql);
  st_ = own_.get();
}

KeptStatement::~KeptStatement() {
  if (busy_) {
    st_->reset();
    *busy_ = false;
  }
}

}  // namespace db
