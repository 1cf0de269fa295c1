#pragma once
// The jobs a manager's user is shown. A user linked to an employee who is a
// project manager or superintendent manages the jobs whose manager lists
// (JCH:PMList, JCH:SuperList: ids framed by "*") name that employee; when his
// USR:ManagerFilter is "0" every job list he is offered (the job browse, its
// search, "Select a Job", the budget-line lookup of all jobs, the limit
// windows' job search) holds those jobs only.
//
//   const JobManager m = SignedOnJobManager();
//   if (m.limits() && !m.manages(pmList, superList)) continue;   // not offered
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "data/tables/USERFILE.h"

namespace tlyjc {

struct JobManager {
  std::string empCode;  // "*" id "*"; blank: the user manages no jobs
  std::string name;     // the employee's full name
  bool projectManager = false, superintendent = false;
  bool forced = false;  // USR:ManagerFilter "0": he sees his jobs only
  bool unread = false;  // his row or his employee's could not be read

  // Whether the user is held to the jobs he manages (to none when who he
  // manages could not be read).
  bool limits() const { return unread || (forced && !empCode.empty()); }
  // Whether a job with these manager lists is one he manages: a project
  // manager's in the first, a superintendent's in the second, one who is
  // both in either.
  bool manages(std::string_view pmList, std::string_view superList) const;
  // The same test as a list filter's text over the job buffer of `prefix`
  // ("JCH", "JCH1"), the code bound as `codeName`.
  std::string condition(std::string_view prefix, std::string_view codeName = "LOC:EmpCode") const;
};

// The manager of the user row `user` (its employee read past the PREMP
// buffer). No employee, or one of neither role: no manager; an employee who
// cannot be read: unread, the failure on the thread.
JobManager JobManagerOf(const USERFILE_Record& user);
// The manager of the signed-on user, his row read past the USERFILE buffer.
JobManager SignedOnJobManager();

// The ids (upper case) of the jobs `m` manages; none when the jobs could not
// be read (the thread's error set).
std::optional<std::set<std::string>> JobsManagedBy(const JobManager& m);

}  // namespace tlyjc
