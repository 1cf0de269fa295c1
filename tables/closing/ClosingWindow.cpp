#include "tables/closing/ClosingWindow.h"

#include "data/Globals.h"
#include "frame/LibraryFrame.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/Events.h"

namespace tlyjc {

ClosingWindow::ClosingWindow(std::string label, std::string procedure) : AuxWindow(std::move(label), std::move(procedure)) {}

int ClosingWindow::Init() {
  const int rv = AuxWindow::Init();
  if (window && GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
  return rv;
}

void ClosingWindow::StartSpellCheck() {
  if (!window || spelling_) return;
  kits::StandardSpellSetup(spell_, 0, SpellLanguage.clip());
  spell_.Init(*window);
  window->alert(ui::Key::F7);
  spelling_ = true;
}

int ClosingWindow::TakeEvent() {
  if (spelling_ && spell_.TakeEvent()) return classlib::Level::Benign;
  return AuxWindow::TakeEvent();
}

int ClosingWindow::Kill() {
  if (spelling_) spell_.Kill();
  spelling_ = false;
  return AuxWindow::Kill();
}

std::string RecordCountText(long long n) {
  return rt::CLIP(rt::LEFT(rt::FORMAT(n, "@n20"))) + (n == 1 ? " Record" : " Records");
}

}  // namespace tlyjc
