#include "tables/lookups/LookupFrame.h"

#include "classlib/CalculatorKey.h"
#include "classlib/GCALCCLASS.h"
#include "data/Globals.h"
#include "frame/LibraryFrame.h"
#include "kits/WindowKit.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace tlyjc {

void UseLibraryObjects(classlib::WINDOWMANAGER& wm) {
  wm.Errors = CurrentErrors;
  wm.Ini = CurrentSettings;
}

void LookupFrame::Init(classlib::WINDOWMANAGER& wm, const LookupFrameSetup& setup) {
  wm_ = &wm;
  ui::Window& w = *wm.window;
  if (setup.place && (STARTX || STARTY)) w.setRect({STARTX, STARTY, w.at.w, w.at.h});
  if (GNAME.clip() == "Halvery Accounting") w.icon = "~jchalvery.ico";
  kits::StandardSpellSetup(spell_, setup.procedureNumber, SpellLanguage.clip());
  spell_.Init(w);
  kits::AlertStandardKeys(w, classlib::GCalc.CalculatorKey, false);
  w.alert(ui::Key::F1);
  if (!setup.autoEntrySection.empty()) {
    autoEntry_.INITSECTION(setup.autoEntrySection, &w);
    for (const auto& c : setup.autoEntryControls) autoEntry_.REGCONTROL(c);
    autoEntry_.SETFILTER("");
    autoEntryOn_ = true;
  }
  help_.Init(HELPNAME.clip());
  if (!setup.helpTopic.empty()) help_.SetTopic(setup.helpTopic);
  kits::WindowKitOpened(w);
}

bool LookupFrame::TakeEvent() {
  if (!wm_ || !wm_->window) return false;
  ui::Window& w = *wm_->window;
  if (spell_.TakeEvent()) return true;
  if (autoEntryOn_ && autoEntry_.TakeEvent()) return true;
  if (classlib::TakeCalculatorKey(w)) return true;
  if (kits::WindowKitTakeEvent(w)) return true;
  if (w.event() == ui::Event::AlertKey && w.keyCode() == ui::Key::F1) {
    help_.ShowTopic();
    return true;
  }
  return false;
}

void LookupFrame::Kill() {
  spell_.Kill();
  wm_ = nullptr;
}

}  // namespace tlyjc
