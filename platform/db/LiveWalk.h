#pragma once

namespace db {

// A walk holding one of the connection's statements open. The connection
// parks its walks before a write or a transaction, and tells them when it
// goes with their statements; it knows them only through this.
class LiveWalk {
 public:
  // Keeps the walk's place and frees its statement.
  virtual void park() = 0;
  // The connection is ending: the statement is gone, the walk no longer live.
  virtual void connectionGone() = 0;

 protected:
  ~LiveWalk() = default;
};

}  // namespace db
