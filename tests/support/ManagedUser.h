#pragma once
// The signed-on user tied to a project manager: his reports show only the
// jobs that manager manages.
#include <cstdint>

#include "data/tables/JCMANAGER.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERFILE.h"
#include "db/File.h"
#include "rt/Errors.h"

namespace tlytest {

// `user` (added when he is not one yet) becomes employee `manager` (named
// `name`), a project manager of `job` alone; option 12 "0" limits him to his
// jobs and option 13 "0" tells him nothing.
inline void limitUserToManagerOf(const char* user, std::uint32_t manager, const char* job, const char* name = "") {
  for (db::File* f : {&USERFILE, &PREMP, &JCMANAGER}) db::OPEN(*f);
  db::CLEAR(USERFILE);
  USR.UserID = user;
  db::GET(USERFILE, USR_KEYUSERID);
  const bool known = rt::ERRORCODE() == 0;
  if (!known) {
    db::CLEAR(USERFILE);
    USR.UserID = user;
  }
  USR.EmployeeID = manager;
  USR.Options = "11111111111001111111";
  if (known) db::PUT(USERFILE);
  else db::ADD(USERFILE);
  db::CLEAR(PREMP);
  PRE.EmployeeID = manager;
  PRE.FullName = name;
  PRE.ProjectManager = 1;
  db::ADD(PREMP);
  db::CLEAR(JCMANAGER);
  JCM.JobID = job;
  JCM.EmployeeID = manager;
  JCM.Type = "Project Manager";
  db::ADD(JCMANAGER);
  for (db::File* f : {&USERFILE, &PREMP, &JCMANAGER}) db::CLOSE(*f);
}

}  // namespace tlytest
