/*
 * Writes one activity row through the file manager when logging is on, opening and closing USERLOG
 * around each insert.
 */
#include "frame/UserLog.h"

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "rt/DateTime.h"

namespace tlyjc {

bool UserActivityLogged() { return GLO.LOGUSERACTIVITY == 2; }

bool LogUserActivity(std::string_view area, std::string_view description) {
  if (!UserActivityLogged()) return false;
  db::OPEN(USERLOG);
  Access_USERLOG.PrimeRecord();
  ULG.UserID = USERID;
  ULG.Date = rt::TODAY();
  ULG.Time = rt::CLOCK();
  ULG.Area = area;
  ULG.Description = description;
  // The result is kept so that the table is closed before returning.
  const bool ok = Access_USERLOG.Insert() == db::Level::Benign;
  db::CLOSE(USERLOG);
  return ok;
}

}  // namespace tlyjc
