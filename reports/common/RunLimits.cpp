/*
 * Settles the limits of a report run: completed range ends, the jobs its managers allow and the
 * last day of its period window. RunLimits completes its own copy of the format in the
 * constructor, then works out the rest on first request and keeps the answers, so a body can ask
 * for each row without new reads. The manager limit builds on the forced manager, and it and the
 * period end both use the completed copy.
 */
#include "reports/common/RunLimits.h"

#include <algorithm>

#include "calc/OpenEnds.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERFILE.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/KeyText.h"
#include "db/TableScope.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/ReadFailure.h"
#include "rt/Errors.h"
#include "rt/FString.h"
#include "rt/Strings.h"

namespace tlyjc {

void CompleteRunLimits(JCLIMITS_Record& f) { CompleteRunLimits(f, rt::TODAY()); }

void CompleteRunLimits(JCLIMITS_Record& f, rt::Date today) {
  if (f.SelectedCustomers == 1 && f.CustomerTo == 0) f.CustomerTo = 99999999;
  // Without a job selection, whatever the format still holds in JobFrom and JobTo is overwritten,
  // so a leftover range cannot narrow the run.
  if (f.SelectedJobs != 1) {
    f.JobFrom = "";
    f.JobTo = kOpenTextEnd;
  } else if (f.JobTo.clip().empty()) {
    f.JobTo = kOpenTextEnd;
  }
  if (f.SelectedCostCodes == 1 && f.CostCodeTo.clip().empty()) f.CostCodeTo = kOpenTextEnd;
  calc::CompleteWindowEnds(f, today);
}

rt::Date PeriodWindowEnd(const JCLIMITS_Record& f) {
  if (f.SelectedFP == 0) return 0;
  const long long to = f.FPTo.value().toInt();
  if (to < 0) return 0;
  const GLFISCAL_Record kept = GLF;
  rt::Date end = 0;
  {
    db::TableScope tables{GLFISCAL};
    db::CLEAR(GLFISCAL);
    // The key runs from the highest period down: the first row at or below
    // the window's end is its last period.
    GLF.FiscalPeriod = static_cast<std::uint16_t>(std::min<long long>(to, 65535));
    // The cap above keeps a large end from wrapping in the 16-bit field, where 70000 would become
    // 4464. With periods 10, 11 and 14 and an end of 12, the walk starts at 11.
    db::SET(GLF_KEYFISCALPERIODDOWN, GLF_KEYFISCALPERIODDOWN);
    db::NEXT(GLFISCAL);
    if (!ReadFailed("GLFiscal") && rt::ERRORCODE() == 0 && GLF.FiscalPeriod <= to) end = GLF.EndDate;
    rt::clearError();
  }
  GLF = kept;
  return end;
}

void CompleteJobDateWindow(JCLIMITS_Record& f) {
  if (f.SelectedJournals >= 1 && f.SelectedJournals <= 11 && f.JournalTo.value().isZero())
    f.JournalTo = rt::Decimal(rt::kLastDate);
}

ManagerLimit::ManagerLimit(const JCLIMITS_Record& f, std::uint32_t forcedManager) {
  std::vector<std::uint32_t> employees;
  for (const std::uint32_t e : {forcedManager, static_cast<std::uint32_t>(f.ProjectManagerID),
                                static_cast<std::uint32_t>(f.SuperintendentID)})
    if (e != 0) employees.push_back(e);
  read(employees);
}

ManagerLimit::ManagerLimit(std::initializer_list<std::uint32_t> employees) {
  std::vector<std::uint32_t> named;
  for (const std::uint32_t e : employees)
    if (e != 0) named.push_back(e);
  read(named);
}

void ManagerLimit::read(const std::vector<std::uint32_t>& employees) {
  // Set before any read, so that a failed read still counts as a limit instead of admitting every
  // job.
  limits_ = !employees.empty();
  bool first = true;
  for (const std::uint32_t e : employees) {
    std::unordered_set<std::string, NoCaseHash, NoCaseEqual> managed;
    if (!db::eachKeyRow(JCM_KEYEMPLOYEEID, {"JobID"}, {rt::Value(static_cast<std::int64_t>(e))},
                        [&](const db::ColumnRow& r) { managed.emplace(rt::CLIP(std::string(r.text(0)))); })) {
      ReadFailed("JCManager");
      failed_ = true;
      jobs_.clear();
      return;
    }
    // The flag, not an empty jobs_, marks the first manager: if that one has no jobs, the next
    // one's set must not be taken as a fresh start. Jobs {A, B} and then {B, C} leave {B}.
    if (first) {
      jobs_ = std::move(managed);
      first = false;
    } else {
      for (auto it = jobs_.begin(); it != jobs_.end();) it = managed.count(*it) ? std::next(it) : jobs_.erase(it);
    }
  }
}

bool ManagerLimit::admits(std::string_view job) const {
  if (!limits_) return true;
  if (failed_) return false;
  return jobs_.count(rt::clipView(job)) != 0;
}

std::vector<std::string> ManagerLimit::jobs() const {
  std::vector<std::string> out(jobs_.begin(), jobs_.end());
  std::sort(out.begin(), out.end(),
            [](const std::string& a, const std::string& b) { return db::compareKeyText(a, b) < 0; });
  return out;
}

RunLimits::RunLimits(const JCLIMITS_Record& found, rt::Date today, bool jobDateWindow) : format_(found) {
  CompleteRunLimits(format_, today);
  if (jobDateWindow) CompleteJobDateWindow(format_);
}

std::uint32_t RunLimits::forcedManager() const {
  // The optional tells a cached 0 from a value not yet read, so a user without a forced manager is
  // looked up only once.
  if (!forced_) {
    const USERFILE_Record user = USR;
    const PREMP_Record employee = PRE;
    forced_ = ForcedManagerOfUser();
    USR = user;
    PRE = employee;
  }
  return *forced_;
}

const ManagerLimit& RunLimits::managers() const {
  if (!managers_) managers_.emplace(format_, forcedManager());
  return *managers_;
}

rt::Date RunLimits::periodWindowEnd() const {
  if (!periodEnd_) periodEnd_ = PeriodWindowEnd(format_);
  return *periodEnd_;
}

}  // namespace tlyjc
