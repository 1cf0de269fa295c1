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
  std::string book, last;
  std::uint64_t offset = 0, length = 0;
  for (const auto& f : files_) {
    if (!pageBookOf(f, book, offset, length)) {
      ::unlink(f.c_str());
    } else if (book != last) {
      ::unlink(book.c_str());
      last = book;
    }
  }
  files_.clear();
}

std::string pageInBook(const std::string& book, std::uint64_t offset, std::uint64_t length) {
  return book + "@" + std::to_string(offset) + "+" + std::to_string(length);
}

bool pageBookOf(const std::string& page, std::string& book, std::uint64_t& offset, std::uint64_t& length) {
  static const std::string kBook = ".tpb";
  const std::size_t at = page.rfind('@');
  if (at == std::string::npos || at < kBook.size() || page.compare(at - kBook.size(), kBook.size(), kBook) != 0)
    return false;
  const std::size_t plus = page.find('+', at);
  if (plus == std::string::npos) return false;
  auto number = [&](std::size_t from, std::size_t to, std::uint64_t& out) {
    if (from >= to || to - from > 19) return false;
    out = 0;
    for (std::size_t i = from; i < to; ++i) {
      if (page[i] < '0' || page[i] > '9') return false;
      out = out * 10 + static_cast<std::uint64_t>(page[i] - '0');
    }
    return true;
  };
  if (!number(at + 1, plus, offset) || !number(plus + 1, page.size(), length)) return false;
  book = page.substr(0, at);
  return true;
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
