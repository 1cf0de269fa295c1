#include "report/PageFileQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

namespace report {

void PageFileQueue::deleteFiles() {
  for (const auto& f : files_) ::unlink(f.c_str());
  files_.clear();
}

void PageFileQueue::append(const PageFileQueue& other) {
  files_.insert(files_.end(), other.files_.begin(), other.files_.end());
}

namespace {

std::string& folderStore() {
  static std::string folder;
  return folder;
}

void removeFolder() {
  std::error_code ec;
  if (!folderStore().empty()) std::filesystem::remove_all(folderStore(), ec);
}

}  // namespace

const std::string& pageFolder() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/tlyrep-XXXXXX";
    if (char* made = ::mkdtemp(tmpl.data())) {  // mode 0700
      folderStore() = made;
      std::atexit(removeFolder);
    }
  });
  return folderStore();
}

int createPageFile(int pageNo, std::string& path) {
  const std::string& dir = pageFolder();
  if (dir.empty()) return -1;
  thread_local std::mt19937_64 rng{std::random_device{}() ^ (std::uint64_t(std::random_device{}()) << 32)};
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "/%016llx-%04d.tpg", static_cast<unsigned long long>(rng()), pageNo);
    path = dir + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int writeAndClose(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return e;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 ? 0 : errno;
}

std::string newPageFileName(int pageNo) {
  std::string path;
  const int fd = createPageFile(pageNo, path);
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

}  // namespace report
