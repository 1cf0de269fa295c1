#pragma once
// Taking a row this thread has just written through another buffer (an alias,
// or a process's own statement) into a buffer that holds unsaved edits of the
// same row: the buffer takes the named fields and the row's new version, and
// keeps every other field as the user left it. A later PUT of the buffer then
// neither undoes the write nor fails as if another station had changed the row.
//
//   GET(JCHEADERALIAS, JCH1_KEYJOBID);
//   const auto before = JCHEADERALIAS.currentVersion();   // the job form's buffer holds this one
//   JCH1.CurrentContract += delta;  PUT(JCHEADERALIAS);
//   ... COMMIT() ...
//   db::takeRowFields(JCHEADER, JCHEADERALIAS.currentRow(), before, {"CurrentContract"});
//
// The version is taken only when the buffer's current record is that row at
// `versionBefore`: a row another station changed first still answers 89 when
// the buffer is saved. The named fields are taken in every case where the
// buffer holds the row (its current record, or no current record at all).
#include <cstdint>
#include <string>
#include <vector>

#include "db/File.h"

namespace db {

enum class Taken {
  FieldsAndVersion,  // the buffer is the row as written, plus its own other edits
  FieldsOnly,        // the buffer's record was another version: its save will conflict
  Nothing,           // the row is gone or the buffer holds another row (error set)
};

Taken takeRowFields(File& f, std::int64_t rowid, std::int64_t versionBefore, const std::vector<std::string>& fields);

}  // namespace db
