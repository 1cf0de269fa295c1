/*
 * Keeps the declared relations in one process-wide list under a mutex; lookups scan it in
 * declaration order and return copies, which callers use without the lock.
 */
#include "db/Relations.h"

#include <mutex>

#include "rt/Strings.h"

namespace db {

namespace {
struct Store {
  std::mutex mu;
  std::vector<RelationDef> defs;
};
// Built on first call, so static initializers elsewhere can already add relations.
Store& store() {
  static Store s;
  return s;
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
    if (rt::sameTextNoCase(d.parent, table)) r.push_back(d);
  return r;
}

// A relation from a table to itself meets both tests but is listed once.
std::vector<RelationDef> relatedTo(std::string_view table) {
  std::lock_guard<std::mutex> lock(store().mu);
  std::vector<RelationDef> r;
  for (const auto& d : store().defs)
    if (rt::sameTextNoCase(d.parent, table) || rt::sameTextNoCase(d.child, table)) r.push_back(d);
  return r;
}

}  // namespace db
