#pragma once
// db::readColumns without the key order: the rows come as the database finds
// them, so a search on a flagged field is a lookup in its flag index
// (db/FlagIndex.h) instead of a walk of a key's whole index.
//
//   const auto tagged = db::readColumnsAsStored(JCHEADER_Decl, {"RecordID"}, {{"TagForClose", rt::Value(1)}});
//   if (!tagged) return failed("JCHeader");
//   for (const auto& r : *tagged) ids.push_back(r[0].toInt());
//
// Each row holds the fields' values in the order named (texts without
// trailing blanks); an unknown field or a failed read sets the thread's error
// and answers nothing (nullopt).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/ColumnReader.h"
#include "db/FileDecl.h"
#include "rt/Value.h"

namespace db {

[[nodiscard]] std::optional<ColumnRows> readColumnsAsStored(
    const FileDecl& file, const std::vector<std::string>& fields,
    const std::vector<std::pair<std::string, rt::Value>>& equal);

// Visits every row of the table as stored, the named fields as
// db::eachKeyRow gives them, with nothing kept between rows: one pass over a
// large table to total its rows by any field, at the cost of the table's
// pages alone (a key's order would cost a seek per row when its index does
// not hold the fields). Each row also gives its row id (ColumnRow::rowId),
// so that a caller that needs some rows in a key's order can sort them in
// memory: stored order means nothing on a server; a caller that does not
// sort by it passes StoredRowIds::Skip, and the id is not read (rowId() -1).
// The visit must not write to the table. False (the thread's error set) on an
// unknown field or a failed read.
//
//   if (!db::eachStoredRow(JCCOST_Decl, {"JobID", "CurrentBudget"},
//                          [&](const db::ColumnRow& r) { sums[std::string(r.text(0))] += r.decimal(1); },
//                          db::StoredRowIds::Skip))
//     return failed("JCCost");
enum class StoredRowIds { Read, Skip };
[[nodiscard]] bool eachStoredRow(const FileDecl& file, const std::vector<std::string>& fields,
                                 const std::function<void(const ColumnRow&)>& visit,
                                 StoredRowIds ids = StoredRowIds::Read);
// The rows readColumnsAsStored selects (the fields named in `equal` equal
// to their values), visited as they come instead of gathered: a caller that
// makes each row into its own entry holds none of them meanwhile.
[[nodiscard]] bool eachStoredRow(const FileDecl& file, const std::vector<std::string>& fields,
                                 const std::vector<std::pair<std::string, rt::Value>>& equal,
                                 const std::function<void(const ColumnRow&)>& visit);

}  // namespace db
