#pragma once
// Writes finished pages to new page files on a background thread, so that a
// long report formats its next page while the last one goes to disk. Names
// are handed out at once; drain() waits until every file is written.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace report {

class PageSpooler {
 public:
  PageSpooler() = default;
  ~PageSpooler();
  PageSpooler(const PageSpooler&) = delete;
  PageSpooler& operator=(const PageSpooler&) = delete;

  // Queues `bytes` as a new file in the private page folder and answers its
  // name (empty when the folder cannot be made). Waits while many pages are
  // still pending.
  std::string submit(std::string bytes, int pageNo);
  // Waits for every queued page. Answers the names that could not be written
  // (their files do not exist) and the errno of the first failure in `error`.
  std::vector<std::string> drain(int& error);

 private:
  struct Job {
    std::string path;
    std::string bytes;
  };
  void work();
  std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stop_ = false;
  std::vector<std::string> failed_;
  int error_ = 0;
  std::thread thread_;
  std::uint64_t seq_ = 0;
};

}  // namespace report
