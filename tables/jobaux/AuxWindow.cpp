#include "tables/jobaux/AuxWindow.h"

#include "classlib/CalculatorKey.h"
#include "frame/LibraryFrame.h"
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

}  // namespace tlyjc
