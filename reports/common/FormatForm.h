#pragma once
// What every family's limits form does with a saved format (the JCLIMITS
// buffer): the owner's lock on delete and save, list rows that follow the
// form's save or cancel (a cancelled new format leaves none), the list,
// user-defined and bar-colour buttons, and "Save and Print" where a failed
// write prints nothing.
#include <string>
#include <vector>

#include "classlib/FileManagerRecord.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"

namespace tlyjc {

class FormatForm : public classlib::WINDOWMANAGER {
 public:
  FormatForm(const char* window, const char* help);

  int Kill() override;

 protected:
  // Opens the table and reads the requested row. A delete request is
  // answered here (refused under another user's lock; otherwise the class
  // library asks, and the format's lists and favourites go with it): true
  // then, with Init's answer in `rv`.
  bool initDeleteRequest(int& rv);
  // Keeps the lists as they are, to give back on cancel; notes the owner
  // whose lock holds.
  void keepLists();
  // The list, user-defined and bar-colour buttons; false for other fields.
  bool takeListButton(int field);
  // Saves when the user may, then prints; a failed write prints nothing.
  void saveAndPrint();

  // The form's controls into the buffer before a save.
  virtual void takeControls() {}
  // The buffer completed for storing.
  virtual void finishFormat() = 0;
  // Prints the saved format.
  virtual void printFormat(const JCLIMITS_Record& format) = 0;
  virtual void showBarColour() { window->display(); }

  classlib::FileManagerRecord file_;
  std::string owner_;
  // A locked format's lists are given back on cancel too.
  bool restoreListsWhenLocked_ = true;

 private:
  std::vector<LIMLIST_Record> keptLists_;
  bool listsKept_ = false;
  bool tableOpen_ = false;
};

}  // namespace tlyjc
