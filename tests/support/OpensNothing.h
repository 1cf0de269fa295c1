#pragma once
// A window over rows it cannot read opens nothing and tells why: `start`
// runs under the headless driver while `table`'s reads fail as `fault`
// says; no window may open and the answer is what was told, oldest first.
//
//   EXPECT_EQ(tlytest::toldOpeningNothing("SYSTEMS", {}, [] { tlytest::fromMenu(UPDATEJCCODE); }),
//             std::vector<std::string>{tlytest::toldReading("Systems")});
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/ErrorClass.h"
#include "support/FailingReads.h"
#include "ui/HeadlessDriver.h"

namespace tlytest {

inline std::vector<std::string> toldOpeningNothing(const std::string& table, db::ReadFault fault,
                                                   const std::function<void()>& start) {
  db::ERRORCLASS::recorded(true);
  {
    FailingReads damaged(table, fault);
    ui::HeadlessDriver d;
    start();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_TRUE(d.windowsOpened().empty()) << "opened " << d.windowsOpened().front();
  }
  return toldSinceLastLook();
}

}  // namespace tlytest
