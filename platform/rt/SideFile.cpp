/*
 * Replaces files by way of a side file, and supplies scratch files, whole reads and writes at an
 * offset, and a lock on a folder. Both replaceFile forms end in replaceFileWith, which fills the
 * side file, sets owner and mode, syncs, closes and renames, in that order. The first error is
 * kept and skips the later steps, except that the descriptor is still closed and the side file
 * removed.
 */
#include "rt/SideFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include "rt/Utf8.h"

namespace rt {

namespace {

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int createSide(const std::string& path, std::string& side) {
  // One generator per thread needs no lock; two draws of random_device fill the 64-bit seed.
  thread_local std::mt19937_64 rng{std::random_device{}() ^ (std::uint64_t(std::random_device{}()) << 32)};
  const std::string dir = folderOf(path);
  std::string base = baseOf(path);
  // The side name is a dot, up to 64 bytes of the base and a 17-byte tag, 82 bytes at most, so a
  // long target name does not push it over the usual limit of 255.
  base.resize(bytesOfWholeCharsWithin(base, 64));  // a name counts bytes
  for (int attempt = 0; attempt < 16; ++attempt) {
    char tag[24];
    std::snprintf(tag, sizeof tag, ".%016llx", static_cast<unsigned long long>(rng()));
    side = (dir == "/" ? "" : dir) + "/." + base + tag;
    // O_EXCL refuses a name already taken, which leads to another tag; any other error ends the
    // search. Mode 0600 keeps the contents private until the final mode is set.
    const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The umask without changing it (umask() itself would, for every thread).
mode_t processUmask() {
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[128];
    // Stays in force when the status file has no Umask line.
    unsigned m = 022;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "Umask: %o", &m) == 1) break;
    std::fclose(f);
    return static_cast<mode_t>(m);
  }
  return 022;
}

}  // namespace

int replaceFile(const std::string& path, std::string_view bytes, unsigned newMode) {
  return replaceFile(path, std::span<const std::string_view>(&bytes, 1), newMode);
}

int replaceFile(const std::string& path, std::span<const std::string_view> parts, unsigned newMode) {
  return replaceFileWith(
      path,
      [parts](int fd) {
        for (std::string_view bytes : parts)
          if (const int e = writeAll(fd, bytes)) return e;
        return 0;
      },
      newMode);
}

int writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno and would loop forever, so it counts as EIO.
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int replaceFileWith(const std::string& path, const std::function<int(int fd)>& fill, unsigned newMode) {
  struct stat old;
  // lstat looks at the name itself: a symbolic link passes the check below but is not `had`, so
  // the rename replaces the link, not the file it points to, and newMode applies.
  const bool exists = ::lstat(path.c_str(), &old) == 0;
  // A folder, pipe or device under the name is never replaced by a file (a
  // name typed by a user may be /dev/full; the rename would take its place).
  if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : ENOTSUP;
  const bool had = exists && S_ISREG(old.st_mode);
  std::string side;
  const int fd = createSide(path, side);
  if (fd < 0) return errno ? errno : EIO;
  int err = fill(fd);
  if (!err) {
    if (had) {
      // The owner goes first because a change of owner can clear the setuid and setgid bits, which
      // the fchmod below then sets again.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Another user's file keeps its group at least when we may.
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      }
      // 07777 keeps the setuid, setgid and sticky bits along with the permissions. A new file gets
      // newMode less the umask instead: 0666 under 027 gives 0640.
      if (::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
    } else if (::fchmod(fd, newMode & ~processUmask()) != 0) {
      err = errno;
    }
  }
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (!err && ::fsync(fd) != 0) err = errno;
  // Close can still report a failed write, so its error also stops the rename.
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(side.c_str(), path.c_str()) != 0) err = errno;
  if (err) ::unlink(side.c_str());
  return err;
}

int unnamedScratchFile() {
  std::error_code ec;
  const std::string dir = std::filesystem::temp_directory_path(ec).string();
  if (ec || dir.empty()) return -1;
#ifdef O_TMPFILE
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  // Reached where the system or the folder's file system has no O_TMPFILE. The name is removed at
  // once, and the open descriptor alone keeps the file alive.
  std::string name = dir + "/.tlyscratch.XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

bool writeAllAt(int fd, const char* p, std::size_t n, std::int64_t at) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(at));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w, n -= static_cast<std::size_t>(w), at += w;
  }
  return true;
}

bool readAllAt(int fd, char* p, std::size_t n, std::int64_t at) {
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, static_cast<off_t>(at));
    if (r < 0 && errno == EINTR) continue;
    // 0 means the file ended before n bytes; the part already read stays in the buffer.
    if (r <= 0) return false;
    p += r, n -= static_cast<std::size_t>(r), at += r;
  }
  return true;
}

FolderLock::FolderLock(const std::string& fileInFolder) {
  // Each open has its own flock, which is why two threads of one process exclude each other too.
  fd_ = ::open(folderOf(fileInFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      // The constructor does not throw on failure; callers learn of it from locked().
      fd_ = -1;
      return;
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace rt
