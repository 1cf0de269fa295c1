#include "rt/OutsideFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rt {

std::string sizeInWords(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes, std::string* why) {
  bytes.clear();
  auto fail = [&](std::string reason) {
    bytes.clear();
    bytes.shrink_to_fit();
    if (why) *why = std::move(reason);
    return false;
  };
  if (path.empty()) return fail("no file is named");
  // Non-blocking, so that opening a pipe nobody writes returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("it is a folder");
  if (!S_ISREG(st.st_mode)) return fail("it is not a file (a pipe or a device)");
  const std::string tooLarge = "it is larger than " + sizeInWords(limit);
  if (static_cast<unsigned long long>(st.st_size) > limit) return fail(tooLarge);
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  // A file that grows while it is read still stops at the limit.
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > limit) return fail(tooLarge);
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (why) why->clear();
  return true;
}

std::string fileNameOf(std::string_view text) {
  std::string name;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32 || std::strchr("/\\:*?\"<>|", c)) c = '-';
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += c;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  if (name.size() > 120) name.resize(120);
  return name;
}

}  // namespace rt
