#pragma once
// A company is one SQLite database file, or a database on a server named by
// a postgresql:// URI or a service ("service=office"; the password comes
// from the client's password file, service file or environment, never from
// the location). One company is current for the whole process; every thread
// reaches it through its own connection, opened on the thread's first file
// operation.
//
//   db::Company::create("/data/demo.tly");   // new file, every declared table
//   db::Company::open("/data/demo.tly");     // make it current for all threads
//   db::Company::open("postgresql://office-server/acme");
//   OPEN(JCHEADER); ...                       // then the procedures' file code
#include <string>

namespace db {

class Company {
 public:
  // Creates a new company database with every declared table (and key).
  // False, with the thread's error and message() set, when the file already
  // exists or cannot be written.
  static bool create(const std::string& path);
  // Makes `path` the current company. Checks first that it is a company
  // database (SQLite, this system's application id, readable schema) and
  // writes nothing to it when it is not: false, error 47 or 90, message().
  static bool open(const std::string& path);
  // Whether the last open of a company file checked every page of it: it
  // does unless the file is large (over 256 MB: its header and schema only)
  // or exactly as this program left it at a clean close (nothing has written,
  // copied or replaced it since; "<file>-checked" beside it says so).
  static bool lastOpenCheckedPages();
  // Creates the file when missing, then opens it.
  static bool openOrCreate(const std::string& path);
  static void close();
  // The current company's location (file path or server URI).
  static std::string path();
  // The current company is on a database server.
  static bool server();
  // `location` names a server company (otherwise a file).
  static bool isServer(const std::string& location);
  // The last failure of create/open, as a sentence for the user.
  static std::string message();
  // A file name as messages show it: an over-long one cut in the middle.
  static std::string shownName(const std::string& path);
  // Folds a closed company file's write-ahead log into the file, so that it
  // is one file to copy; false with `message` when it cannot.
  static bool settleFile(const std::string& path, std::string& message);
  // Copies the current company file, as the calling thread's connection sees
  // it, to the new file `target`; false with `message` (and no target left)
  // when it cannot.
  static bool backupFile(const std::string& target, std::string& message);
  // Full integrity check of a company file (slow on large files).
  static bool verify(const std::string& path, std::string& message);
  // Whether files create their table when it is missing (default true); off,
  // OPEN of a missing table fails with 2 as the runtime's drivers do.
  static void setCreateMissing(bool on);
  static bool createMissing();
  // Raised whenever the current company changes; connections compare it.
  static unsigned generation();

 private:
  static bool createTables(const std::string& path);
};

}  // namespace db
