#include "report/PageSpooler.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "report/PageFileQueue.h"

namespace report {

namespace {

constexpr std::size_t kMaxPending = 96;
// The writer is woken once for a batch of pages, not for each page: on a
// busy machine a wake-up costs the formatting thread half a page's worth of
// texts, so a batch is large enough for that to stay near 1 %.
constexpr std::size_t kBatch = 32;
constexpr std::size_t kMaxSpare = kMaxPending + kBatch;
// Pages written by one call at most.
constexpr std::size_t kMaxRun = 16;
// The writer thread starts only once this many pages are pending: the
// pages of a shorter run (the report of a job or two) wait in memory and
// drain() writes them on the calling thread, which then starts no thread
// and waits on none.
constexpr std::size_t kStartWriter = 128;

// Writes all of `b` at `offset`; 0 or the errno of the failing write.
int writeAt(int fd, const std::string& b, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < b.size()) {
    const ssize_t n = ::pwrite(fd, b.data() + done, b.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

PageSpooler::~PageSpooler() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  if (!thread_.joinable() && !jobs_.empty()) {
    int error = 0;
    drain(error);
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (bookFd_ >= 0) ::close(bookFd_);
  if (dirFd_ >= 0) ::close(dirFd_);
}

int PageSpooler::folderFd() {
  // Names are opened relative to the folder: no path walk per page.
  if (dirFd_ < 0) dirFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return dirFd_;
}

void PageSpooler::newBook() {
  if (!thread_.joinable() && !jobs_.empty()) {
    // Written here; what failed is kept for the next drain().
    int error = 0;
    std::vector<std::string> failed = drain(error);
    std::lock_guard<std::mutex> lock(mu_);
    if (error_ == 0) error_ = error;
    failed_.insert(failed_.begin(), failed.begin(), failed.end());
  }
  std::unique_lock<std::mutex> lock(mu_);
  if (!jobs_.empty()) {
    flush_ = true;
    wake_.notify_one();
  }
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  // The writer is idle: its book can be let go.
  if (bookFd_ >= 0) ::close(bookFd_);
  bookFd_ = -1;
  openBook_.clear();
  book_.clear();
  end_ = 0;
}

std::string PageSpooler::submit(std::string& bytes, int) {
  if (dir_.empty()) {
    dir_ = pageFolder();
    if (dir_.empty()) return {};
  }
  std::unique_lock<std::mutex> lock(mu_);
  if (book_.empty()) {
    thread_local std::mt19937_64 rng{std::random_device{}() ^ (std::uint64_t(std::random_device{}()) << 32)};
    char name[48];
    std::snprintf(name, sizeof name, "%016llx.tpb", static_cast<unsigned long long>(rng()));
    book_ = name;
    end_ = 0;
  }
  const bool started = thread_.joinable();
  if (!started && jobs_.size() >= kStartWriter) thread_ = std::thread([this] { work(); });
  if (thread_.joinable() && jobs_.size() >= kMaxPending) {
    flush_ = true;
    wake_.notify_one();
    idle_.wait(lock, [this] { return jobs_.size() < kMaxPending; });
  }
  const std::uint64_t at = end_;
  end_ += bytes.size();
  std::string page = pageInBook(dir_ + "/" + book_, at, bytes.size());
  jobs_.push_back({book_, at, page, std::move(bytes)});
  bytes.clear();
  if (!spare_.empty()) {
    bytes = std::move(spare_.back());
    spare_.pop_back();
  }
  const bool wake = started && sleeping_ && jobs_.size() >= kBatch;
  lock.unlock();
  if (wake) wake_.notify_one();
  return page;
}

std::vector<std::string> PageSpooler::drain(int& error) {
  std::unique_lock<std::mutex> lock(mu_);
  if (!thread_.joinable()) {
    // No writer yet (a short run): the pages are written here.
    std::vector<std::pair<std::string, int>> errors;
    writeRuns(jobs_, errors);
    for (auto& [page, e] : errors) {
      if (error_ == 0) error_ = e;
      failed_.push_back(page);
    }
    for (Job& job : jobs_) {
      if (spare_.size() < kMaxSpare) {
        job.bytes.clear();
        spare_.push_back(std::move(job.bytes));
      }
    }
    jobs_.clear();
  }
  if (!jobs_.empty()) {
    flush_ = true;
    wake_.notify_one();
  }
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  flush_ = false;
  error = error_;
  error_ = 0;
  return std::exchange(failed_, {});
}

int PageSpooler::pendingError() {
  std::lock_guard<std::mutex> lock(mu_);
  return error_;
}

int PageSpooler::openBook(const Job& job) {
  if (job.book == openBook_) return 0;
  const int dirFd = folderFd();
  if (dirFd < 0) return errno;
  if (bookFd_ >= 0) ::close(bookFd_);
  openBook_.clear();
  // A book is made by its first page and never taken over from elsewhere.
  bookFd_ = ::openat(dirFd, job.book.c_str(), O_WRONLY | O_CLOEXEC | (job.offset == 0 ? O_CREAT | O_EXCL : 0), 0600);
  if (bookFd_ < 0) return errno;
  openBook_ = job.book;
  return 0;
}

void PageSpooler::write(const Job* jobs, std::size_t n, std::vector<std::pair<std::string, int>>& errors) {
  if (const int e = openBook(jobs[0]); e != 0) {
    for (std::size_t i = 0; i < n; ++i) errors.emplace_back(jobs[i].page, e);
    return;
  }
  if (n > 1) {
    iovec parts[kMaxRun];
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
      parts[i].iov_base = const_cast<char*>(jobs[i].bytes.data());
      parts[i].iov_len = jobs[i].bytes.size();
      total += jobs[i].bytes.size();
    }
    if (::pwritev(bookFd_, parts, static_cast<int>(n), static_cast<off_t>(jobs[0].offset)) == static_cast<ssize_t>(total))
      return;
  }
  // one page, or a call cut short (a signal, a nearly full disk): each page
  // on its own, whole or with its errno
  for (std::size_t i = 0; i < n; ++i)
    if (const int e = writeAt(bookFd_, jobs[i].bytes, jobs[i].offset); e != 0) errors.emplace_back(jobs[i].page, e);
}

void PageSpooler::writeRuns(const std::vector<Job>& jobs, std::vector<std::pair<std::string, int>>& errors) {
  // Pages that follow one another in a book go down in one call.
  for (std::size_t i = 0; i < jobs.size();) {
    std::size_t n = 1;
    while (i + n < jobs.size() && n < kMaxRun && jobs[i + n].book == jobs[i].book &&
           jobs[i + n].offset == jobs[i + n - 1].offset + jobs[i + n - 1].bytes.size())
      ++n;
    write(jobs.data() + i, n, errors);
    i += n;
  }
}

void PageSpooler::work() {
  std::vector<Job> batch;
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    sleeping_ = true;
    wake_.wait(lock, [this] { return stop_ || flush_ || jobs_.size() >= kBatch; });
    sleeping_ = false;
    if (jobs_.empty()) {
      if (stop_) return;
      flush_ = false;
      continue;
    }
    batch.swap(jobs_);
    busy_ = true;
    lock.unlock();
    idle_.notify_all();
    std::vector<std::pair<std::string, int>> errors;
    writeRuns(batch, errors);
    lock.lock();
    busy_ = false;
    for (auto& [path, e] : errors) {
      if (error_ == 0) error_ = e;
      failed_.push_back(std::move(path));
    }
    for (Job& job : batch) {
      if (spare_.size() >= kMaxSpare) break;
      job.bytes.clear();
      spare_.push_back(std::move(job.bytes));
    }
    batch.clear();
    if (jobs_.empty()) flush_ = false;
    idle_.notify_all();
  }
}

}  // namespace report
