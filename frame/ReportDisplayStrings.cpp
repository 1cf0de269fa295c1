#include "frame/ReportDisplayStrings.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "report/PageFileQueue.h"
#include "rt/Strings.h"

namespace tlyjc {
void LoadReportDisplayStrings(std::string_view askText, std::string_view askTitle, std::string_view userText,
                              std::string_view iniFile) {
  report::setDisplayStrings(report::readDisplayStrings(iniFile, askText, askTitle, userText));
}

ReportDisplayStrings CurrentReportDisplayStrings() { return report::displayStrings(); }

// ---------------------------------------------------------------------------
// Preview page files

// The report layer's private page folder: one per process for every
// report's pages.
std::string PreviewPageFolder() { return report::pageFolder(); }

void RemovePreviewPageFolder() { report::removePageFolder(); }

std::string ReportPreviewTempFileName(long page) {
  static std::atomic<unsigned long> sequence{0};
  thread_local std::string lastName;
  const std::string folder = PreviewPageFolder();

  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  ::localtime_r(&t, &local);
  const long hundredths =
      (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100L +
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 /
                        10);
  char stem[64];
  std::snprintf(stem, sizeof stem, "%04ld%04ld", hundredths % 10000, page);
  // The time and page alone repeat within a hundredth of a second (two
  // reports, two threads); the sequence number keeps every name new.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name =
        folder + "/" + stem + "-" + std::to_string(sequence.fetch_add(1, std::memory_order_relaxed)) + ".wmf";
    const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      lastName = rt::SUB(name, 1, 259);
      return lastName;
    }
    if (errno != EEXIST) break;
  }
  lastName.clear();
  return lastName;
}

}  // namespace tlyjc
