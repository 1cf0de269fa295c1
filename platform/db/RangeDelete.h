#pragma once
// Deleting a whole key range of rows with what the declared relations say
// of their children, one statement per table instead of a read and a delete
// per row: a job's replaced billing phases and the budget lines' assignments
// to them go in two statements.
//
//   std::string refusedBy;
//   if (db::deleteKeyRange(JCP_KEYJOBID, {rt::Value(job)}, &refusedBy) < 0) ... // error set
//
// The rows are those whose first key components equal `leading`, compared as
// the key compares them (texts of a key without case alike without case).
// Children follow the delete relations as a relation manager's delete
// applies them row by row: cascaded children (and theirs) are deleted,
// cleared links blanked; a restricting relation that has child rows refuses
// the whole delete (error 5, `refusedBy` names the child table) and nothing
// is changed. Inside the caller's transaction when there is one (a failure
// then leaves the rollback to the caller), else in one of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "db/FileDecl.h"
#include "rt/Value.h"

namespace db {

// What happens to the rows' children: the delete relations, or nothing (the
// rows alone go, as a DELETE of each through its file would).
enum class Children { Related, Untouched };

// The number of rows deleted from the key's table; -1 on failure (the
// thread's error set).
std::int64_t deleteKeyRange(const Key& key, const std::vector<rt::Value>& leading, std::string* refusedBy = nullptr,
                            Children children = Children::Related);

}  // namespace db
