/*
 * Builds the folder list afresh on each call, from the environment, the running program's own link
 * and a build-time define, without checking that the folders exist.
 */
#include "ui/ResourceFolders.h"

#include <cstdlib>
#include <filesystem>

namespace ui {

std::vector<std::string> resourceFolders() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("TLY_RESOURCES"); env && *env) out.push_back(env);
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) out.push_back((exe.parent_path() / "resources").string());
#ifdef TLY_RESOURCE_DIR
  out.push_back(TLY_RESOURCE_DIR);
#endif
  return out;
}

}  // namespace ui
