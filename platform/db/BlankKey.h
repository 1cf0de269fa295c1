#pragma once

#include <string>

#include "db/Connection.h"
#include "db/TableMeta.h"

namespace db {

// The rows an optional key leaves out are those with every component blank.
// Any statement that walks such a key must say so in the index's own words:
// it reads what a SET/NEXT walk reads, and only then will the planner use the
// key's partial index instead of scanning and sorting the table.
// Empty for a key that keeps every row; `alias` qualifies the columns.
inline std::string blankKeyExcluded(const TableMeta& meta, const KeyMeta& k, const std::string& alias = {}) {
  if (!k.opt() || k.comps.empty()) return {};
  std::string s = "NOT (";
  for (std::size_t i = 0; i < k.comps.size(); ++i) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(k.comps[i].field)];
    if (i) s += " AND ";
    s += (alias.empty() ? std::string() : alias + ".") + quoteId(f.column(0)) + " = " + zeroLiteral(f);
  }
  return s + ")";
}

}  // namespace db
