// The message shown while work runs on another thread: it closes when the
// work is over, and Cancel asks the work to stop and waits for its end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ui/HeadlessDriver.h"
#include "ui/WaitWindow.h"

namespace {

TEST(WaitWindow, ClosesWhenTheWorkerIsDone) {
  std::atomic<bool> over{false};
  std::atomic<int> sum{0};
  std::thread worker([&] {
    for (int i = 1; i <= 1000; ++i) sum += i;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    over = true;
  });
  ui::Script s;
  s.allow("Please Wait");
  ui::HeadlessDriver d(s);
  ui::WaitWindow w("Gathering the charges ...");
  EXPECT_TRUE(w.run([&] { return over.load(); }, [] { FAIL() << "nothing cancelled"; }));
  worker.join();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(sum.load(), 500500);
  EXPECT_FALSE(w.cancelled());
}

// Cancel while the worker runs: it is told to stop once, the window waits
// for it, and the run answers cancelled; a work already over never shows
// the window.
TEST(WaitWindow, CancelStopsTheWorkerAndWaitsForIt) {
  std::atomic<bool> stop{false}, over{false};
  std::atomic<int> stops{0};
  std::thread worker([&] {
    while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    over = true;
  });
  ui::Script s;
  s.window("Please Wait")
      .call([](ui::Window& w) { EXPECT_EQ(w.contents(w.feq("?WAIT:MESSAGE")), "Gathering the charges ..."); })
      .press("?WAIT:CANCEL");
  ui::HeadlessDriver d(s);
  ui::WaitWindow w("Gathering the charges ...");
  EXPECT_FALSE(w.run([&] { return over.load(); },
                     [&] {
                       ++stops;
                       stop = true;
                     }));
  worker.join();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(w.cancelled());
  EXPECT_EQ(stops.load(), 1);
  EXPECT_TRUE(over.load());

  ui::Script none;
  ui::HeadlessDriver d2(none);
  ui::WaitWindow quick("Done already");
  EXPECT_TRUE(quick.run([] { return true; }, {}));
  EXPECT_TRUE(d2.ok()) << d2.report();
}

}  // namespace
