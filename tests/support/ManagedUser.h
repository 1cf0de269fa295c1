#pragma once
// The signed-on user tied to a project manager: his reports show only the
// jobs that manager manages.
#include <cstdint>

#include "data/tables/JCMANAGER.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERFILE.h"
#include "db/File.h"

namespace tlytest {

// `user` becomes employee `manager`, a project manager of `job` alone;
// option 12 "0" limits him to his jobs and option 13 "0" tells him nothing.
inline void limitUserToManagerOf(const char* user, std::uint32_t manager, const char* job) {
  for (db::File* f : {&USERFILE, &PREMP, &JCMANAGER}) db::OPEN(*f);
  db::CLEAR(USERFILE);
  USR.UserID = user;
  db::GET(USERFILE, USR_KEYUSERID);
  USR.EmployeeID = manager;
  USR.Options = "11111111111001111111";
  db::PUT(USERFILE);
  db::CLEAR(PREMP);
  PRE.EmployeeID = manager;
  PRE.ProjectManager = 1;
  db::ADD(PREMP);
  db::CLEAR(JCMANAGER);
  JCM.JobID = job;
  JCM.EmployeeID = manager;
  db::ADD(JCMANAGER);
  for (db::File* f : {&USERFILE, &PREMP, &JCMANAGER}) db::CLOSE(*f);
}

}  // namespace tlytest
