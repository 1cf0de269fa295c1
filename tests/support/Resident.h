#pragma once
// The process's resident memory now, in kB (VmRSS): what a test measures a
// piece's memory by, before and after a long run.
#include <fstream>
#include <string>

namespace tlytest {

inline long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = 0;
  while (status >> key)
    if (key == "VmRSS:") {
      status >> kb;
      break;
    }
  return kb;
}

}  // namespace tlytest
