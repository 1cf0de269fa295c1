#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/FileDecl.h"

namespace db {

namespace {
struct Registry {
  std::mutex mu;
  std::vector<const FileDecl*> files;
  // The first file of each name and of each prefix (ASCII letters folded
  // to upper case): every field a window or report binds is looked up by
  // its prefix.
  std::unordered_map<std::string, const FileDecl*> byName, byPrefix;
};

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void registerFile(const FileDecl& decl) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  for (const FileDecl* d : r.files)
    if (d == &decl) return;
  r.files.push_back(&decl);
  r.byName.try_emplace(folded(decl.name), &decl);
  if (decl.prefix) r.byPrefix.try_emplace(folded(decl.prefix), &decl);
}

const FileDecl* findFileByName(std::string_view name) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  const auto it = r.byName.find(folded(name));
  return it == r.byName.end() ? nullptr : it->second;
}

const FileDecl* findFileByPrefix(std::string_view prefix) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  const auto it = r.byPrefix.find(folded(prefix));
  return it == r.byPrefix.end() ? nullptr : it->second;
}

std::vector<const FileDecl*> allFiles() {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.files;
}

}  // namespace db
