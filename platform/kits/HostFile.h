#pragma once
// Where the kits look for a file or folder they are given: a host path is
// taken as it is (rt::hostPath would send a missing one under the drive
// root); anything else goes through rt::hostPath. Empty stays empty.
#include <string>
#include <string_view>

#include "rt/Paths.h"

namespace kits {

inline std::string hostFile(std::string_view path) {
  if (path.empty()) return {};
  // "/data\\file" (a host folder with a Windows-style name after it) goes
  // through rt::hostPath, which turns the backslashes.
  return path.front() == '/' && path.find('\\') == std::string_view::npos ? std::string(path) : rt::hostPath(path);
}

}  // namespace kits
