#include "rt/Process.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Each program ends at once, so the generous wait only bounds a stuck run.
TEST(Process, AnswersTheExitStatusOrWhyItDidNotRun) {
  const struct {
    std::vector<std::string> argv;
    int result;
    int spawnError;
  } cases[] = {
      {{"true"}, 0, 0},
      {{"sh", "-c", "exit 3"}, 3, 0},
      {{"sh", "-c", "kill -9 $$"}, 128, 0},  // did not exit normally
      {{"tly-no-such-program"}, -1, ENOENT},
      {{}, -1, 0},
  };
  for (const auto& c : cases) {
    int spawnError = -7;
    EXPECT_EQ(rt::spawnAndWait(c.argv, 60000, &spawnError), c.result) << (c.argv.empty() ? "" : c.argv.back());
    EXPECT_EQ(spawnError, c.spawnError) << (c.argv.empty() ? "" : c.argv.back());
  }
}

}  // namespace
