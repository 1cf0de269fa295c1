/*
 * Registers one fixed list of window names on a caller's script, through a single function that
 * makes one allow call per name and keeps no state of its own.
 */
#pragma once
// The progress windows of every report family, for a script that runs any
// family's report and lets each show its progress as it goes.
#include "ui/HeadlessDriver.h"

namespace tlytest {

// Works on the caller's own script through the reference and returns nothing, so a test that must
// know which window appeared has to check that itself.
inline void allowEveryReportsProgress(ui::Script& s) {
  // The names are written out one by one, not derived from a pattern, so a window named otherwise
  // gets no allow call until it is added here. The last four entries are plain wording without the
  // P-number form, and go through the same call.
  for (const char* p : {"P64$PROGRESSWINDOW", "P77$PROGRESSWINDOW", "P83$PROGRESSWINDOW", "P98$PROGRESSWINDOW",
                        "P100$PROGRESSWINDOW", "P136$PROGRESSWINDOW", "P144$PROGRESSWINDOW", "P146$PROGRESSWINDOW",
                        "P160$PROGRESSWINDOW", "P174$PROGRESSWINDOW", "P179$PROGRESSWINDOW", "P193$PROGRESSWINDOW",
                        "P211$PROGRESSWINDOW", "P220$PROGRESSWINDOW", "P237$PROGRESSWINDOW", "P25$PROGRESSWINDOW",
                        "P257$PROGRESSWINDOW", "P279$PROGRESSWINDOW", "P28$PROGRESSWINDOW", "P284$PROGRESSWINDOW",
                        "P305$PROGRESSWINDOW", "P317$PROGRESSWINDOW", "P343$PROGRESSWINDOW", "P382$PROGRESSWINDOW",
                        "P420$PROGRESSWINDOW", "P44$PROGRESSWINDOW", "P463$PROGRESSWINDOW", "P465$PROGRESSWINDOW",
                        "P48$PROGRESSWINDOW", "P502$PROGRESSWINDOW", "P51$PROGRESSWINDOW", "P531$PROGRESSWINDOW",
                        "P566$PROGRESSWINDOW", "P607$PROGRESSWINDOW", "P629$PROGRESSWINDOW", "P640$PROGRESSWINDOW",
                        "P672$PROGRESSWINDOW", "P68$PROGRESSWINDOW", "P701$PROGRESSWINDOW", "P711$PROGRESSWINDOW",
                        "P720$PROGRESSWINDOW", "P739$PROGRESSWINDOW", "P749$PROGRESSWINDOW", "P758$PROGRESSWINDOW",
                        "P772$PROGRESSWINDOW", "P811$PROGRESSWINDOW", "P862$PROGRESSWINDOW", "P90$PROGRESSWINDOW",
                        "Please Wait", "Retrieving Job Information ...", "Progress...", "Generating Report"})
    s.allow(p);
}

}  // namespace tlytest
