#include "app/Session.h"

#include <cstdlib>
#include <filesystem>

#if __has_include("db/Company.h") && __has_include("db/ErrorClass.h")
#include "db/Company.h"
#include "db/ErrorClass.h"
#define TALLYRA_HAVE_DB 1
#endif
#if defined(TALLYRA_HAVE_DB) && __has_include("data/DemoCompany.h")
#include "data/CompanyGlobals.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "rt/Errors.h"
#define TALLYRA_HAVE_DATA 1
#endif

namespace tallyra {

std::string dataFolder() {
  if (const char* h = std::getenv("TALLYRA_HOME"); h && *h) return h;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tallyra";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tallyra";
  return ".";
}

bool Session::start(const Options& o, std::string& why) {
#ifdef TALLYRA_HAVE_DB
  static db::ERRORCLASS errors;
  errors_ = &errors;
  std::string path = o.company;
  if (path.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dataFolder(), ec);
    path = dataFolder() + "/demo.tly";
#ifdef TALLYRA_HAVE_DATA
    std::string message;
    if (!data::ensureDemoCompany(path, &message)) {
      why = "the demo company " + path + " could not be created: " + message;
      return false;
    }
#endif
  }
  if (!db::Company::openOrCreate(path)) {
    why = "the company " + path + " could not be opened: " + db::Company::message();
    return false;
  }
  company_ = path;
  user_ = o.user.empty() ? std::string("(no user)") : o.user;
#ifdef TALLYRA_HAVE_DATA
  // Without --user the demo company's administrator signs on, or else the
  // first user of the company.
  std::string user = o.user;
  if (user.empty()) {
    OPEN(USERFILE);
    CLEAR(USERFILE);
    USR.UserID = data::kDemoUser;
    GET(USERFILE, USR_KEYUSERID);
    if (rt::ERRORCODE()) {
      SET(USR_KEYUSERID);
      NEXT(USERFILE);
    }
    if (rt::ERRORCODE() == 0) user = USR.UserID.clip();
    CLOSE(USERFILE);
  }
  if (!user.empty()) {
    if (!data::loadCompanyGlobals(user) && !o.user.empty()) {
      why = "the user " + o.user + " is not in the company's user file";
      db::Company::close();
      return false;
    }
    user_ = USERID.clip();
  }
#endif
#else
  (void)why;
  company_ = o.company.empty() ? std::string("(the table layer is not built yet)") : o.company;
  user_ = o.user.empty() ? std::string("(no user)") : o.user;
#endif
  return true;
}

void Session::end() {
#ifdef TALLYRA_HAVE_DB
  db::Company::close();
#endif
}

}  // namespace tallyra
