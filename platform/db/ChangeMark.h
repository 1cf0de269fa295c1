#pragma once
// A table's change mark: a count that moves whenever any connection, of this
// process or another, adds, changes or deletes a row of the table. A caller
// that keeps a snapshot of a table (a queue filled once) notes the mark when
// it fills the snapshot and refills it when the mark has moved since.
//
//   static db::ChangeMark filled;
//   if (db::changeMark(JCHEADER) != filled) { refill(); filled = db::changeMark(JCHEADER); }
//
// The count is kept by triggers in the company file, installed for a table
// on the first call; until then the table's writes cost nothing extra.
#include <cstdint>
#include <string>

#include "db/FileDecl.h"

namespace db {

class File;

struct ChangeMark {
  std::string company;      // the company file (and its opening) the count belongs to
  std::int64_t count = -1;  // -1: not known (no company, or the file refused the triggers)
  // An unknown mark equals nothing, so a snapshot is always refilled then.
  bool operator==(const ChangeMark& o) const { return count >= 0 && count == o.count && company == o.company; }
  bool operator!=(const ChangeMark& o) const { return !(*this == o); }
};

// The mark of the table behind `file` (an alias shares its table's mark).
// Leaves the thread's error state as it was.
ChangeMark changeMark(const File& file);
ChangeMark changeMark(const FileDecl& decl);

}  // namespace db
