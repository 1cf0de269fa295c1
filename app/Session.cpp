#include "app/Session.h"

#include <cstdlib>
#include <filesystem>

#if __has_include("db/Company.h") && __has_include("db/ErrorClass.h")
#include "db/Company.h"
#include "db/ErrorClass.h"
#define TALLYRA_HAVE_DB 1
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
  }
  if (!db::Company::openOrCreate(path)) {
    why = "the company " + path + " could not be opened: " + db::Company::message();
    return false;
  }
  company_ = path;
  user_ = o.user.empty() ? std::string("(no user)") : o.user;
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
