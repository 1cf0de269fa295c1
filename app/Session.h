#pragma once
// The company and the signed-on user of one run of the program: opens the
// company database (the demo company by default, created on first run),
// reads the user from USERFILE and sets the data library's globals.
#include <string>

namespace tallyra {

struct Options {
  std::string company;  // empty: the demo company
  std::string user;     // empty: the first user of the company
  bool autoEntry = true;  // the suite's remembered-entries switch
};

class Library;

class Session {
 public:
  bool start(const Options& o, std::string& why);
  void end();
  // After the library's INIT: its remembered entries follow the suite's
  // switch and are kept in the company's data folder.
  void libraryStarted(const Library& lib) const;
  std::string companyText() const { return company_; }
  std::string userText() const { return user_; }
  // The error object handed to the library's INIT (null when the table
  // layer is not built).
  void* errorObject() const { return errors_; }

 private:
  std::string company_ = "(no company)";
  std::string user_ = "(no user)";
  void* errors_ = nullptr;
};

// Where the demo company lives: $TALLYRA_HOME, else ~/.local/share/tallyra.
std::string dataFolder();

}  // namespace tallyra
