#pragma once
// BROWSEEIPMANAGER: edit in place on a BROWSECLASS list. Change (the button,
// Enter or a double click on the list, never in view-only browses) opens an
// editor over the first editable cell of the highlighted row; Tab and
// Shift+Tab move between the editable columns; Enter, the arrow keys, Tab
// past the last column and leaving the row end the row as the actions below
// say; Esc puts the row back. Insert adds a blank row in place, Delete
// removes the highlighted one, where the browse has those controls.
//
//   BROWSEEIPMANAGER eip;                    // or a class of the procedure's
//   eip.Init(brw);                           // after brw.Init and its columns
//   eip.SetEditable(1, false);               // the activity column stays
//   eip.EnterAction = EIPAction::Always | EIPAction::Remain;
//
// The row is saved through the file manager of the browse's table (or the
// RecordFile given to Init); a save that fails shows its message and keeps the
// row open at the same cell.
#include <map>
#include <memory>
#include <vector>

#include "classlib/EDITCLASS.h"
#include "classlib/RecordFile.h"

namespace classlib {

class BROWSECLASS;

// How a row ends: whether it is saved, and where editing goes on.
namespace EIPAction {
enum : int {
  Default = 0,       // as Always
  Always = 1,        // save without asking
  Never = 2,         // drop the changes
  Prompted = 4,      // ask (warning 33: save, drop, or go on editing)
  Remain = 8,        // go on editing the next (or previous) row
  RetainColumn = 16  // … in the same column
};
}

class BROWSEEIPMANAGER {
 public:
  BROWSEEIPMANAGER();
  virtual ~BROWSEEIPMANAGER();
  BROWSEEIPMANAGER(const BROWSEEIPMANAGER&) = delete;
  BROWSEEIPMANAGER& operator=(const BROWSEEIPMANAGER&) = delete;

  // Every column with a field gets an entry editor unless marked otherwise.
  void Init(BROWSECLASS& brw, RecordFile* file = nullptr);
  void SetEditable(int column, bool editable);
  // The procedure's own editor for a column (Init is called on it).
  void AddEditor(int column, EDITCLASS& editor);
  EDITCLASS* Editor(int column);

  int TabAction = EIPAction::Always | EIPAction::Remain;  // Tab past the last column
  int EnterAction = EIPAction::Always;
  int ArrowAction = EIPAction::Always | EIPAction::Remain | EIPAction::RetainColumn;
  int FocusLossAction = EIPAction::Always;  // another row or control chosen
  int DeleteAction = EIPAction::Prompted;   // Always deletes without asking
  bool EnterTab = false;                    // Enter moves on like Tab in every editor

  // Insert, change or delete in place; RequestCompleted when an edit began
  // (or the row was deleted).
  virtual int Run(int request);
  bool Editing() const { return editing_; }
  // The browse's window ends: the manager forgets it.
  void Kill();
  int Row() const { return row_; }
  int Column() const { return column_; }
  int Request() const { return request_; }
  // The browse's events while a row is edited; true when taken.
  virtual bool TakeEvent();

  // --- the procedure's hooks
  // False passes the column over (in the direction the user moves).
  virtual bool TakeColumnEntry(int column) { return true; }
  // The column's value is in its field; Level::Notify keeps the editor on it.
  virtual int TakeAccepted(int column);
  // Before saving; anything but Level::Benign keeps the row open.
  virtual int ValidateRow();
  virtual void PrimeFields() {}  // a row added in place
  virtual void BeforeSave() {}
  virtual void AfterSave() {}

 private:
  bool editable(int column) const;
  void ensureEditors();
  bool startColumn(int column, int direction);
  int columnCount() const;  // of the list
  void openEditor(int column);
  // Ends the row by `action`; `move` +1/-1 goes on to the next/previous row
  // when the action remains. False when the row stays open.
  bool endRow(int action, int move, int direction);
  bool takeValue();
  bool save();
  void cancelRow();
  void finish(bool saved);

  BROWSECLASS* brw_ = nullptr;
  RecordFile* file_ = nullptr;
  std::unique_ptr<RecordFile> ownFile_;
  std::map<int, EDITCLASS*> editors_;
  std::vector<std::unique_ptr<EDITCLASS>> ownEditors_;
  std::map<int, bool> editable_;
  bool editing_ = false;
  int row_ = 0;
  int column_ = 0;
  int request_ = 0;
};

}  // namespace classlib
