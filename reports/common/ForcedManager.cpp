/*
 * Finds whether the signed-on user is limited to one manager's jobs by reading the user's row and
 * then the linked employee's. Both functions return the id without storing it in ForcedManagerID.
 */
#include "reports/common/ForcedManager.h"

#include <atomic>

#include "data/Globals.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERFILE.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

std::uint32_t ForcedManagerID = 0;

namespace {
std::atomic<bool> noticeHeld{false};
}  // namespace

void HoldForcedManagerNotice(bool held) { noticeHeld = held; }

std::uint32_t ForcedManagerOfUser(bool* announce) {
  if (announce) *announce = false;
  db::TableScope tables{USERFILE, PREMP};
  db::CLEAR(USERFILE);
  USR.UserID = USERID;
  db::GET(USERFILE, USR_KEYUSERID);
  const bool userFound = rt::ERRORCODE() == 0;
  // Position 12 counts from 1, and only "0" restricts: a blank or shorter option string does not.
  if (!userFound || USR.EmployeeID == 0 || rt::SUB(USR.Options.str(), 12, 1) != "0") return 0;
  db::CLEAR(PREMP);
  PRE.EmployeeID = USR.EmployeeID;
  db::GET(PREMP, PRE_KEYEMPLOYEEID);
  const bool found = rt::ERRORCODE() == 0;
  if (!found || !(PRE.ProjectManager || PRE.Superintendent)) return 0;
  // Set only once a restriction is certain, so an unrestricted user gets no message.
  if (announce) *announce = rt::SUB(USR.Options.str(), 13, 1) == "1";
  return PRE.EmployeeID;
}

std::uint32_t ApplyForcedManager() {
  bool announce = false;
  const std::uint32_t id = ForcedManagerOfUser(&announce);
  if (id && announce && !noticeHeld) CallProcedure("DISPLAYFORCEMANAGERMESSAGE");
  return id;
}

}  // namespace tlyjc
