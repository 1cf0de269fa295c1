#pragma once
// The message the suite shows while a report gathers its data. The report
// gathers on a worker thread and the window thread shows the message until
// the worker says it is over (CLOSEDATAMESSAGE 1) or the user cancels.
#include <atomic>
#include <cstdint>
#include <functional>

namespace tlymisc {

// Set to 1 (from any thread) when the gathering is over: the message closes.
extern std::atomic<std::uint8_t> CLOSEDATAMESSAGE;

// Shows the message until CLOSEDATAMESSAGE is 1. Cancel calls `stop` (which
// tells the worker to end) and the message stays until the worker has set
// CLOSEDATAMESSAGE. True when the gathering ended without a cancel.
bool DISPLAYDATAMESSAGE(const std::function<void()>& stop);

}  // namespace tlymisc
