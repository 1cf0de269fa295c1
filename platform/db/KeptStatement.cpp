#include "db/KeptStatement.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace db {

KeptStatement::KeptStatement(Connection& c, const std::string& sql) {
  thread_local std::uint64_t conn = 0;
  thread_local std::unordered_map<std::string, std::pair<Stmt*, bool>> kept;
  if (conn != c.id()) {
    kept.clear();  // the connection owns and finalizes its statements
    conn = c.id();
  }
  auto it = kept.find(sql);
  if (it == kept.end()) {
    if (Stmt* st = c.prepare(sql)) it = kept.emplace(sql, std::make_pair(st, false)).first;
  }
  if (it != kept.end() && !it->second.second) {
    st_ = it->second.first;
    busy_ = &it->second.second;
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
