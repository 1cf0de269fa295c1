#pragma once
// The window manager of this folder's windows: the library's error and
// settings objects, the pop-up calculator, F10 on the window's default
// button, and date entries with their calendar button and editing keys.
#include <string>

#include "classlib/WINDOWMANAGER.h"
#include "rt/DateTime.h"

namespace tlyjc {

class AuxWindow : public classlib::WINDOWMANAGER {
 public:
  AuxWindow(std::string label, std::string procedure);
  int Init() override;
  int TakeEvent() override;
  // The control F10 presses (0: none).
  int F10Control = 0;

 protected:
  // A date entry: F2 presses its calendar button, the other date-editing
  // keys change the date through EDITDATE.
  void AlertDateEntry(int entry);
  template <typename D>
  bool TakeDateKey(int entry, int calendarButton, D& date) {
    rt::Date d = date;
    if (!takeDateKey(entry, calendarButton, d)) return false;
    date = d;
    window->display(entry);
    return true;
  }

 private:
  bool takeDateKey(int entry, int calendarButton, rt::Date& date);
};

}  // namespace tlyjc
