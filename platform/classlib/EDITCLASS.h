#pragma once
// EDITCLASS: the editor of one list column while a row is edited in place
// (BROWSEEIPMANAGER). It makes its control over the cell, alerts the keys it
// moves on, and tells the manager what each event asks for. Derive from
// EDITENTRYCLASS (or this class) to change a column's editor.
#include <string>

#include "ui/FieldRef.h"

namespace ui {
class Window;
}

namespace classlib {

// What an editor's event asks of the edit-in-place manager.
namespace EditAction {
enum : int {
  None = 0,        // nothing to do (typing, or an event the editor kept)
  Forward = 1,     // the next editable column (Tab)
  Backward = 2,    // the previous one (Shift+Tab)
  Complete = 3,    // the row is done (Enter)
  Cancel = 4,      // drop the row's changes (Esc)
  NextRecord = 5,  // the row below (Down)
  PreviousRecord = 6,  // the row above (Up)
};
}

class EDITCLASS {
 public:
  virtual ~EDITCLASS();

  // The column (1-based) of list `list` and the field or local it edits.
  virtual void Init(ui::Window& window, int list, int column, ui::FieldRef field, std::string picture);
  // Makes the control over the cell of row `Row`; the base places and fills
  // a control that a derived class created.
  virtual void CreateControl() = 0;
  virtual void SetAlerts();
  // The action an event of the control asks for (EditAction).
  virtual int TakeEvent(int event);
  // Takes the control away.
  virtual void Kill();

  int Feq = 0;  // the control, 0 while none is open
  int Column = 0;
  int Row = 0;
  ui::FieldRef Field;
  std::string Picture;
  bool ReadOnly = false;
  bool EnterTab = false;  // Enter moves on like Tab (the user's ENTERTAB option)

 protected:
  // Puts a new control over the cell, bound to the field, and shows the value.
  void Place(int feq);
  ui::Window* window_ = nullptr;
  int list_ = 0;
};

}  // namespace classlib
