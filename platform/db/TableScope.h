#pragma once
// Tables opened for a scope, closed again, last first, on every way out of
// it: the end of a block, an early return, an exception, or the end of the
// object that holds the scope (a report body, a window).
//
//   db::TableScope tables{JCCOST, GLTRANS, ARINV};     // OPEN each
//   ...                                               // any return closes them
//
//   db::ManagerScope files{Relate_JCHEADER, Access_JCCOST};   // Open() each
//
// A scope closes exactly what it opened: each open it made counts one use of
// the table (a table opened twice is closed twice), and a table whose open
// failed (its error left for the caller, as OPEN leaves it) is not closed,
// so a scope whose opens failed part way closes only those that opened.
// Closing is CLOSE's (or the manager's Close): it leaves no error behind.
#include <functional>
#include <initializer_list>
#include <vector>

#include "db/File.h"

namespace db {

class FILEMANAGER;
class RELATIONMANAGER;

class TableScope {
 public:
  TableScope() = default;
  // Opens each table in order with `mode` (OPEN's default).
  explicit TableScope(std::initializer_list<std::reference_wrapper<File>> tables, int mode = ReadWrite | DenyWrite);
  ~TableScope() { close(); }
  TableScope(const TableScope&) = delete;
  TableScope& operator=(const TableScope&) = delete;

  // Opens one more table for the scope; false (the error as OPEN leaves it)
  // when it did not open, which the scope then never closes.
  bool open(File& table, int mode = ReadWrite | DenyWrite);
  // Opens each in order; false when any of them did not open.
  bool open(std::initializer_list<std::reference_wrapper<File>> tables, int mode = ReadWrite | DenyWrite);
  // Every open asked of the scope succeeded.
  bool allOpen() const { return !failed_; }
  // Whether the scope holds any table open.
  bool holds() const { return !opened_.empty(); }
  // Closes what the scope opened, last first, now; the scope may open again.
  void close();

 private:
  std::vector<File*> opened_;
  bool failed_ = false;
};

// The same for file and relation managers (Access_X.Open(), Relate_X.Open()):
// each manager opened for the scope is closed once, last first; one whose
// Open failed (its message already shown) is not.
class ManagerScope {
 public:
  // A file or relation manager to open.
  class Manager {
   public:
    Manager(FILEMANAGER& m) : access_(&m) {}    // NOLINT: a list of either kind
    Manager(RELATIONMANAGER& m) : relate_(&m) {}  // NOLINT
   private:
    friend class ManagerScope;
    FILEMANAGER* access_ = nullptr;
    RELATIONMANAGER* relate_ = nullptr;
  };

  ManagerScope() = default;
  explicit ManagerScope(std::initializer_list<Manager> managers);
  ~ManagerScope() { close(); }
  ManagerScope(const ManagerScope&) = delete;
  ManagerScope& operator=(const ManagerScope&) = delete;

  // Opens one more; false when its Open failed.
  bool open(Manager m);
  // Opens each in order; false when any of them failed.
  bool open(std::initializer_list<Manager> managers);
  bool allOpen() const { return !failed_; }
  bool holds() const { return !opened_.empty(); }
  // Closes what the scope opened, last first, now.
  void close();

 private:
  std::vector<Manager> opened_;
  bool failed_ = false;
};

}  // namespace db
