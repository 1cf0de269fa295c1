/*
 * Holds the parsed resource files in one process-wide list and looks up windows, reports and menus
 * in it by label. Files enter through addText, directly or by way of addDirectory, and a later
 * file of the same name takes the earlier one's place. mu_ guards the list, while shared ownership
 * keeps a replaced file alive for those still holding a node of it.
 */
#include "ui/ResourceLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rt/Paths.h"

namespace ui {

namespace fs = std::filesystem;

ResourceLibrary& ResourceLibrary::instance() {
  // Order decides who wins: embedded files first, then the folder beside the program, then
  // TLY_RESOURCES, each replacing files of the same name. The library is not destroyed at exit, so
  // code running that late can still use it.
  static ResourceLibrary* lib = [] {
    auto* l = new ResourceLibrary();
    for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i)
      l->addText(kEmbeddedResources[i].name, std::string_view(kEmbeddedResources[i].text, kEmbeddedResources[i].size));
    const std::string folder = rt::programFolder();
    const std::string beside = folder + "/resources";
    std::error_code ec;
    if (!folder.empty() && fs::is_directory(beside, ec)) l->addDirectory(beside);
    if (const char* env = std::getenv("TLY_RESOURCES"); env && *env) l->addDirectory(env);
    return l;
  }();
  return *lib;
}

bool ResourceLibrary::addText(std::string_view name, std::string_view text) {
  // Parsing happens before the lock is taken, so lookups wait just for the swap.
  auto f = std::make_shared<const ResourceFile>(ResourceParser::parse(text, name));
  bool ok = f->ok();
  std::lock_guard lock(mu_);
  auto it = std::find_if(files_.begin(), files_.end(), [&](const auto& x) { return x->name == name; });
  if (it != files_.end())
    *it = std::move(f);
  else
    files_.push_back(std::move(f));
  return ok;
}

int ResourceLibrary::addDirectory(const std::string& dir) {
  int count = 0;
  std::error_code ec;
  std::vector<fs::path> paths;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".res") paths.push_back(it->path());
  // Directory order is unspecified; sorting gives the list, and so names() and errors(), the same
  // order on each start.
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // With dir "resources", "resources/frame/tlyjc001.res" becomes "frame/tlyjc001", the form the
    // embedded names use.
    std::string name = fs::relative(p, dir).replace_extension().generic_string();
    addText(name, ss.str());
    ++count;
  }
  return count;
}

std::shared_ptr<const ResourceNode> ResourceLibrary::findShared(std::string_view label) const {
  std::string_view inFile;
  if (const auto sep = label.find("::"); sep != std::string_view::npos) {
    inFile = label.substr(0, sep);
    label = label.substr(sep + 2);
  }
  std::lock_guard lock(mu_);
  std::shared_ptr<const ResourceNode> found;
  for (const auto& f : files_) {
    if (!inFile.empty() && f->name != inFile) continue;
    for (const auto& n : f->nodes)
      if (sameName(n.label, label)) {
        // Modules repeat labels: a bare one held by two files names neither.
        if (found) return nullptr;
        // This pointer shares the file's ownership but points at the node, so holding the node
        // keeps the whole file alive.
        found = std::shared_ptr<const ResourceNode>(f, &n);
        // One match per file is enough; the outer loop goes on to see whether another file holds
        // the label too.
        break;
      }
  }
  return found;
}

// The shared ownership ends with this call, so the pointer is good until the node's file is
// replaced; findShared suits a longer hold.
const ResourceNode* ResourceLibrary::find(std::string_view label) const { return findShared(label).get(); }

const ResourceFile* ResourceLibrary::file(std::string_view name) const {
  std::lock_guard lock(mu_);
  for (const auto& f : files_)
    if (f->name == name) return f.get();
  return nullptr;
}

std::vector<std::string> ResourceLibrary::names() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  for (const auto& f : files_) out.push_back(f->name);
  return out;
}

std::vector<ResourceError> ResourceLibrary::errors() const {
  std::lock_guard lock(mu_);
  std::vector<ResourceError> out;
  for (const auto& f : files_) out.insert(out.end(), f->errors.begin(), f->errors.end());
  return out;
}

}  // namespace ui
