// Durations, the working order and reading a job's network from the company.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScheduleFixture.h"
#include "schedule/FillCPQ.h"
#include "schedule/ScheduleOrder.h"

namespace {

using namespace tlyjc;

class ScheduleTables : public schedtest::ScheduleCompany {
 protected:
  // Activity numbers of the job in working order, with their positions.
  static std::string order(const char* job) {
    // An example is "B@1 A@2": the names show the order and the figures show the stored positions,
    // so a gap or a repeated position is visible too.
    std::string s;
    for (const auto& r : JobActivitiesByWorkingOrder(job))
      s += (s.empty() ? "" : " ") + r.Number.clip() + "@" + std::to_string(r.TempSort);
    return s;
  }
};

TEST_F(ScheduleTables, CurrentDurationAddsAdjustmentAndDelays) {
  const auto a = addActivity("J100", "A", "Footings", 10, 1);
  addDelay(a, 3);
  addDelay(a, 2);
  const auto b = addActivity("J100", "B", "Walls", 10, 2);
  addDelay(b, 3);
  const auto c = addActivity("J100", "C", "Roof", 10, -4);
  const auto other = addActivity("J200", "X", "Other job", 5, 0);
  addDelay(other, 9);
  // Only J100 is refreshed. Its activities come to 10 + 1 + 3 + 2 = 16, 10 + 2 + 3 = 15 and 10 - 4
  // = 6, while the one in J200 keeps 5 in spite of its 9 days of delay.
  RefreshCurrentDurations("J100");
  EXPECT_EQ(activity(a).CurrentDuration, 16u);
  EXPECT_EQ(activity(b).CurrentDuration, 15u);
  EXPECT_EQ(activity(c).CurrentDuration, 6u);
  EXPECT_EQ(activity(other).CurrentDuration, 5u);  // another job is left alone
}

TEST_F(ScheduleTables, OpeningNumbersOnlyTheJobsRowsInSavedOrder) {
  // The rows are added out of order with working position 0, so positions 1 to 3 can come only
  // from the saved sort values.
  addActivity("J100", "C", "c", 1, 0, 3, 0);
  addActivity("J100", "A", "a", 1, 0, 1, 0);
  addActivity("J100", "B", "b", 1, 0, 2, 0);
  const auto other = addActivity("J200", "X", "x", 1, 0, 1, 7);  // another window's working order
  RenumberWorkingOrder("J100");
  EXPECT_EQ(order("J100"), "A@1 B@2 C@3");
  EXPECT_EQ(activity(other).TempSort, 7);
  // A job without activities gives an empty list.
  EXPECT_EQ(order("J999"), "");
}

TEST_F(ScheduleTables, MovesKeepPositionsDistinct) {
  for (int i = 1; i <= 6; ++i) {
    const std::string n(1, static_cast<char>('0' + i));
    addActivity("J100", n.c_str(), n.c_str(), 1, 0, static_cast<std::uint32_t>(i), 0);
  }
  RenumberWorkingOrder("J100");
  // Ids are looked up by number at each move; 0 means that no activity has that number.
  auto id = [&](const char* number) {
    for (const auto& r : JobActivitiesByWorkingOrder("J100"))
      if (r.Number.clip() == number) return r.ActivityID;
    return 0u;
  };
  struct Move {
    const char* number;
    ActivityMove how;
    bool changes;
    const char* after;
  };
  // The moves build on each other, each starting from the order the one before it left. A move
  // past either end returns false and changes nothing. Up and Down swap neighbours, while ToTop
  // and ToBottom shift the activities in between: sending 1 from position 2 to the bottom moves 2,
  // 3, 5 and 6 up by one.
  const Move moves[] = {
      {"4", ActivityMove::ToTop, true, "4@1 1@2 2@3 3@4 5@5 6@6"},
      {"4", ActivityMove::Up, false, "4@1 1@2 2@3 3@4 5@5 6@6"},
      {"6", ActivityMove::Down, false, "4@1 1@2 2@3 3@4 5@5 6@6"},
      {"4", ActivityMove::ToTop, false, "4@1 1@2 2@3 3@4 5@5 6@6"},
      {"6", ActivityMove::ToBottom, false, "4@1 1@2 2@3 3@4 5@5 6@6"},
      {"2", ActivityMove::Up, true, "4@1 2@2 1@3 3@4 5@5 6@6"},
      {"2", ActivityMove::Down, true, "4@1 1@2 2@3 3@4 5@5 6@6"},
      {"1", ActivityMove::ToBottom, true, "4@1 2@2 3@3 5@4 6@5 1@6"},
  };
  for (const auto& m : moves) {
    EXPECT_EQ(MoveActivity("J100", id(m.number), m.how), m.changes) << m.number;
    EXPECT_EQ(order("J100"), m.after) << m.number;
  }
  // The working positions are first written back to the saved sort values. Numbering again from
  // those would restore 1 to 6 if the copy had not taken place.
  CopyBackWorkingOrder("J100");
  RenumberWorkingOrder("J100");  // reopening shows the same order
  EXPECT_EQ(order("J100"), "4@1 2@2 3@3 5@4 6@5 1@6");
  EXPECT_EQ(activity(id("1")).Sort, 6u);
}

TEST_F(ScheduleTables, TwoJobsWindowsKeepTheirOwnOrder) {
  addActivity("J100", "A", "a", 1, 0, 1);
  const auto b = addActivity("J100", "B", "b", 1, 0, 2);
  addActivity("J200", "X", "x", 1, 0, 1);
  addActivity("J200", "Y", "y", 1, 0, 2);
  RenumberWorkingOrder("J100");
  ASSERT_TRUE(MoveActivity("J100", b, ActivityMove::ToTop));
  // J100 has a move that is not copied back yet. Numbering J200 must leave it alone, or J100 would
  // fall back to A, B.
  RenumberWorkingOrder("J200");  // a second window opens on another job
  EXPECT_EQ(order("J100"), "B@1 A@2");
  // Copying back J100 must not touch J200 either, whose activities use the same positions 1 and 2.
  CopyBackWorkingOrder("J100");
  EXPECT_EQ(order("J200"), "X@1 Y@2");
  RenumberWorkingOrder("J100");
  EXPECT_EQ(order("J100"), "B@1 A@2");
}

TEST_F(ScheduleTables, NetworkOfAJobFromTheCompany) {
  // Walls is added before Footings but has position 2, so the network must list Footings first.
  const auto b = addActivity("J100", "B", "Walls", 3, 0, 2, 2);
  const auto a = addActivity("J100", "A", "Footings", 2, 0, 1, 1);
  const auto x = addActivity("J200", "X", "Elsewhere", 1, 0, 1, 1);
  addPrerequisite(b, a);
  addPrerequisite(b, x);
  // The job is found although its id is given in lower case.
  const auto net = ReadJobNetwork("j100");
  ASSERT_EQ(net.activities.size(), 2u);
  EXPECT_EQ(net.activities[0].id, a);
  EXPECT_EQ(net.activities[0].description, "Footings");
  EXPECT_EQ(net.activities[1].duration, 3u);
  // Both pairs are read, including the one whose prerequisite belongs to J200. It is the
  // computation that sets that pair aside as missing.
  ASSERT_EQ(net.prerequisites.size(), 2u);
  EXPECT_EQ(net.prerequisites[1], (schedule::Prerequisite{b, x}));
  auto run = schedule::ComputeCriticalPath(net);
  ASSERT_EQ(run.missing().size(), 1u);  // the other job's activity is left out
  // Walls starts on day 2, after the 2 days of Footings; the activity of the other job has no part
  // in it.
  EXPECT_EQ(run.rows()[1].QStart, 2);
}

}  // namespace
