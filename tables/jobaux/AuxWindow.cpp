/*
 * Ties a window's lifetime to its furniture and files: Init picks the F10 button, Open starts the
 * frame on the opened window, events go to the frame first, and Kill ends the frame, then the
 * window, then closes the files.
 */
#include "tables/jobaux/AuxWindow.h"

#include "kits/WindowKit.h"
#include "ui/Events.h"

namespace tlyjc {

AuxWindow::AuxWindow(std::string label, std::string procedure) : WINDOWMANAGER(std::move(label), std::move(procedure)) {
  UseLibraryObjects(*this);
}

int AuxWindow::Init() {
  const int rv = WINDOWMANAGER::Init();
  if (window) {
    if (F10Control == 0) F10Control = OkControl;
    window->alert(ui::Key::F10);
  }
  return rv;
}

void AuxWindow::Open() {
  WINDOWMANAGER::Open();
  if (!window || frame_.Inited()) return;
  Frame.defaultButton = F10Control;
  frame_.Init(*this, Frame);
}

int AuxWindow::TakeEvent() {
  // Repeated for each event, so a change to F10Control after Open() still reaches the frame.
  frame_.SetDefaultButton(F10Control);
  if (frame_.TakeEvent()) return classlib::Level::Benign;
  return WINDOWMANAGER::TakeEvent();
}

int AuxWindow::TakeAccepted() {
  if (window && Frame.help && frame_.Inited() && window->field() == feq("?HELP")) {
    frame_.Help().ShowTopic();
    return classlib::Level::Benign;
  }
  return WINDOWMANAGER::TakeAccepted();
}

int AuxWindow::Kill() {
  frame_.Kill();
  const int rv = WINDOWMANAGER::Kill();
  files_.close();
  tables_.close();
  return rv;
}

void AuxWindow::AlertDateEntry(int entry) { kits::AlertDateKeys(*window, entry); }

}  // namespace tlyjc
