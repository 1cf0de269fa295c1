#include "db/KeyCover.h"

#include <mutex>

#include "db/Connection.h"
#include "db/TableMeta.h"
#include "rt/Strings.h"

namespace db {

namespace {
struct Declared {
  std::mutex mu;
  struct Holds {
    std::string table, key;
    std::vector<std::string> fields;
  };
  std::vector<Holds> all;
};
Declared& declared() {
  static Declared d;
  return d;
}
}  // namespace

bool declareKeyHolds(const char* table, const char* keyName, std::vector<std::string> fields) {
  auto& d = declared();
  std::lock_guard<std::mutex> lock(d.mu);
  for (auto& h : d.all)
    if (rt::sameTextNoCase(h.table, table) && rt::sameTextNoCase(h.key, keyName)) {
      for (auto& f : fields) h.fields.push_back(std::move(f));
      return true;
    }
  d.all.push_back({table, keyName, std::move(fields)});
  return true;
}

std::string keyHeldColumns(const TableMeta& meta, const std::string& table, const KeyMeta& key) {
  if (!serverDialect()) return {};
  std::vector<std::string> names;
  {
    auto& d = declared();
    std::lock_guard<std::mutex> lock(d.mu);
    for (const auto& h : d.all)
      if (rt::sameTextNoCase(h.table, table) && rt::sameTextNoCase(h.key, key.name)) names = h.fields;
  }
  if (names.empty()) return {};
  std::vector<bool> held(meta.fields().size(), false);
  for (const auto& n : names)
    if (const int f = meta.findField(n); f >= 0) held[static_cast<std::size_t>(f)] = true;
  // The index holds a folded component as lower(column), but the server
  // answers from the index alone only when it holds every column the read
  // names, and a read in the key's order names these.
  if (key.nocase())
    for (const auto& c : key.comps)
      if (meta.fields()[static_cast<std::size_t>(c.field)].isText()) held[static_cast<std::size_t>(c.field)] = true;
  std::string cols;
  // In the declaration's field order, so the index's text does not depend
  // on the order of the declarations.
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (!held[i]) continue;
    const FieldMeta& f = meta.fields()[i];
    for (int e = 0; e < f.dim; ++e) cols += (cols.empty() ? "" : ", ") + quoteId(f.column(e));
  }
  return cols.empty() ? std::string() : " INCLUDE (" + cols + ")";
}

}  // namespace db
