#include "report/PageFileQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

#include "rt/Paths.h"

namespace report {

void PageFileQueue::deleteFiles() {
  for (const auto& f : files_) ::unlink(f.c_str());
  files_.clear();
}

void PageFileQueue::append(const PageFileQueue& other) {
  files_.insert(files_.end(), other.files_.begin(), other.files_.end());
}

namespace {

// Removed with whatever is left in it when the process ends.
struct FolderState {
  std::mutex mutex;
  std::string name;
  ~FolderState() {
    if (name.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(name, ec);
  }
};

FolderState& folderState() {
  static FolderState s;
  return s;
}

}  // namespace

std::string pageFolder() {
  FolderState& st = folderState();
  std::lock_guard lock(st.mutex);
  if (st.name.empty() || ::access(st.name.c_str(), W_OK) != 0) {
    std::string tmpl = rt::tempFolder() + "/tlyrep-XXXXXX";
    if (::mkdtemp(tmpl.data())) st.name = tmpl;  // mode 0700: only this user
  }
  return st.name;
}

void removePageFolder() {
  FolderState& st = folderState();
  std::lock_guard lock(st.mutex);
  if (st.name.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(st.name, ec);
  st.name.clear();
}

int createPageFile(int pageNo, std::string& path) {
  const std::string dir = pageFolder();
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
