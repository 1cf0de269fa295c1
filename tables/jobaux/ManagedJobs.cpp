/*
 * Finds out which jobs a project manager or superintendent is held to. The user's employee id
 * leads to the PREMP row with name and roles, and the resulting JobManager is matched against each
 * job's PMList and SuperList, in memory by manages() or as filter text from condition(). A failed
 * read gives an unread manager who matches no job, kept apart from a user who simply has no
 * manager role.
 */
#include "tables/jobaux/ManagedJobs.h"

#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/PREMP.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

namespace {

// Who he manages is not known: he is held to no job (the failure stays on
// the thread for the list's reads to tell).
JobManager unread() {
  JobManager m;
  m.unread = true;
  return m;
}

JobManager managerOf(std::uint32_t employee, std::string_view managerFilter) {
  JobManager m;
  if (employee == 0) return m;
  const db::TableScope tables{PREMP};
  const auto rows = db::readColumns(PRE_KEYEMPLOYEEID, {"FullName", "ProjectManager", "Superintendent"},
                                    {{"EmployeeID", rt::Value(static_cast<std::int64_t>(employee))}});
  if (!rows) return unread();
  if (rows->empty()) return m;
  const auto& r = rows->front();
  m.projectManager = r[1].toInt() != 0;
  m.superintendent = r[2].toInt() != 0;
  if (!m.projectManager && !m.superintendent) return JobManager{};
  m.name = rt::CLIP(r[0].toText());
  // The stars mark both ends of the id, so employee 12 is not found inside "*112*".
  m.empCode = "*" + std::to_string(employee) + "*";
  m.forced = rt::CLIP(managerFilter) == "0";
  return m;
}

bool holds(std::string_view list, const std::string& code) {
  // An empty code would be found in every list, so it is turned away first.
  return !code.empty() && list.find(code) != std::string_view::npos;
}

}  // namespace

bool JobManager::manages(std::string_view pmList, std::string_view superList) const {
  if (unread || empCode.empty()) return false;
  const bool pm = projectManager && holds(pmList, empCode);
  const bool su = superintendent && holds(superList, empCode);
  return pm || su;
}

// `codeName` goes into the text unquoted, as the name the filter evaluates, not the code itself.
// Only the OR form needs brackets, so that it can be joined to other conditions.
std::string JobManager::condition(std::string_view prefix, std::string_view codeName) const {
  const std::string code(codeName), p(prefix);
  const std::string inPm = "INSTRING(" + code + "," + p + ":PMList,1,1)";
  const std::string inSuper = "INSTRING(" + code + "," + p + ":SuperList,1,1)";
  if (unread) return "(0=1)";
  if (projectManager && superintendent) return "(" + inPm + " OR " + inSuper + ")";
  if (superintendent) return inSuper;
  if (projectManager) return inPm;
  return "(0=1)";
}

JobManager JobManagerOf(const USERFILE_Record& user) { return managerOf(user.EmployeeID, user.ManagerFilter.view()); }

JobManager SignedOnJobManager() {
  const db::TableScope tables{USERFILE};
  const auto rows =
      db::readColumns(USR_KEYUSERID, {"EmployeeID", "ManagerFilter"}, {{"UserID", rt::Value(USERID.clip())}});
  if (!rows) return unread();
  if (rows->empty()) return {};
  const auto& r = rows->front();
  return managerOf(static_cast<std::uint32_t>(r[0].toInt()), rt::CLIP(r[1].toText()));
}

// An empty set means no job is managed, nullopt that the jobs could not be read. Ids are stored in
// upper case, so look them up that way, as SearchJobs does.
std::optional<std::set<std::string>> JobsManagedBy(const JobManager& m) {
  std::set<std::string> ids;
  if (m.unread || m.empCode.empty()) return ids;
  const db::TableScope tables{JCHEADERALIAS};
  const auto rows = db::readColumns(JCH1_KEYJOBID, {"JobID", "PMList", "SuperList"}, {});
  if (!rows) return std::nullopt;
  for (const auto& r : *rows)
    if (m.manages(r[1].toText(), r[2].toText())) ids.insert(rt::UPPER(rt::CLIP(r[0].toText())));
  return ids;
}

}  // namespace tlyjc
