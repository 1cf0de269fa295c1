#pragma once
// What a C library prints on standard error while a catch lives is kept
// instead of reaching the terminal, so that the caller can put it in its
// own message. The workbook library reports a failed write that way only.
// Standard error is the process's: one catch at a time (the others wait),
// and a line another thread prints meanwhile is caught with the rest.
#include <mutex>
#include <string>
#include <vector>

namespace kits {

class StandardErrorCatch {
 public:
  StandardErrorCatch();
  ~StandardErrorCatch();
  StandardErrorCatch(const StandardErrorCatch&) = delete;
  StandardErrorCatch& operator=(const StandardErrorCatch&) = delete;

  // Ends the catch (standard error is the terminal's again) and answers the
  // lines caught, each without the library's "[ERROR][file:line]: " mark.
  std::vector<std::string> lines();

 private:
  void release();
  std::unique_lock<std::mutex> lock_;
  int saved_ = -1;  // the original standard error
  int file_ = -1;   // where the lines go meanwhile
  std::string text_;
};

}  // namespace kits
