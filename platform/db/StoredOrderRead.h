#pragma once
// db::readColumns without the key order: the rows come as the database finds
// them, so a search on a flagged field is a lookup in its flag index
// (db/FlagIndex.h) instead of a walk of a key's whole index.
//
//   for (const auto& r : db::readColumnsAsStored(JCHEADER_Decl, {"RecordID"}, {{"TagForClose", rt::Value(1)}}))
//     ids.push_back(r[0].toInt());
//
// Each row holds the fields' values in the order named (texts without
// trailing blanks); an unknown field or a failed read sets the thread's error
// and answers no rows.
#include <string>
#include <utility>
#include <vector>

#include "db/FileDecl.h"
#include "rt/Value.h"

namespace db {

std::vector<std::vector<rt::Value>> readColumnsAsStored(const FileDecl& file, const std::vector<std::string>& fields,
                                                        const std::vector<std::pair<std::string, rt::Value>>& equal);

}  // namespace db
