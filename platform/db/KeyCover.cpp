#include "db/KeyCover.h"

#include <algorithm>
#include <mutex>

#include "db/BlankKey.h"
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
    bool onFile = false;
  };
  std::vector<Holds> all;
};
Declared& declared() {
  static Declared d;
  return d;
}
}  // namespace

namespace {
bool declare(const char* table, const char* keyName, std::vector<std::string> fields, bool onFile) {
  auto& d = declared();
  std::lock_guard<std::mutex> lock(d.mu);
  for (auto& h : d.all)
    if (rt::sameTextNoCase(h.table, table) && rt::sameTextNoCase(h.key, keyName)) {
      for (auto& f : fields) h.fields.push_back(std::move(f));
      h.onFile = h.onFile || onFile;
      return true;
    }
  d.all.push_back({table, keyName, std::move(fields), onFile});
  return true;
}

// The declared fields of the key in the declaration's field order (so that
// an index's text does not depend on the order of the declarations), the
// key's own fields left out; empty when none are declared (or, with
// `onFile`, none for a file).
std::vector<const FieldMeta*> heldFields(const TableMeta& meta, const std::string& table, const KeyMeta& key,
                                         bool onFile) {
  std::vector<std::string> names;
  {
    auto& d = declared();
    std::lock_guard<std::mutex> lock(d.mu);
    for (const auto& h : d.all)
      if (rt::sameTextNoCase(h.table, table) && rt::sameTextNoCase(h.key, key.name) && (h.onFile || !onFile))
        names = h.fields;
  }
  std::vector<bool> held(meta.fields().size(), false);
  for (const auto& n : names)
    if (const int f = meta.findField(n); f >= 0) held[static_cast<std::size_t>(f)] = true;
  if (onFile)
    for (const auto& c : key.comps) held[static_cast<std::size_t>(c.field)] = false;
  std::vector<const FieldMeta*> out;
  for (std::size_t i = 0; i < held.size(); ++i)
    if (held[i]) out.push_back(&meta.fields()[i]);
  return out;
}
}  // namespace

bool declareKeyHolds(const char* table, const char* keyName, std::vector<std::string> fields) {
  return declare(table, keyName, std::move(fields), false);
}

bool declareUniqueKeyHolds(const char* table, const char* keyName, std::vector<std::string> fields) {
  return declare(table, keyName, std::move(fields), true);
}

std::vector<HeldKeyIndex> heldKeyIndexes(const TableMeta& meta, const std::string& table) {
  std::vector<HeldKeyIndex> out;
  if (serverDialect()) return out;
  for (const KeyMeta& key : meta.keys()) {
    if (!key.unique() || key.comps.empty()) continue;
    const std::vector<const FieldMeta*> fields = heldFields(meta, table, key, true);
    if (fields.empty()) continue;
    const std::string name = table + "_" + key.name + "_held";
    std::string cols;
    for (const auto& c : key.comps) {
      const FieldMeta& f = meta.fields()[static_cast<std::size_t>(c.field)];
      if (!cols.empty()) cols += ", ";
      cols += key.nocase() && f.isText() ? nocaseExpr(quoteId(f.column(0))) : quoteId(f.column(0));
      if (c.desc) cols += " DESC";
    }
    for (const FieldMeta* f : fields)
      for (int e = 0; e < f->dim; ++e) cols += ", " + quoteId(f->column(e));
    std::string sql = "CREATE INDEX " + quoteId(name) + " ON " + quoteId(table) + " (" + cols + ")";
    // The rows the key leaves out, so that a read of the key's rows matches it.
    if (const std::string blank = blankKeyExcluded(meta, key); !blank.empty()) sql += " WHERE " + blank;
    out.push_back({name, std::move(sql)});
  }
  return out;
}

std::string keyHeldColumns(const TableMeta& meta, const std::string& table, const KeyMeta& key) {
  if (!serverDialect()) return {};
  std::vector<const FieldMeta*> fields = heldFields(meta, table, key, false);
  if (fields.empty()) return {};
  // The index holds a folded component as lower(column), but the server
  // answers from the index alone only when it holds every column the read
  // names, and a read in the key's order names these.
  if (key.nocase())
    for (const auto& c : key.comps)
      if (const FieldMeta& f = meta.fields()[static_cast<std::size_t>(c.field)];
          f.isText() && std::find(fields.begin(), fields.end(), &f) == fields.end())
        fields.push_back(&f);
  std::sort(fields.begin(), fields.end());  // the declaration's field order
  std::string cols;
  for (const FieldMeta* f : fields)
    for (int e = 0; e < f->dim; ++e) cols += (cols.empty() ? "" : ", ") + quoteId(f->column(e));
  return " INCLUDE (" + cols + ")";
}

}  // namespace db
