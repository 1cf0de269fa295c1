/*
 * Checks that replaceFile() puts new contents under a name completely or leaves what was there.
 * Each test works in its own TempDir, calls replaceFile() with a list of parts, then looks at the
 * bytes, the mode and the number of entries in the folder. That count is what shows a leftover
 * side file, whether the call succeeded or was refused.
 */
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

// The mask keeps the permission bits and drops the file type. The struct starts zeroed, so a file
// that cannot be examined gives mode 0.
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
  // The umask belongs to the whole process, so the old one is kept and put back at the end. With
  // 027 a new file asked for with 0666 ends up as 0640.
  const mode_t umask = ::umask(027);
  const std::string fresh = dir.file("new.pdf");
  EXPECT_TRUE(rt::replaceFile(fresh, {"%PDF", "-1.4\n"}));
  EXPECT_EQ(tlytest::slurp(fresh), "%PDF-1.4\n");
  EXPECT_EQ(modeOf(fresh), 0640u);
  // 0644 is a mode the umask of 027 would not let a new file have, so finding it afterwards shows
  // it was carried over from the old file.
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
    // The parts come to more than 64 KiB and the limit is 4096 bytes, so writing fails partway
    // with EFBIG. The inner block ends the limit before the checks.
    tlytest::FileSizeLimit full(4096);
    EXPECT_FALSE(rt::replaceFile(path, {"%PDF-1.4\n", big}, &why));
  }
  EXPECT_NE(why.find(std::strerror(EFBIG)), std::string::npos) << why;
  EXPECT_EQ(tlytest::slurp(path), "the old report");
  EXPECT_EQ(entries(dir.path()), 1u);
  EXPECT_FALSE(rt::replaceFile(dir.file("no-such-folder/report.pdf"), {"x"}, &why));
  EXPECT_FALSE(rt::replaceFile("", {"x"}));
}

// A pipe, device or folder under the name is refused with the reason and
// stays what it was: the rename would otherwise put a file in its place (a
// user may type /dev/full as a list's file).
TEST(FileReplace, APipeOrFolderUnderTheNameIsRefusedAndKept) {
  tlytest::TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string why;
  EXPECT_FALSE(rt::replaceFile(fifo, {"bytes"}, &why));
  EXPECT_EQ(why, fifo + ": it is not a file (a pipe or a device)");
  // lstat looks at the name itself, to see that the pipe is still there.
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ::mkdir(dir.file("folder").c_str(), 0700);
  EXPECT_FALSE(rt::replaceFile(dir.file("folder"), {"bytes"}, &why));
  EXPECT_EQ(why, dir.file("folder") + ": " + std::strerror(EISDIR));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
  EXPECT_EQ(entries(dir.path()), 2u) << "no side file left";
}
