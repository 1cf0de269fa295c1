/*
 * Writes a whole file through the side-file replaceFile of SideFile.h and turns its error number
 * into a bool, a reason in words and errno. fileModeFor works out separately which permission bits
 * a path has or would get.
 */
#include "rt/FileReplace.h"

#include "rt/SideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rt {

namespace {

// errno is set last, since building the text may change it; `why` may be null.
bool failed(std::string* why, const std::string& what, int err) {
  if (why) *why = what + ": " + std::strerror(err);
  errno = err;
  return false;
}

// Read, not set and reset, so that no other thread ever sees another umask.
mode_t newFileMode() {
  // Stands when no Umask line can be read: 0666 & ~022 gives 0644.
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
  // One side-file discipline for every file the program replaces.
  const int err = replaceFile(path, std::span<const std::string_view>(parts.begin(), parts.size()), 0666);
  if (err == ENOTSUP) {
    // Called for errno; its text is replaced below.
    failed(why, path, err);
    if (why) *why = path + ": it is not a file (a pipe or a device)";
    return false;
  }
  if (err != 0) return failed(why, path, err);
  return true;
}

}  // namespace rt
