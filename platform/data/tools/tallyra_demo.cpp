// tallyra-demo: writes a demo company database.
//
//   tallyra-demo [--size tiny|small|large] [--jobs N] [--lines N] [--seed N] FILE|postgresql://...
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/DemoCompany.h"

namespace {

// Returns 2 so that main can pass it straight on as the exit status; a failed generation exits
// with 1 instead.
int usage() {
  std::fprintf(stderr,
               "usage: tallyra-demo [--size tiny|small|large] [--jobs N] [--lines N] [--seed N] FILE|postgresql://...\n"
               "Creates a new company database FILE, or a company in an empty server database, filled with demo data.\n");
  return 2;
}

// A count from 1 to what an int holds; anything else is refused, never wrapped.
bool number(const char* text, long long& out) {
  char* end = nullptr;
  // strtoll reports overflow through errno but does not reset it on success, so an old value would
  // reject a good number.
  errno = 0;
  out = std::strtoll(text, &end, 10);
  // Text without digits leaves end at text, and "12x" leaves it at the x; both fail. "2147483648"
  // parses but exceeds INT_MAX.
  return end && end != text && *end == 0 && errno == 0 && out > 0 && out <= INT_MAX;
}

}  // namespace

int main(int argc, char** argv) {
  data::DemoOptions options = data::demoOptions(data::DemoSize::Small);
  // Keeps a later --jobs of 1000 or more from replacing the line count the user asked for.
  bool linesGiven = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    long long v = 0;
    if (a == "--size" && i + 1 < argc) {
      const std::string s = argv[++i];
      // Replaces the whole option set, so --size belongs before the other options: "--jobs 5
      // --size tiny" loses the 5.
      if (s == "tiny") options = data::demoOptions(data::DemoSize::Tiny);
      else if (s == "small") options = data::demoOptions(data::DemoSize::Small);
      else if (s == "large") options = data::demoOptions(data::DemoSize::Large);
      else return usage();
    } else if (a == "--jobs" && i + 1 < argc && number(argv[i + 1], v)) {
      options.jobs = static_cast<int>(v);
      // A large company is asked for by its job count; its jobs are larger.
      if (!linesGiven && v >= 1000) options.linesPerJob = data::demoOptions(data::DemoSize::Large).linesPerJob;
      ++i;
    } else if (a == "--lines" && i + 1 < argc && number(argv[i + 1], v)) {
      options.linesPerJob = static_cast<int>(v);
      linesGiven = true;
      ++i;
    } else if (a == "--seed" && i + 1 < argc && number(argv[i + 1], v)) {
      options.seed = static_cast<std::uint64_t>(v);
      ++i;
    } else if (!a.empty() && a[0] != '-' && path.empty()) {
      path = a;
    } else {
      // Also reached by a second path, an option without its value and a number that was refused.
      return usage();
    }
  }
  if (path.empty()) return usage();

  const auto start = std::chrono::steady_clock::now();
  std::string message;
  if (!data::generateDemoCompany(path, options, &message)) {
    std::fprintf(stderr, "tallyra-demo: %s\n", message.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // With an error_code, file_size does not throw when the path is a server address rather than a
  // file; the size then prints as 0.0 MB.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  std::printf("%s: %d jobs, about %d budget lines each, %.1f s, %.1f MB\n", path.c_str(), options.jobs,
              options.linesPerJob, seconds, ec ? 0.0 : static_cast<double>(bytes) / (1024.0 * 1024.0));
  return 0;
}
