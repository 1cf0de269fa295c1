/*
 * Checks and reads files whose path may name anything at all, and makes file names out of
 * arbitrary text. The checker and both readers go through openRegular, which opens the path first
 * and then judges the open descriptor with fstat, so the file that was judged is the one that is
 * read even if the path is replaced in between. A refusal comes back as false with a reason in
 * words, and success clears an earlier reason. The readers hand the descriptor to a Closer, which
 * closes it on each return path.
 */
#include "rt/OutsideFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rt/Utf8.h"

namespace rt {

// A unit is used only when the size is a whole multiple of it, so nothing is rounded: 2048 gives
// "2 KB", while 1536 stays "1536 bytes".
std::string sizeInWords(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

namespace {

// Opens `path` for reading when it is a regular file of at most `limit`
// bytes (any size when `limit` is 0); -1 with the reason in `why` otherwise.
// Non-blocking, so that opening a pipe nobody writes returns at once.
int openRegular(const std::string& path, std::size_t limit, std::string& why, off_t* size = nullptr) {
  if (path.empty()) {
    why = "no file is named";
    return -1;
  }
  // O_NOCTTY keeps a terminal named by the path from becoming the process's controlling terminal,
  // and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) why = std::strerror(errno);
  else if (S_ISDIR(st.st_mode)) why = "it is a folder";
  else if (!S_ISREG(st.st_mode)) why = "it is not a file (a pipe or a device)";
  else if (limit && static_cast<unsigned long long>(st.st_size) > limit) why = "it is larger than " + sizeInWords(limit);
  else {
    if (size) *size = st.st_size;
    return fd;
  }
  ::close(fd);
  return -1;
}

struct Closer {
  int fd;
  ~Closer() { ::close(fd); }
};

}  // namespace

bool checkRegularFile(const std::string& path, std::size_t limit, std::string* why) {
  std::string reason;
  const int fd = openRegular(path, limit, reason);
  if (fd < 0) {
    if (why) *why = std::move(reason);
    return false;
  }
  ::close(fd);
  if (why) why->clear();
  return true;
}

bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string* why) {
  bytes.clear();
  auto fail = [&](std::string reason) {
    bytes.clear();
    bytes.shrink_to_fit();
    if (why) *why = std::move(reason);
    return false;
  };
  std::string reason;
  off_t size = 0;
  const int fd = openRegular(path, limit, reason, &size);
  if (fd < 0) return fail(std::move(reason));
  Closer closer{fd};
  const std::string tooLarge = "it is larger than " + sizeInWords(limit);
  bytes.reserve(static_cast<std::size_t>(size));
  // A file that grows while it is read still stops at the limit.
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    // Tested before the append, so `bytes` never grows past the limit, whatever size fstat
    // reported.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) return fail(tooLarge);
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (why) why->clear();
  return true;
}

bool readRegularFileStart(const std::string& path, std::size_t count, std::string& bytes, std::string* why) {
  bytes.clear();
  std::string reason;
  const int fd = openRegular(path, 0, reason);
  if (fd < 0) {
    if (why) *why = std::move(reason);
    return false;
  }
  Closer closer{fd};
  bytes.resize(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, bytes.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.clear();
      if (why) *why = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // The file may end before `count`; the zero bytes that resize put past `got` must go.
  bytes.resize(got);
  if (why) why->clear();
  return true;
}

std::string fileNameOf(std::string_view text) {
  std::string name;
  for (char c : text) {
    // Characters are replaced before the blank rule and the trims run, so "a/b  c. " ends as "a-b
    // c".
    if (static_cast<unsigned char>(c) < 32 || std::strchr("/\\:*?\"<>|", c)) c = '-';
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += c;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  name.resize(bytesOfWholeCharsWithin(name, 120));  // a name counts bytes
  return name;
}

}  // namespace rt
