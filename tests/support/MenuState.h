#pragma once
// A procedure under test starts as its menu entry starts it: the host
// program opens no table before it calls one, so a fixture that opened
// tables to fill rows closes them first. `fromMenu` does that around the
// call and opens them again afterwards for the test's own checks; a table
// the procedure itself leaves open fails the test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/File.h"
#include "db/FileDecl.h"
#include "db/FileManager.h"

namespace tlytest {

// The tables (and aliases) open on this thread, by name.
inline std::vector<std::string> openTables() {
  std::vector<std::string> out;
  for (const db::FileDecl* d : db::allFiles())
    if (d->file().isOpen()) out.emplace_back(d->name);
  return out;
}

// What this thread had open, closed for a call and opened again after it.
class TablesSetAside {
 public:
  TablesSetAside() {
    for (const db::FileDecl* d : db::allFiles()) {
      db::File& f = d->file();
      if (!f.isOpen()) continue;
      Held h{d, f.useCount(), f.accessMode(), d->access ? d->access().UseCount() : 0};
      if (d->access)
        while (d->access().UseCount() > 0) d->access().Close();
      while (f.isOpen()) f.close();
      held_.push_back(h);
    }
  }
  ~TablesSetAside() {
    for (const Held& h : held_) {
      db::File& f = h.decl->file();
      int opens = h.opens;
      if (h.managerUses > 0) {
        for (int i = 0; i < h.managerUses; ++i) h.decl->access().Open();
        --opens;  // the manager's opens hold one of the file's
      }
      for (; opens > 0; --opens) f.open(h.mode);
    }
  }
  TablesSetAside(const TablesSetAside&) = delete;
  TablesSetAside& operator=(const TablesSetAside&) = delete;

 private:
  struct Held {
    const db::FileDecl* decl;
    int opens;
    int mode;
    int managerUses;
  };
  std::vector<Held> held_;
};

// Runs `procedure` from the menu's state (no table open) and fails the test
// when it returns with any table still open (closing them, so one leak does
// not spill into the checks).
inline void fromMenu(const std::function<void()>& procedure) {
  TablesSetAside aside;
  procedure();
  const std::vector<std::string> left = openTables();
  std::string names;
  for (const auto& n : left) names += (names.empty() ? "" : ", ") + n;
  EXPECT_TRUE(left.empty()) << "the procedure left open: " << names;
  for (const db::FileDecl* d : db::allFiles()) {
    db::File& f = d->file();
    if (d->access)
      while (d->access().UseCount() > 0) d->access().Close();
    while (f.isOpen()) f.close();
  }
}

}  // namespace tlytest
