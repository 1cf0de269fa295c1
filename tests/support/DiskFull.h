#pragma once
// A full disk for one test: while a DiskFull lives, every write of this
// process that would make a file larger than `bytes` fails (EFBIG), as
// writes fail on a full disk. Needs no privileges and no mount.
#include <signal.h>
#include <sys/resource.h>

namespace tlytest {

class DiskFull {
 public:
  explicit DiskFull(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);  // the failing write answers EFBIG instead
    rlimit r = old_;
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~DiskFull() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_{};
};

}  // namespace tlytest
