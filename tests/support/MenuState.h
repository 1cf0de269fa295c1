#pragma once
// A procedure under test starts as its menu entry starts it: the host
// program opens no table before it calls one, so a fixture that opened
// tables to fill rows closes them first. `fromMenu` does that around the
// call and opens them again afterwards for the test's own checks; a table
// the procedure itself leaves open fails the test. A procedure its caller's
// window opens (a form on the browse's record) starts with what that caller
// holds: `fromCaller` keeps those tables, with their current rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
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
  explicit TablesSetAside(std::initializer_list<db::File*> kept = {}) {
    for (const db::FileDecl* d : db::allFiles()) {
      db::File& f = d->file();
      if (!f.isOpen() || std::find(kept.begin(), kept.end(), &f) != kept.end()) continue;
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

// Closes every table open on this thread, however often it was opened.
inline void closeAllTables() {
  for (const db::FileDecl* d : db::allFiles()) {
    db::File& f = d->file();
    if (d->access)
      while (d->access().UseCount() > 0) d->access().Close();
    while (f.isOpen()) f.close();
  }
}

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
  closeAllTables();
}

// Runs `procedure` with only the tables its caller holds open (`held`, each
// as the test left it: open, on its current row); fails the test when it
// returns with another table open or one of those closed.
inline void fromCaller(const std::function<void()>& procedure, std::initializer_list<db::File*> held) {
  std::vector<int> uses;
  for (db::File* f : held) uses.push_back(f->isOpen() ? f->useCount() : 0);
  TablesSetAside aside(held);
  procedure();
  std::string names;
  std::size_t i = 0;
  for (db::File* f : held) {
    if ((f->isOpen() ? f->useCount() : 0) != uses[i++]) names += std::string(names.empty() ? "" : ", ") + f->name() + " (its caller's)";
  }
  for (const db::FileDecl* d : db::allFiles()) {
    db::File& f = d->file();
    if (f.isOpen() && std::find(held.begin(), held.end(), &f) == held.end()) {
      names += (names.empty() ? "" : ", ") + std::string(d->name);
      if (d->access)
        while (d->access().UseCount() > 0) d->access().Close();
      while (f.isOpen()) f.close();
    }
  }
  EXPECT_TRUE(names.empty()) << "the procedure left open or closed: " << names;
}

}  // namespace tlytest
