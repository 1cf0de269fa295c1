#include "rt/OutsideFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "frame/TempDir.h"

// A file named by outside input is read only when it is a regular file no
// larger than the limit; anything else is refused at once with the reason.
TEST(OutsideFiles, ReadsOnlyARegularFileUpToTheLimit) {
  tlytest::TempDir dir;
  const std::string ok = dir.write("logo.png", std::string(1000, 'x'));
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::size_t limit;
    bool read;
    const char* why;
  } cases[] = {
      {ok, 1000, true, ""},
      {ok, 999, false, "it is larger than 999 bytes"},
      {dir.path(), 1 << 20, false, "it is a folder"},
      {fifo, 1 << 20, false, "it is not a file (a pipe or a device)"},  // never waits for a writer
      {"/dev/zero", 1 << 20, false, "it is not a file (a pipe or a device)"},
      {dir.file("missing.png"), 1 << 20, false, "No such file or directory"},
      {"", 1 << 20, false, "no file is named"},
  };
  for (const auto& c : cases) {
    std::string bytes = "old", why = "old";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rt::readRegularFile(c.path, c.limit, bytes, &why), c.read) << c.path;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    EXPECT_EQ(bytes.size(), c.read ? 1000u : 0u) << c.path;
    // The check alone answers the same, reading nothing.
    why = "old";
    EXPECT_EQ(rt::checkRegularFile(c.path, c.limit, &why), c.read) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    // The start of a regular file is read whatever its size; anything else
    // is refused for the same reason.
    const bool regular = c.path == ok;
    why = "old";
    EXPECT_EQ(rt::readRegularFileStart(c.path, 4, bytes, &why), regular) << c.path;
    EXPECT_EQ(bytes, regular ? "xxxx" : "") << c.path;
    EXPECT_EQ(why, regular ? "" : c.why) << c.path;
  }
  std::string all;
  EXPECT_TRUE(rt::readRegularFileStart(ok, 4096, all));
  EXPECT_EQ(all.size(), 1000u) << "a short file gives what it holds";
  EXPECT_EQ(rt::sizeInWords(64u << 20), "64 MB");
  EXPECT_EQ(rt::sizeInWords(512u << 10), "512 KB");
}
