/*
 * Shows a wait window that watches an atomic flag, which another thread can set to 1 to end it;
 * the flag is not set back to 0 here.
 */
#include "siblings/DataMessage.h"

#include "ui/WaitWindow.h"

namespace tlymisc {

std::atomic<std::uint8_t> CLOSEDATAMESSAGE{0};

bool DISPLAYDATAMESSAGE(const std::function<void()>& stop) {
  ui::WaitWindow w("Please wait while the report data is gathered ...");
  return w.run([] { return CLOSEDATAMESSAGE.load() == 1; }, stop);
}

}  // namespace tlymisc
