#include "db/Relations.h"

#include <mutex>

namespace db {

namespace {
struct Store {
  std::mutex mu;
  std::vector<RelationDef> defs;
};
Store& store() {
  static Store s;
  return s;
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

void addRelation(RelationDef def) {
  std::lock_guard<std::mutex> lock(store().mu);
  store().defs.push_back(std::move(def));
}

std::vector<RelationDef> relationsOf(std::string_view table) {
  std::lock_guard<std::mutex> lock(store().mu);
  std::vector<RelationDef> r;
  for (const auto& d : store().defs)
    if (iequal(d.parent, table)) r.push_back(d);
  return r;
}

std::vector<RelationDef> relatedTo(std::string_view table) {
  std::lock_guard<std::mutex> lock(store().mu);
  std::vector<RelationDef> r;
  for (const auto& d : store().defs)
    if (iequal(d.parent, table) || iequal(d.child, table)) r.push_back(d);
  return r;
}

}  // namespace db
