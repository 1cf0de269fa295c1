#include "rt/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rt {

namespace {

bool failed(std::string* why, const std::string& what, int err) {
  if (why) *why = what + ": " + std::strerror(err);
  errno = err;
  return false;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Read, not set and reset, so that no other thread ever sees another umask.
mode_t newFileMode() {
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned value = 0;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    std::fclose(f);
  }
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

unsigned fileModeFor(const std::string& path) {
  struct stat old {};
  return ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : newFileMode();
}

bool replaceFile(const std::string& path, std::initializer_list<std::string_view> parts, std::string* why) {
  if (path.empty()) return failed(why, "no file name", EINVAL);
  const auto mode = static_cast<mode_t>(fileModeFor(path));
  std::string side = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(side.data());
  if (fd < 0) return failed(why, path, errno);
  bool ok = ::fchmod(fd, mode) == 0;
  for (std::string_view p : parts) ok = ok && writeAll(fd, p);
  ok = ok && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(side.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(side.c_str());
    return failed(why, path, err);
  }
  // The new name itself reaches the disk with its folder.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace rt
