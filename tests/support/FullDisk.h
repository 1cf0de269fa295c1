#pragma once
// A full disk for one test. SmallDisk mounts a tmpfs of a few kilobytes on
// a scratch folder where the test may mount one (root); where it may not,
// FileSizeLimit stands in: while it lives this process cannot make a
// regular file longer than `bytes` (writes past it fail with EFBIG, as on a
// full disk with ENOSPC), whoever writes, qpdf included.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tlytest {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit l = saved_;
    l.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t old_ = SIG_DFL;
};

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t bytes) {
    std::string t = "/tmp/tlyjc-disk-XXXXXX";
    if (!::mkdtemp(t.data())) return;
    path_ = t;
    const std::string size = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, size.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace tlytest
