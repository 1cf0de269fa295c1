#pragma once
// A bulk read of a few text and whole-number columns of many rows, for a
// snapshot that needs two fields of every row (the job search's job list):
// no record buffer is filled and nothing else of the row is read.
//
//   auto rows = db::readColumns(JCH1_KEYJOBID, {"JobID", "JobName"}, {{"Active", 1}, {"Closed", 0}});
//
// Rows come in the key's order; each holds the fields' values in the order
// named (texts without trailing blanks). An unknown field or a failed read
// sets the thread's error and answers no rows.
#include <string>
#include <utility>
#include <vector>

#include "db/FileDecl.h"
#include "rt/Value.h"

namespace db {

std::vector<std::vector<rt::Value>> readColumns(const Key& order, const std::vector<std::string>& fields,
                                                const std::vector<std::pair<std::string, rt::Value>>& equal);

}  // namespace db
