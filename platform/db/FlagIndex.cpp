#include "db/FlagIndex.h"

#include <mutex>
#include <utility>

#include "db/Connection.h"
#include "db/TableMeta.h"
#include "rt/Strings.h"

namespace db {

namespace {
struct Declared {
  std::mutex mu;
  std::vector<std::pair<std::string, std::string>> indexes;  // table, field
};
Declared& declared() {
  static Declared d;
  return d;
}
}  // namespace

bool declareFlagIndex(const char* table, const char* field) {
  auto& d = declared();
  std::lock_guard<std::mutex> lock(d.mu);
  for (const auto& [t, f] : d.indexes)
    if (rt::sameTextNoCase(t, table) && rt::sameTextNoCase(f, field)) return true;
  d.indexes.emplace_back(table, field);
  return true;
}

bool hasFlagIndex(std::string_view table, std::string_view field) {
  auto& d = declared();
  std::lock_guard<std::mutex> lock(d.mu);
  for (const auto& [t, f] : d.indexes)
    if (rt::sameTextNoCase(t, table) && rt::sameTextNoCase(f, field)) return true;
  return false;
}

std::vector<IndexSql> flagIndexSql(const TableMeta& meta, const std::string& table) {
  std::vector<std::string> fields;
  {
    auto& d = declared();
    std::lock_guard<std::mutex> lock(d.mu);
    for (const auto& [t, f] : d.indexes)
      if (rt::sameTextNoCase(t, table)) fields.push_back(f);
  }
  std::vector<IndexSql> out;
  for (const auto& name : fields) {
    const int i = meta.findField(name);
    if (i < 0) continue;
    const std::string col = quoteId(meta.fields()[static_cast<std::size_t>(i)].column(0));
    const std::string iname = table + "_" + meta.fields()[static_cast<std::size_t>(i)].name + "_set";
    // "<> 0" as the searches write it, so that the file's planner, which
    // matches a partial index's condition term by term, takes the index.
    out.push_back({iname, "CREATE INDEX " + quoteId(iname) + " ON " + quoteId(table) + " (" + col + ") WHERE " + col + " <> 0"});
  }
  return out;
}

}  // namespace db
