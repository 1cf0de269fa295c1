/*
 * Lets one window at a time hold a job's entries, through a JCFIELDHOLD row carrying the window's
 * name and the time it was last seen. An EntryHold lists its name in gLive while it exists; take()
 * writes the row in a transaction, StillHeld() confirms and renews it, and release() deletes it.
 * Alive() judges another window's row by taking its host:pid:n name apart, so the name's shape
 * must not change alone.
 */
#include "reports/field/EntryHold.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <set>

#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetRun.h"

namespace tlyjc::field {

namespace {

// Guards gLive, which windows on different threads may change.
std::mutex gLiveMutex;
std::set<std::string> gLive;  // the names of this program's windows
std::atomic<std::uint64_t> gNext{0};

std::string HostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
  return host;
}
std::string ThisProgram() { return HostName() + ":" + std::to_string(::getpid()) + ":"; }

std::int32_t Now() { return static_cast<std::int32_t>(std::time(nullptr)); }

// Whether the window named `station` may still hold what it holds.
bool Alive(const std::string& station, std::int32_t seen) {
  if (station.empty()) return false;
  const std::string program = ThisProgram();
  // The prefix ends in a colon, so process 12 does not match 123. For this program's own windows
  // the list decides, whatever the row's age.
  if (station.rfind(program, 0) == 0) {
    std::lock_guard lock(gLiveMutex);
    return gLive.count(station) != 0;
  }
  const auto host = station.find(':');
  const auto pid = station.find(':', host == std::string::npos ? host : host + 1);
  if (host != std::string::npos && pid != std::string::npos && station.substr(0, host) == HostName()) {
    const long id = std::atol(station.substr(host + 1, pid - host - 1).c_str());
    // Signal 0 only tests for the process. ESRCH alone proves it gone; a refusal for lack of
    // permission means it exists.
    if (id > 0 && ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH) return false;
  }
  // A row seen 11 hours ago still counts (39600 is under 43200); at exactly 12 hours it does not.
  return Now() - seen < kHoldStaleSeconds;
}

std::string HostOf(const std::string& station) { return station.substr(0, station.find(':')); }

// Reads the job's hold row into JCFH: true when there is one, false when
// there is none; the error left set when it could not be read.
bool ReadHold(std::string_view job, bool& failed) {
  CLEAR(JCFH);
  JCFH.JobID = std::string(job);
  db::GET(JCFIELDHOLD, JCFH_KEYJOBID);
  const int code = rt::ERRORCODE();
  failed = code != 0 && code != rt::kRecordNotFound;
  if (code == rt::kRecordNotFound) rt::clearError();
  return code == 0;
}

}  // namespace

EntryHold::EntryHold() : name_(ThisProgram() + std::to_string(++gNext)) {
  std::lock_guard lock(gLiveMutex);
  gLive.insert(name_);
}

EntryHold::~EntryHold() {
  // The row goes before the name does, so no window here sees it as abandoned in between.
  release();
  std::lock_guard lock(gLiveMutex);
  gLive.erase(name_);
}

EntryHold::Take EntryHold::take(std::string_view job) {
  // Asking again for the same job, in any letter case, keeps the hold.
  if (!job_.empty() && rt::UPPER(job_) != rt::UPPER(std::string(job))) release();
  heldBy_.clear();
  rt::clearError();
  db::TableScope tables{JCFIELDHOLD};
  if (rt::ERRORCODE()) return Take::Failed;
  db::LOGOUT(5, JCFIELDHOLD);
  if (rt::ERRORCODE()) return Take::Failed;
  bool failed = false;
  const bool exists = ReadHold(job, failed);
  if (failed) {
    // Saved first, because the rollback may replace the error the caller is to see.
    const rt::ErrorState why = rt::saveError();
    db::ROLLBACK();
    rt::restoreError(why);
    return Take::Failed;
  }
  if (exists && JCFH.Station.clip() != name_ && Alive(JCFH.Station.clip(), JCFH.Seen)) {
    heldBy_ = HostOf(JCFH.Station.clip());
    db::ROLLBACK();
    rt::clearError();
    return Take::Elsewhere;
  }
  JCFH.Station = name_;
  JCFH.Seen = Now();
  if (exists)
    db::PUT(JCFIELDHOLD);
  else
    db::ADD(JCFIELDHOLD);
  if (!rt::ERRORCODE()) db::COMMIT();
  if (rt::ERRORCODE()) {
    // Another station took it in the same moment (a duplicate or a changed
    // row): theirs.
    const int code = rt::ERRORCODE();
    const rt::ErrorState why = rt::saveError();
    db::ROLLBACK();
    if (code == rt::kDuplicateKey || code == rt::kRecordChanged) {
      rt::clearError();
      return Take::Elsewhere;
    }
    rt::restoreError(why);
    return Take::Failed;
  }
  job_ = std::string(job);
  return Take::Held;
}

void EntryHold::release() {
  if (job_.empty()) return;
  const std::string job = job_;
  // Cleared before the delete, so a second call does nothing.
  job_.clear();
  const rt::ErrorState before = rt::saveError();
  {
    db::TableScope tables{JCFIELDHOLD};
    bool failed = false;
    // A row that now names another window is left alone.
    if (!rt::ERRORCODE() && ReadHold(job, failed) && JCFH.Station.clip() == name_) db::DELETE(JCFIELDHOLD);
  }
  // A hold left behind is taken over once its window is gone.
  rt::restoreError(before);
}

std::string StillHeld(std::string_view job, std::string_view holder) {
  db::TableScope tables{JCFIELDHOLD};
  bool failed = false;
  const bool exists = !rt::ERRORCODE() && ReadHold(job, failed);
  // ReadHold() clears the not-found error, so what remains here is a real failure.
  if (rt::ERRORCODE()) return budgets::ReadingFailure("JCFieldHold", job);
  if (!exists || JCFH.Station.clip() != holder)
    return "The field report of Job " + std::string(job) +
           " was taken over by another station while this window was open: its entries are that station's now.";
  JCFH.Seen = Now();
  db::PUT(JCFIELDHOLD);
  if (rt::ERRORCODE()) return budgets::RowFailure("Saving JCFieldHold", job);
  return {};
}

}  // namespace tlyjc::field
