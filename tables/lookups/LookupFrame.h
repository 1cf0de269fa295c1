#pragma once
// The furniture every lookup window of this folder carries: the library's
// error and settings objects (the window's position kept under its
// procedure name), placement at STARTX/STARTY, the brand's icon, the spell
// checker on F7, the calculator key, remembered entries, the help topic on
// F1, and the close-down handshake of the window kit.
#include <string>
#include <vector>

#include "classlib/WINDOWMANAGER.h"
#include "classlib/WindowComponent.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "kits/JSPELL.h"
#include "kits/tagHTMLHelp.h"

namespace tlyjc {

struct LookupFrameSetup {
  int procedureNumber = 0;            // the spell checker's target
  std::string autoEntrySection;       // empty: no remembered entries
  std::vector<std::string> autoEntryControls;
  std::string helpTopic;              // empty: the help file without a topic
  bool place = true;                  // at STARTX, STARTY
};

// Before WINDOWMANAGER::Init: the library's error and settings objects.
void UseLibraryObjects(classlib::WINDOWMANAGER& wm);

class LookupFrame : public classlib::WindowComponent {
 public:
  // After the window opened.
  void Init(classlib::WINDOWMANAGER& wm, const LookupFrameSetup& setup);
  bool TakeEvent() override;
  void Kill() override;
  kits::tagHTMLHelp& Help() { return help_; }

 private:
  classlib::WINDOWMANAGER* wm_ = nullptr;
  kits::JSPELL spell_;
  kits::EASYAUTOENTRYCLASS autoEntry_;
  kits::tagHTMLHelp help_;
  bool autoEntryOn_ = false;
};

}  // namespace tlyjc
