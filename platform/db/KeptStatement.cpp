#include "db/KeptStatement.h"

#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

namespace db {

namespace {
struct Kept {
  Stmt* st;
  bool busy;
  std::uint64_t conn;  // the connection that owns and finalizes it
};
// Statements kept for one text: reads of one shape sent together
// (db/ReadBatch.h) are open at once, each on a kept statement of its own,
// so that a server plans none of them again.
constexpr std::size_t kMostOfOneText = 64;
}  // namespace

KeptStatement::KeptStatement(Connection& c, const std::string& sql) {
  // A list: a busy statement's place stays while others go.
  thread_local std::unordered_map<std::string, std::list<Kept>> kept;
  std::list<Kept>& same = kept[sql];
  // Another connection's statements are replaced once no read uses them (one
  // that replaced a lost connection may come in the middle of a read, whose
  // statement stays its own until it ends).
  std::erase_if(same, [&](const Kept& k) { return k.conn != c.id() && !k.busy; });
  Kept* free = nullptr;
  for (Kept& k : same)
    if (!k.busy && k.conn == c.id()) {
      free = &k;
      break;
    }
  if (!free && same.size() < kMostOfOneText)
    if (Stmt* st = c.prepare(sql)) free = &same.emplace_back(Kept{st, false, c.id()});
  if (free) {
    st_ = free->st;
    busy_ = &free->busy;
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
