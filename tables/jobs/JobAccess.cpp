/*
 * Loads the signed-on user's row into the shared USR buffer and answers the change right from that
 * buffer. MayChangeJobs reads nothing itself, so ReadSignedOnUser has to run first.
 */
#include "tables/jobs/JobAccess.h"

#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/USERFILE.h"
#include "db/TableScope.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"

namespace tlyjc::jobs {

bool ReadSignedOnUser(bool report) {
  const db::ManagerScope files{Access_USERFILE};
  CLEAR(USR);
  USR.UserID = USERID;
  const bool ok = Access_USERFILE.TryFetch(USR_KEYUSERID) == db::Level::Benign;
  if (!ok) {
    const std::string text = rt::ERROR() + " Getting User Record";
    // Clearing leaves JobCostAccess 0, so MayChangeJobs refuses after a failed read.
    CLEAR(USR);
    USR.UserID = USERID;
    if (report) ShowMessage({text, "", MessageIcon::Exclamation});
  }
  return ok;
}

bool MayChangeJobs() { return USR.JobCostAccess != 0; }

void ShowAccessDenied() {
  classlib::AudibleBeep();
  ShowMessage({"Your user access level is insufficient to make changes to Jobs.", "Access Denied",
               MessageIcon::Exclamation});
}

}  // namespace tlyjc::jobs
