/*
 * Points the standard error descriptor at a file in memory while a catch runs, then puts the old
 * descriptor back and cuts the gathered text into lines. Both lines() and the destructor end the
 * catch through release(). The mutex is held for the whole life of the object, so another catch
 * waits until this one is destroyed, not merely released.
 */
#include "kits/StandardErrorCatch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace kits {

namespace {
std::mutex& catchMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

StandardErrorCatch::StandardErrorCatch() : lock_(catchMutex()) {
  // Text buffered before the catch still goes to the terminal.
  std::fflush(stderr);
  // In memory: the disk that refused the workbook may be full.
  file_ = ::memfd_create("tly-stderr", MFD_CLOEXEC);
  if (file_ < 0) return;  // nothing caught: the lines reach the terminal as before
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ < 0 || ::dup2(file_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    ::close(file_);
    saved_ = file_ = -1;
  }
}

StandardErrorCatch::~StandardErrorCatch() { release(); }

void StandardErrorCatch::release() {
  // A negative file_ means the catch never began or has already ended, so the destructor may
  // follow lines().
  if (file_ < 0) return;
  // Must come before the descriptor is put back, or buffered text would miss the file.
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  char buf[4096];
  ::lseek(file_, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(file_, buf, sizeof buf)) > 0;) text_.append(buf, static_cast<std::size_t>(n));
  ::close(file_);
  saved_ = file_ = -1;
}

std::vector<std::string> StandardErrorCatch::lines() {
  release();
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text_.size()) {
    std::size_t end = text_.find('\n', at);
    if (end == std::string::npos) end = text_.size();
    std::string line = text_.substr(at, end - at);
    // Without a final newline this passes the end of the text and stops the loop.
    at = end + 1;
    // "[ERROR][packager.c:123]: text" → "text"
    while (!line.empty() && line[0] == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string::npos) break;
      line.erase(0, close + 1);
    }
    if (!line.empty() && line[0] == ':') line.erase(0, 1);
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line.erase(0, first);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

}  // namespace kits
