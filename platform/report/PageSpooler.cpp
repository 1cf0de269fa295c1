#include "report/PageSpooler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "report/PageFileQueue.h"

namespace report {

namespace {

constexpr std::size_t kMaxPending = 32;
// The writer is woken once for a batch of pages, not for each page: a wake-up
// costs the formatting thread about as much as a page's worth of texts.
constexpr std::size_t kBatch = 8;
constexpr std::size_t kMaxSpare = kMaxPending + kBatch;

int writeNew(int dirFd, const std::string& name, const std::string& b) {
  const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  const int e = writeAndClose(fd, b);
  if (e != 0) ::unlinkat(dirFd, name.c_str(), 0);
  return e;
}

}  // namespace

PageSpooler::~PageSpooler() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (dirFd_ >= 0) ::close(dirFd_);
}

int PageSpooler::folderFd() {
  // Names are opened relative to the folder: no path walk per page.
  if (dirFd_ < 0) dirFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return dirFd_;
}

std::string PageSpooler::submit(std::string& bytes, int pageNo) {
  if (dir_.empty()) {
    dir_ = pageFolder();
    if (dir_.empty()) return {};
  }
  thread_local std::mt19937_64 rng{std::random_device{}() ^ (std::uint64_t(std::random_device{}()) << 32)};
  char name[48];
  std::snprintf(name, sizeof name, "%016llx-%04d.tpg", static_cast<unsigned long long>(rng()), pageNo);
  std::unique_lock<std::mutex> lock(mu_);
  if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
  if (jobs_.size() >= kMaxPending) {
    flush_ = true;
    wake_.notify_one();
    idle_.wait(lock, [this] { return jobs_.size() < kMaxPending; });
  }
  jobs_.push_back({name, std::move(bytes)});
  bytes.clear();
  if (!spare_.empty()) {
    bytes = std::move(spare_.back());
    spare_.pop_back();
  }
  const bool wake = sleeping_ && jobs_.size() >= kBatch;
  lock.unlock();
  if (wake) wake_.notify_one();
  return dir_ + "/" + name;
}

std::vector<std::string> PageSpooler::drain(int& error) {
  std::unique_lock<std::mutex> lock(mu_);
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
    const int dirFd = folderFd();
    const int dirError = dirFd < 0 ? errno : 0;
    std::vector<std::pair<std::string, int>> errors;
    for (Job& job : batch) {
      const int e = dirFd < 0 ? dirError : writeNew(dirFd, job.name, job.bytes);
      if (e != 0) errors.emplace_back(dir_ + "/" + job.name, e);
    }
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
