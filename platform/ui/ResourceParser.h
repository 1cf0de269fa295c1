#pragma once
// Reads the text of one resource file into its top-level nodes (windows and
// reports). Errors carry the resource name and line; parsing goes on after an
// error so that one pass reports every fault of a file.
#include <string>
#include <string_view>
#include <vector>

#include "ui/ResourceNode.h"

namespace ui {

struct ResourceError {
  std::string file;
  int line = 0;
  std::string message;
  std::string toString() const;
};

struct ResourceFile {
  std::string name;  // e.g. "frame/tlyjc001"
  std::vector<ResourceNode> nodes;
  std::vector<ResourceError> errors;
  bool ok() const { return errors.empty(); }
  const ResourceNode* find(std::string_view label) const;
};

class ResourceParser {
 public:
  // Limits: a larger text or deeper nesting is an error (the nodes beyond
  // are not read), never a crash.
  static constexpr std::size_t kMaxSize = 16u * 1024 * 1024;
  static constexpr int kMaxDepth = 64;
  static ResourceFile parse(std::string_view text, std::string_view name);
  // The node kinds the format knows; anything else is reported as an error.
  static bool knownKind(std::string_view kind);
};

}  // namespace ui
