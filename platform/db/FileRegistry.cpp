#include <mutex>
#include <string>
#include <vector>

#include "db/FileDecl.h"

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
bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 32) : a[i];
    const char y = (b[i] >= 'a' && b[i] <= 'z') ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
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
    if (iequal(d->name, name)) return d;
  return nullptr;
}

const FileDecl* findFileByPrefix(std::string_view prefix) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  for (const FileDecl* d : r.files)
    if (d->prefix && iequal(d->prefix, prefix)) return d;
  return nullptr;
}

std::vector<const FileDecl*> allFiles() {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.files;
}

}  // namespace db
