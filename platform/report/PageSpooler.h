#pragma once
// Writes finished pages to new page files on a background thread, so that a
// long report formats its next page while the last ones go to disk. Names
// are handed out at once; drain() waits until every file is written.
#include <condition_variable>
#include <cstdint>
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

  // Queues the page in `bytes` as a new file in the private page folder and
  // answers its name (empty when the folder cannot be made). The buffer is
  // taken over; `bytes` comes back empty, often with a used buffer's
  // capacity. Waits while many pages are still pending.
  std::string submit(std::string& bytes, int pageNo);
  // Waits for every queued page. Answers the names that could not be written
  // (their files do not exist) and the errno of the first failure in `error`.
  std::vector<std::string> drain(int& error);
  // The errno of a page that could not be written so far, without waiting.
  int pendingError();

 private:
  struct Job {
    std::string name;  // inside the folder
    std::string bytes;
  };
  void work();
  int folderFd();
  std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::vector<Job> jobs_;
  std::vector<std::string> spare_;  // written buffers, handed back to submit()
  bool busy_ = false;
  bool sleeping_ = false;
  bool flush_ = false;
  bool stop_ = false;
  std::vector<std::string> failed_;
  int error_ = 0;
  int dirFd_ = -1;
  std::string dir_;
  std::thread thread_;
};

}  // namespace report
