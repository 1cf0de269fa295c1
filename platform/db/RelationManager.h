#pragma once
// RELATIONMANAGER: a table with its related tables (Relate_JCHEADER), one per
// thread. Open/Close open and close the table and the tables related to it;
// Delete and Update apply the declared relations (restrict, cascade, clear)
// to the child rows inside one transaction.
//
//   Relate_JCHEADER.Open();
//   ... fetch the job ...
//   if (Relate_JCHEADER.Delete(0) == db::Level::Benign)   // budget lines go too
#include <string>
#include <vector>

#include "db/FileManager.h"
#include "db/Relations.h"

namespace db {

class RELATIONMANAGER {
 public:
  explicit RELATIONMANAGER(FILEMANAGER& me) : me_(me) {}

  FILEMANAGER& Me() { return me_; }
  int Open();
  int Close();
  void SETERRORS(ERRORCLASS* e) { me_.SETERRORS(e); }

  // Deletes the current record and applies the delete relations; with
  // `query` the user confirms first ("Confirm Delete"). Level::Benign when
  // deleted, Level::Cancel when the user declined, Level::Notify on refusal
  // or failure (already reported).
  int Delete(int query = 1);
  // Saves the buffer over the current record and carries changed linking
  // fields to the children as the update relations say.
  int Update();

 private:
  int write(bool remove);
  bool applyDelete(int depth);
  bool applyUpdate();
  FILEMANAGER& me_;
  std::vector<FILEMANAGER*> opened_;
  std::vector<std::size_t> opens_;  // for each Open not yet closed: opened_'s size before it
  bool restricted_ = false;  // a restrict rule refused the write (its own message shown)
};

}  // namespace db
