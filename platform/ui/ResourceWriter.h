#pragma once
// Turns resource nodes back into text that the parser reads as the same
// nodes (kind, label, text, attributes and children; not the file and line
// they came from). The report designer saves its layouts through it.
#include <string>
#include <vector>

#include "ui/ResourceNode.h"

namespace ui {

class ResourceWriter {
 public:
  static std::string write(const ResourceNode& node);
  static std::string write(const std::vector<ResourceNode>& nodes);
};

// Same kind, label, text, attributes and children (file and line aside).
bool sameTree(const ResourceNode& a, const ResourceNode& b);

}  // namespace ui
