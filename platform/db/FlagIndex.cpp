/*
 * Collects index declarations for the whole process and turns those of one table into CREATE INDEX
 * text. Declaring only stores names; they are matched to the table's fields and keys when
 * flagIndexSql runs, and a declaration that names an unknown one yields no index. Flag and range
 * declarations sit in separate lists under one mutex. Index names follow fixed patterns, so a
 * statement can name a flag index through flagIndexName.
 */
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
  struct Index {
    std::string table, field, key;  // key: "" for the field's own order
  };
  std::vector<Index> indexes;
  std::vector<Index> ranges;  // field: the range's
};
// Built on first use, so declarations made by static initialisers in other files work in whatever
// order those run.
Declared& declared() {
  static Declared d;
  return d;
}

// A declaration made twice (a table's setup run again) is kept once.
bool declareOnce(bool range, const char* table, const char* field, const char* keyName) {
  auto& d = declared();
  std::lock_guard<std::mutex> lock(d.mu);
  std::vector<Declared::Index>& list = range ? d.ranges : d.indexes;
  // All three names must match, so one field may be declared both alone and in the order of
  // several keys.
  for (const auto& x : list)
    if (rt::sameTextNoCase(x.table, table) && rt::sameTextNoCase(x.field, field) && rt::sameTextNoCase(x.key, keyName))
      return true;
  list.push_back({table, field, keyName});
  return true;
}
}  // namespace

bool declareFlagIndex(const char* table, const char* field, const char* keyName) {
  return declareOnce(false, table, field, keyName);
}

bool declareFlagIndex(const char* table, const char* field) { return declareFlagIndex(table, field, ""); }

// The key comes before the field here, the reverse of the flag form; the call below puts them back
// in the shared order.
bool declareRangeIndex(const char* table, const char* keyName, const char* field) {
  return declareOnce(true, table, field, keyName);
}

bool hasFlagIndex(std::string_view table, std::string_view field) {
  auto& d = declared();
  std::lock_guard<std::mutex> lock(d.mu);
  // The key is not compared, so a field declared only in some key's order also counts.
  for (const auto& x : d.indexes)
    if (rt::sameTextNoCase(x.table, table) && rt::sameTextNoCase(x.field, field)) return true;
  return false;
}

// JCHEADER and TagForClose give JCHEADER_TagForClose_set; a key named K adds _K at the end. The
// spelling passed in is kept.
std::string flagIndexName(std::string_view table, std::string_view field, std::string_view keyName) {
  std::string name = std::string(table) + "_" + std::string(field) + "_set";
  if (!keyName.empty()) name += "_" + std::string(keyName);
  return name;
}

std::vector<IndexSql> flagIndexSql(const TableMeta& meta, const std::string& table) {
  // Copies are taken so that the lock is released before the metadata is searched and the text
  // built.
  std::vector<std::pair<std::string, std::string>> wanted, ranges;  // field, key
  {
    auto& d = declared();
    std::lock_guard<std::mutex> lock(d.mu);
    for (const auto& x : d.indexes)
      if (rt::sameTextNoCase(x.table, table)) wanted.emplace_back(x.field, x.key);
    for (const auto& x : d.ranges)
      if (rt::sameTextNoCase(x.table, table)) ranges.emplace_back(x.field, x.key);
  }
  std::vector<IndexSql> out;
  for (const auto& [name, keyName] : wanted) {
    const int i = meta.findField(name);
    if (i < 0) continue;
    const std::string col = quoteId(meta.fields()[static_cast<std::size_t>(i)].column(0));
    // Uses the metadata's spelling of the field, so the case used in a declaration does not change
    // the index name.
    std::string iname = flagIndexName(table, meta.fields()[static_cast<std::size_t>(i)].name);
    std::string columns = col;
    if (!keyName.empty()) {
      const int k = meta.findKey(keyName);
      // An unknown key drops the index rather than falling back to one on the flag alone.
      if (k < 0) continue;
      const KeyMeta& key = meta.keys()[static_cast<std::size_t>(k)];
      iname = flagIndexName(table, meta.fields()[static_cast<std::size_t>(i)].name, key.name);
      // The key's columns replace the flag column, which then appears only in the WHERE condition.
      columns.clear();
      for (const auto& c : key.comps) {
        const FieldMeta& f = meta.fields()[static_cast<std::size_t>(c.field)];
        if (!columns.empty()) columns += ", ";
        // Text under a caseless key is indexed by the folded expression, so the index order agrees
        // with the key's comparison.
        columns += key.nocase() && f.isText() ? nocaseExpr(quoteId(f.column(0))) : quoteId(f.column(0));
        if (c.desc) columns += " DESC";
      }
      // Equal keys in row id order, as the searches read them (the file's
      // indexes end with the row id unasked).
      if (serverDialect()) columns += ", rowid";
    }
    // "<> 0" as the searches write it, so that the file's planner, which
    // matches a partial index's condition term by term, takes the index.
    out.push_back({iname, "CREATE INDEX " + quoteId(iname) + " ON " + quoteId(table) + " (" + columns + ") WHERE " + col + " <> 0"});
  }
  for (const auto& [name, keyName] : ranges) {
    const int i = meta.findField(name);
    const int k = meta.findKey(keyName);
    if (i < 0 || k < 0) continue;
    const KeyMeta& key = meta.keys()[static_cast<std::size_t>(k)];
    // The key's first field is read next, so a key without components has to be passed over.
    if (key.comps.empty()) continue;
    const FieldMeta& lead = meta.fields()[static_cast<std::size_t>(key.comps[0].field)];
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(i)];
    const std::string iname = table + "_" + key.name + "_" + f.name;
    const std::string leadCol = quoteId(lead.column(0));
    // Rows with one leading value lie together, sorted by the range field, so a search reads one
    // contiguous stretch. Only the key's first field is used, however many it has, and with no
    // WHERE condition the index covers every row.
    out.push_back({iname, "CREATE INDEX " + quoteId(iname) + " ON " + quoteId(table) + " (" +
                              (key.nocase() && lead.isText() ? nocaseExpr(leadCol) : leadCol) + ", " +
                              quoteId(f.column(0)) + ")"});
  }
  return out;
}

}  // namespace db
