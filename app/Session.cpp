#include "app/Session.h"

#include <cstdlib>
#include <filesystem>

#include "app/Library.h"
#include "data/Globals.h"
#include "db/Company.h"
#include "db/ErrorClass.h"
#include "data/CompanyGlobals.h"
#include "data/DemoCompany.h"
#include "rt/Errors.h"

namespace tallyra {

std::string dataFolder() {
  if (const char* h = std::getenv("TALLYRA_HOME"); h && *h) return h;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tallyra";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tallyra";
  return ".";
}

bool Session::start(const Options& o, std::string& why) {
  static db::ERRORCLASS errors;
  errors_ = &errors;
  std::string path = o.company;
  if (path.empty()) {
    // the demo company, made on first run
    std::error_code ec;
    std::filesystem::create_directories(dataFolder(), ec);
    path = dataFolder() + "/demo.tly";
    std::string msg;
    if (!data::ensureDemoCompany(path, &msg)) {
      why = "the demo company " + path + " could not be made: " + msg;
      return false;
    }
  } else if (!db::Company::isServer(path)) {
    // Looked at without throwing: a folder we may not read, a link loop or
    // an over-long name gets its own one-line reason below.
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    if (st.type() == std::filesystem::file_type::not_found) {
      why = "there is no company " + db::Company::shownName(path);
      return false;
    }
  }
  if (!db::Company::open(path)) {
    why = db::Company::message();  // it names the file
    return false;
  }
  std::string user = o.user.empty() ? std::string(data::kDemoUser) : o.user;
  if (!data::loadCompanyGlobals(user)) {
    why = "user " + user + " cannot sign on to " + path + ": " + (rt::ERRORCODE() ? rt::ERROR() : std::string("unknown user"));
    db::Company::close();
    return false;
  }
  company_ = path;
  user_ = user;
  // A server company has no folder of its own: its data folder is the
  // program's.
  const std::filesystem::path file(path);
  std::error_code ec;
  const bool onDisk = std::filesystem::is_regular_file(file, ec);
  DATAPATH = onDisk ? std::filesystem::absolute(file, ec).parent_path().string() : dataFolder();
  GLO.EASYAUTOENTRY = o.autoEntry ? 1 : 0;
  return true;
}

void Session::libraryStarted(const Library& lib) const { lib.run("TOGGLEEASYAUTOENTRYJC"); }

void Session::end() { db::Company::close(); }

}  // namespace tallyra
