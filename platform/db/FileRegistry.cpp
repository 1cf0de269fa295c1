#include <mutex>
#include <string>
#include <vector>

#include "db/FileDecl.h"
#include "rt/Strings.h"

namespace db {

namespace {
struct Registry {
  std::mutex mu;
  std::vector<const FileDecl*> files;
};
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
}

const FileDecl* findFileByName(std::string_view name) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  for (const FileDecl* d : r.files)
    if (rt::sameTextNoCase(d->name, name)) return d;
  return nullptr;
}

const FileDecl* findFileByPrefix(std::string_view prefix) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  for (const FileDecl* d : r.files)
    if (d->prefix && rt::sameTextNoCase(d->prefix, prefix)) return d;
  return nullptr;
}

std::vector<const FileDecl*> allFiles() {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.files;
}

}  // namespace db
