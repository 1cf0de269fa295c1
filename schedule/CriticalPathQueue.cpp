/*
 * Defines the critical path queue and the values shared beside it; both functions hold the queue's
 * lock for a whole linear scan.
 */
#include "schedule/CriticalPathQueue.h"

namespace tlyjc {

rt::SharedQueue<CpqRow> CPQ;
std::atomic<std::uint32_t> ScheduleSpanDays{0};
std::atomic<std::int32_t> GridStartDate{0};
std::atomic<std::uint32_t> NextActivitySort{0};
std::atomic<std::uint32_t> CurrentActivity{0};

bool FindCpqRow(std::uint32_t activityId, CpqRow& row) {
  auto lock = CPQ.lock();
  // Records count from 1, so the loop includes records() itself; the first match wins.
  for (std::size_t i = 1; i <= CPQ.records(); ++i) {
    if (CPQ.at(i).QActivityID == activityId) {
      row = CPQ.at(i);
      return true;
    }
  }
  return false;
}

std::uint32_t NextSortFromCpq() {
  auto lock = CPQ.lock();
  std::uint32_t largest = 0;
  for (std::size_t i = 1; i <= CPQ.records(); ++i) largest = std::max(largest, CPQ.at(i).QSort);
  return largest + 1;
}

}  // namespace tlyjc
