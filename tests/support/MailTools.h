#pragma once
// The desktop's mail and open tools (xdg-email, xdg-open) stood in for, first
// on PATH while the helper lives: each notes the arguments it is called with,
// one a line, in <tool>.txt of its folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "support/Files.h"

namespace tlytest {

class StubMailTools {
 public:
  explicit StubMailTools(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    for (const char* tool : {"xdg-email", "xdg-open"}) {
      const std::filesystem::path p = folder_ / tool;
      std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                       << (folder_ / (std::string(tool) + ".txt")).string() << "'; done\n";
      std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    }
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder_.string() + ":" + oldPath_).c_str(), 1);
  }
  ~StubMailTools() { ::setenv("PATH", oldPath_.c_str(), 1); }
  StubMailTools(const StubMailTools&) = delete;
  StubMailTools& operator=(const StubMailTools&) = delete;

  // The arguments the mail tool was given, one a line ("" when not called).
  std::string mailed() const { return slurp(folder_ / "xdg-email.txt"); }
  // Whether anything was handed to the open tool.
  bool opened() const { return std::filesystem::exists(folder_ / "xdg-open.txt"); }

 private:
  std::filesystem::path folder_;
  std::string oldPath_;
};

}  // namespace tlytest
