#pragma once
// The process's resident memory now, in kB (VmRSS): what a test measures a
// piece's memory by, before and after a long run.
#include <fstream>
#include <string>

namespace tlytest {

// Under AddressSanitizer freed memory is kept aside (its quarantine), and
// under ThreadSanitizer each byte touched has its shadow beside it, so the
// resident size says nothing there about what a piece holds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kResidentShowsWhatIsHeld = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kResidentShowsWhatIsHeld = false;
#else
inline constexpr bool kResidentShowsWhatIsHeld = true;
#endif
#else
inline constexpr bool kResidentShowsWhatIsHeld = true;
#endif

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
