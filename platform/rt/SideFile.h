#pragma once
// Replacing a file whole. The new contents go to a side file created
// exclusively, with an unpredictable name, in the target's own folder (so
// nobody can plant a link there for us to follow); it takes the target's
// mode and, where allowed, its owner, reaches the disk, and is then renamed
// over the target. A crash or a full disk leaves the old file or the new
// one, never half of either, and no side file.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace rt {

// 0 on success, else the errno of the step that failed (the target is
// untouched then). `newMode` is used when the target does not exist yet. A
// folder (EISDIR), pipe or device (ENOTSUP) under the name is not replaced.
int replaceFile(const std::string& path, std::string_view bytes, unsigned newMode = 0644);
// The same with the bytes in parts, written one after another.
int replaceFile(const std::string& path, std::span<const std::string_view> parts, unsigned newMode = 0644);
// The same with the new contents written by `fill` at the side file's
// descriptor: it answers 0, else an errno.
int replaceFileWith(const std::string& path, const std::function<int(int fd)>& fill, unsigned newMode = 0644);
// Writes all of `bytes` at the descriptor's position: 0, else an errno.
int writeAll(int fd, std::string_view bytes);

// An unnamed file in the temporary folder for bytes set aside out of
// memory, gone when closed; -1 when none can be made.
int unnamedScratchFile();
// Whole reads and writes at a place in a file: false when the file gave out.
bool writeAllAt(int fd, const char* p, std::size_t n, std::int64_t at);
bool readAllAt(int fd, char* p, std::size_t n, std::int64_t at);

// Holds an exclusive lock over read-modify-write cycles on files of one
// folder, across threads and processes (flock on the folder itself: no lock
// file is made). Waits while another holds it.
class FolderLock {
 public:
  explicit FolderLock(const std::string& fileInFolder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace rt
