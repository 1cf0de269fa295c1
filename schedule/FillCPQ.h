#pragma once
// Filling the critical path queue for the job in the JCHEADER buffer, from
// the company file, in the timer slices of the window that shows it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "schedule/CriticalPathEngine.h"

namespace ui {
class Window;
}

namespace tlyjc {

// The job's activities (saved order) and their prerequisite rows (in the
// order the rows were written).
schedule::Network ReadJobNetwork(std::string_view jobId);

// Items of work per timer event; a window may lower it (tests use 1).
void SetCriticalPathSlice(std::size_t items);
std::size_t CriticalPathSlice();

// Computes CPQ and ScheduleSpanDays for JCH:JobID. Does nothing while
// `stopFlag` is set. Closing `window` while the work waits for its timer
// stops it with a message, sets `stopFlag` and leaves the partial queue; a
// cycle does the same after naming it. Prerequisites left out are named
// after the computation. Answers true when the queue is complete. A job
// whose rows cannot all be read leaves the queue empty and answers false,
// the failure noted on the thread for the window to tell with its list's.
bool FillCPQ(ui::Window& window, std::uint8_t& stopFlag);

// Copies the rows of a run into CPQ (and its span once it is done).
void StoreCriticalPath(const schedule::CriticalPathRun& run);

}  // namespace tlyjc
