#include "rt/FileReplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "frame/TempDir.h"
#include "support/Files.h"
#include "support/FullDisk.h"

namespace {

unsigned modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

std::size_t entries(const std::string& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

}  // namespace

// A replaced file keeps its mode; a new one gets the umask's.
TEST(FileReplace, WritesThePartsAndKeepsTheModeOfTheFileReplaced) {
  tlytest::TempDir dir;
  const mode_t umask = ::umask(027);
  const std::string fresh = dir.file("new.pdf");
  EXPECT_TRUE(rt::replaceFile(fresh, {"%PDF", "-1.4\n"}));
  EXPECT_EQ(tlytest::slurp(fresh), "%PDF-1.4\n");
  EXPECT_EQ(modeOf(fresh), 0640u);
  for (unsigned mode : {0644u, 0600u}) {
    const std::string old = dir.file("old" + std::to_string(mode));
    dir.write("old" + std::to_string(mode), "old");
    ::chmod(old.c_str(), mode);
    EXPECT_TRUE(rt::replaceFile(old, {"new"}));
    EXPECT_EQ(tlytest::slurp(old), "new");
    EXPECT_EQ(modeOf(old), mode);
  }
  ::umask(umask);
  EXPECT_EQ(entries(dir.path()), 3u) << "no side files";
}

TEST(FileReplace, AFailedWriteLeavesTheOldFileAndNoSideFile) {
  tlytest::TempDir dir;
  const std::string path = dir.file("report.pdf");
  dir.write("report.pdf", "the old report");
  const std::string big(64 * 1024, 'x');
  std::string why;
  {
    tlytest::FileSizeLimit full(4096);
    EXPECT_FALSE(rt::replaceFile(path, {"%PDF-1.4\n", big}, &why));
  }
  EXPECT_NE(why.find(std::strerror(EFBIG)), std::string::npos) << why;
  EXPECT_EQ(tlytest::slurp(path), "the old report");
  EXPECT_EQ(entries(dir.path()), 1u);
  EXPECT_FALSE(rt::replaceFile(dir.file("no-such-folder/report.pdf"), {"x"}, &why));
  EXPECT_FALSE(rt::replaceFile("", {"x"}));
}
