/*
 * Tells whether a half-entered job row still has a form open. Rows of this process are looked up
 * in a set guarded by a mutex, rows of other stations by the time stamp in the row itself.
 */
#include "tables/jobs/NewJobRows.h"

#include <unistd.h>

#include <ctime>
#include <mutex>
#include <set>

#include "data/tables/JCHEADER.h"

namespace tlyjc::jobs {

namespace {
std::mutex openMutex;
std::set<std::uint32_t> openRows;  // rows this station's forms are adding
}  // namespace

std::string ThisStation() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
  return std::string(host) + ":" + std::to_string(::getpid());
}

std::int32_t NowSeconds() { return static_cast<std::int32_t>(std::time(nullptr)); }

void FormAddingOpened(std::uint32_t recordId) {
  std::lock_guard lock(openMutex);
  openRows.insert(recordId);
}

void FormAddingClosed(std::uint32_t recordId) {
  std::lock_guard lock(openMutex);
  openRows.erase(recordId);
}

bool RowBeingAdded() {
  const std::string station = JCH.AddingStation.clip();
  if (station.empty()) return false;
  // This process's own rows go by the set alone, so closing the form frees the row at once,
  // however fresh its stamp.
  if (station == ThisStation()) {
    std::lock_guard lock(openMutex);
    return openRows.count(JCH.RecordID) != 0;
  }
  // A stamp 599 seconds old still counts, one of 600 does not.
  return NowSeconds() - JCH.AddingSeen < kAddingStaleSeconds;
}

}  // namespace tlyjc::jobs
