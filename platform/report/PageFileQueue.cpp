/*
 * Keeps an ordered list of pages and makes the private files that pages are written to. A page in
 * a book is held as offset, length and an index into names_, so that pages in a row share the
 * book's name; pageInBook() and pageBookOf() turn these parts into a page name and back. New files
 * go into one folder per process, whose name is shared under a mutex and which is removed when the
 * process ends.
 */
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

// Compares with the newest name only, so a book that returns after another name gets a second
// entry.
std::uint32_t PageFileQueue::nameIndex(std::string name) {
  if (names_.empty() || names_.back() != name) names_.push_back(std::move(name));
  return static_cast<std::uint32_t>(names_.size() - 1);
}

void PageFileQueue::add(std::string file) {
  std::string book;
  std::uint64_t offset = 0, length = 0;
  // The parts are kept only if they rebuild the very same name: "b.tpb@40+100" has 5 + 1 + 2 + 1 +
  // 3 = 12 characters and is split, while "b.tpb@040+100" has 13 and is kept whole.
  if (pageBookOf(file, book, offset, length) && offset != kWhole && length <= UINT32_MAX &&
      file.size() == book.size() + 1 + std::to_string(offset).size() + 1 + std::to_string(length).size()) {
    // Digits without leading zeros: the parts make the same name again.
    pages_.push_back({offset, static_cast<std::uint32_t>(length), nameIndex(std::move(book))});
  } else {
    names_.push_back(std::move(file));
    pages_.push_back({kWhole, 0, static_cast<std::uint32_t>(names_.size() - 1)});
  }
}

std::string PageFileQueue::operator[](std::size_t i) const {
  const Entry& e = pages_[i];
  if (e.offset == kWhole) return names_[e.name];
  return pageInBook(names_[e.name], e.offset, e.length);
}

std::vector<std::string> PageFileQueue::files() const {
  std::vector<std::string> out;
  out.reserve(pages_.size());
  for (std::size_t i = 0; i < pages_.size(); ++i) out.push_back((*this)[i]);
  return out;
}

void PageFileQueue::dropLast() {
  if (pages_.empty()) return;
  const std::uint32_t name = pages_.back().name;
  pages_.pop_back();
  // Names are added in page order, so only the page before can still be using the last one.
  if (name + 1 == names_.size() && (pages_.empty() || pages_.back().name != name)) names_.pop_back();
}

// Unlinking a book removes all its pages, also those not in this queue. Pages of one book in a row
// unlink it once; failures are ignored.
void PageFileQueue::deleteFiles() {
  std::uint32_t last = UINT32_MAX;
  for (const Entry& e : pages_) {
    if (e.offset == kWhole) {
      ::unlink(names_[e.name].c_str());
    } else if (e.name != last && (last == UINT32_MAX || names_[e.name] != names_[last])) {
      ::unlink(names_[e.name].c_str());
      last = e.name;
    }
  }
  clear();
}

std::string pageInBook(const std::string& book, std::uint64_t offset, std::uint64_t length) {
  return book + "@" + std::to_string(offset) + "+" + std::to_string(length);
}

// Splits "/d/a.tpb@4096+1200" into "/d/a.tpb", 4096 and 1200. On false `book` is untouched, but
// offset and length may have been changed.
bool pageBookOf(const std::string& page, std::string& book, std::uint64_t& offset, std::uint64_t& length) {
  static const std::string kBook = ".tpb";
  const std::size_t at = page.rfind('@');
  if (at == std::string::npos || at < kBook.size() || page.compare(at - kBook.size(), kBook.size(), kBook) != 0)
    return false;
  const std::size_t plus = page.find('+', at);
  if (plus == std::string::npos) return false;
  auto number = [&](std::size_t from, std::size_t to, std::uint64_t& out) {
    // Nineteen digits always fit in 64 bits, so the sum below cannot overflow.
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
  // `other` may be this queue.
  const std::vector<std::string> names = other.names_;
  // Copied first, because adding to a deque while walking through it would invalidate the loop's
  // iterators.
  const std::deque<Entry> pages = other.pages_;
  for (const Entry& e : pages) {
    if (e.offset == kWhole) add(names[e.name]);
    else pages_.push_back({e.offset, e.length, nameIndex(names[e.name])});
  }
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
  // Makes a new folder on first use, after removePageFolder(), or when the old one is gone or not
  // writable.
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
    // Only a name already taken is worth another random try; other errors go back at once with
    // errno set.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Owns the descriptor and closes it on every path. Returns 0 or the error number, saved before
// close() can change errno.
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

// The empty file stays behind and keeps the name taken until the page is written.
std::string newPageFileName(int pageNo) {
  std::string path;
  const int fd = createPageFile(pageNo, path);
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

}  // namespace report
