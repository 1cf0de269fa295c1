#pragma once
// A report run from its browse as the menus start it (no table open): the
// job cost calculation keeps its tables open after a run, for the next one,
// and they are closed with its own command before the check that the run
// left nothing else open.
#include <functional>

#include "calc/CalcTypes.h"
#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "support/MenuState.h"

namespace tlytest {

// Closes the tables the calculation keeps open after a run.
inline void closeCalcTables() {
  JOBFIELD = "CloseFiles";
  calc::CalcResults unused{};
  tlyjc::JCCALC("0", "", unused);
}

inline void reportFromMenu(const std::function<void()>& run) {
  fromMenu([&] {
    run();
    closeCalcTables();
  });
}

}  // namespace tlytest
