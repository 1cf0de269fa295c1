#pragma once
// A benchmark program's scratch folder, <temp>/tlybench_<tag>_<pid>, made on
// first use and removed with everything in it when the program ends, so runs
// leave nothing behind. Ask for it before opening the company in it: the
// folder then outlives the company's own shutdown.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tlybench {

inline const std::filesystem::path& ScratchFolder(const std::string& tag) {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder{[&] {
    const auto p = std::filesystem::temp_directory_path() / ("tlybench_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }()};
  return folder.path;
}

}  // namespace tlybench
