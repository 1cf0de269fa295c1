#pragma once
// Writes finished pages on a background thread, so that a long report
// formats its next page while the last ones go to disk. The pages of a run
// go one after another into one page book in the private page folder (one
// file made and deleted per run, not one per page); each page's name
// (pageInBook) is handed out at once; drain() waits until every page is
// written.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace report {

class PageSpooler {
 public:
  PageSpooler() = default;
  ~PageSpooler();
  PageSpooler(const PageSpooler&) = delete;
  PageSpooler& operator=(const PageSpooler&) = delete;

  // Queues the page in `bytes` at the end of the current book and answers
  // its name (empty when the folder cannot be made). The buffer is
  // taken over; `bytes` comes back empty, often with a used buffer's
  // capacity. Waits while many pages are still pending.
  std::string submit(std::string& bytes, int pageNo);
  // Waits for every queued page. Answers the names that could not be written
  // and the errno of the first failure in `error`.
  std::vector<std::string> drain(int& error);
  // The errno of a page that could not be written so far, without waiting.
  int pendingError();
  // The next pages go into a new book (a new run); the last one stays
  // until its pages are deleted.
  void newBook();

 private:
  struct Job {
    std::string book;  // inside the folder
    std::uint64_t offset = 0;
    std::string page;  // the name handed out
    std::string bytes;
  };
  void work();
  // Writes `n` pages that follow one another in one book; each page that
  // could not be written goes into `errors` with its errno.
  void write(const Job* jobs, std::size_t n, std::vector<std::pair<std::string, int>>& errors);
  int openBook(const Job& job);
  void writeRuns(const std::vector<Job>& jobs, std::vector<std::pair<std::string, int>>& errors);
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
  std::string book_;       // the book pages are handed out in
  std::uint64_t end_ = 0;  // its size once the queued pages are in
  // The writer's open book.
  int bookFd_ = -1;
  std::string openBook_;
  std::thread thread_;
};

}  // namespace report
