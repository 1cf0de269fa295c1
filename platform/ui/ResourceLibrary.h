#pragma once
// Every resource file of the system, by name ("frame/tlyjc001" for
// resources/frame/tlyjc001.res). The files are embedded in tly_ui at build
// time; a folder named by the environment variable TLY_RESOURCES, or a
// "resources" folder next to the program, replaces embedded files of the same
// name, so a layout can be changed without a rebuild.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ResourceParser.h"

namespace ui {

struct EmbeddedResource {
  const char* name;
  const char* text;
  std::size_t size;
};

class ResourceLibrary {
 public:
  // The process-wide library, filled on first use.
  static ResourceLibrary& instance();

  // Adds or replaces one file; returns false when it has errors (the file is
  // kept all the same, with its errors).
  bool addText(std::string_view name, std::string_view text);
  // Adds every *.res under `dir` (names relative to it, without ".res");
  // returns the number of files read.
  int addDirectory(const std::string& dir);

  // A top-level window, report or menu by its label. Modules repeat labels:
  // "reports/analysis/tlyjcan::P1$QUICKWINDOW" looks in that file only, and
  // a bare label held by more than one file finds nothing.
  const ResourceNode* find(std::string_view label) const;
  // The same, sharing the ownership of its file: the node stays whole while
  // held, even when its file is replaced meanwhile (a window holds its
  // definition so instead of copying it). Null when not found.
  std::shared_ptr<const ResourceNode> findShared(std::string_view label) const;
  const ResourceFile* file(std::string_view name) const;
  std::vector<std::string> names() const;
  std::vector<ResourceError> errors() const;

 private:
  ResourceLibrary() = default;
  mutable std::mutex mu_;
  std::vector<std::shared_ptr<const ResourceFile>> files_;
};

// The table the build generates from resources/.
extern const EmbeddedResource* const kEmbeddedResources;
extern const std::size_t kEmbeddedResourceCount;

}  // namespace ui
