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

int writeNew(const std::string& path, const std::string& b) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  std::size_t done = 0;
  while (done < b.size()) {
    const ssize_t n = ::write(fd, b.data() + done, b.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      ::unlink(path.c_str());
      return e;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(path.c_str());
    return e;
  }
  return 0;
}

}  // namespace

PageSpooler::~PageSpooler() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::string PageSpooler::submit(std::string bytes, int pageNo) {
  const std::string& dir = pageFolder();
  if (dir.empty()) return {};
  thread_local std::mt19937_64 rng{std::random_device{}() ^ (std::uint64_t(std::random_device{}()) << 32)};
  char name[64];
  std::snprintf(name, sizeof name, "/%016llx-%04d.tpg", static_cast<unsigned long long>(rng()), pageNo);
  std::string path = dir + name;
  std::unique_lock<std::mutex> lock(mu_);
  if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
  idle_.wait(lock, [this] { return jobs_.size() < kMaxPending; });
  jobs_.push_back({path, std::move(bytes)});
  lock.unlock();
  wake_.notify_one();
  return path;
}

std::vector<std::string> PageSpooler::drain(int& error) {
  std::unique_lock<std::mutex> lock(mu_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  error = error_;
  error_ = 0;
  return std::exchange(failed_, {});
}

void PageSpooler::work() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping with nothing left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    idle_.notify_all();
    const int e = writeNew(job.path, job.bytes);
    lock.lock();
    busy_ = false;
    if (e != 0) {
      if (error_ == 0) error_ = e;
      failed_.push_back(job.path);
    }
    idle_.notify_all();
  }
}

}  // namespace report
