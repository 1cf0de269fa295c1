#include "tables/jobaux/AuxWindow.h"

#include "classlib/CalculatorKey.h"
#include "frame/LibraryFrame.h"
#include "kits/WindowKit.h"
#include "siblings/MiscProcedures.h"
#include "ui/Events.h"

namespace tlyjc {

AuxWindow::AuxWindow(std::string label, std::string procedure) : WINDOWMANAGER(std::move(label), std::move(procedure)) {
  Errors = CurrentErrors;
  Ini = CurrentSettings;
}

int AuxWindow::Init() {
  const int rv = WINDOWMANAGER::Init();
  if (window) {
    if (F10Control == 0) F10Control = OkControl;
    window->alert(ui::Key::F10);
  }
  return rv;
}

int AuxWindow::TakeEvent() {
  if (classlib::TakeCalculatorKey(*window)) return classlib::Level::Benign;
  if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F10 && F10Control) {
    window->post(ui::Event::Accepted, F10Control);
    return classlib::Level::Benign;
  }
  return WINDOWMANAGER::TakeEvent();
}

void AuxWindow::AlertDateEntry(int entry) { kits::AlertDateKeys(*window, entry); }

bool AuxWindow::takeDateKey(int entry, int calendarButton, rt::Date& date) {
  if (window->event() != ui::Event::AlertKey || window->field() != entry) return false;
  const int key = window->keyCode();
  if (key == ui::Key::F2) {
    window->post(ui::Event::Accepted, calendarButton);
    return true;
  }
  if (!kits::IsDateKey(key)) return false;
  window->update(entry);
  date = EDITDATE(key, date);
  return true;
}

}  // namespace tlyjc
