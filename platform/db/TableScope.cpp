/*
 * Opens tables and managers and keeps a pointer to each one that opened, so that close() can undo
 * them in reverse. The list overloads go through the single ones, which record the success or set
 * failed_. The scope owns none of them, so each must stay alive until it is closed.
 */
#include "db/TableScope.h"

#include "db/ErrorClass.h"
#include "db/FileManager.h"
#include "db/RelationManager.h"
#include "rt/Errors.h"

namespace db {

TableScope::TableScope(std::initializer_list<std::reference_wrapper<File>> tables, int mode) { open(tables, mode); }

bool TableScope::open(File& table, int mode) {
  table.open(mode);
  // OPEN counts a use only when it succeeds (an unreachable server's table
  // opens all the same, without an error).
  if (rt::ERRORCODE()) {
    failed_ = true;
    return false;
  }
  opened_.push_back(&table);
  return true;
}

bool TableScope::open(std::initializer_list<std::reference_wrapper<File>> tables, int mode) {
  bool all = true;
  // The call stands left of && so that the tables after a failed one are still opened.
  for (File& t : tables) all = open(t, mode) && all;
  return all;
}

void TableScope::close() {
  for (auto t = opened_.rbegin(); t != opened_.rend(); ++t) (*t)->close();
  // Emptied so that the destructor's close() after an explicit one closes nothing twice.
  opened_.clear();
}

ManagerScope::ManagerScope(std::initializer_list<Manager> managers) { open(managers); }

bool ManagerScope::open(Manager m) {
  const int level = m.access_ ? m.access_->Open() : m.relate_->Open();
  if (level != Level::Benign) {
    failed_ = true;
    return false;
  }
  opened_.push_back(m);
  return true;
}

bool ManagerScope::open(std::initializer_list<Manager> managers) {
  bool all = true;
  for (const Manager& m : managers) all = open(m) && all;
  return all;
}

void ManagerScope::close() {
  for (auto m = opened_.rbegin(); m != opened_.rend(); ++m) {
    if (m->access_)
      m->access_->Close();
    else
      m->relate_->Close();
  }
  opened_.clear();
}

}  // namespace db
