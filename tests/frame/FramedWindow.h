#pragma once
// A small job window (AuxWindow) with every piece of the standard furniture
// switched on, for the headless and the Qt tests.
#include <cstdint>

#include "rt/Decimal.h"
#include "rt/FString.h"
#include "tables/jobaux/AuxWindow.h"

namespace frametest {

using tlyjc::AuxWindow;

inline const char* kFrameWindow = R"(
window TESTFRAME$WINDOW "Frame Test" at=0,0,200,120 {
  entry ?DESCRIPTION use=Description picture=@s40 at=10,10,120,12
  entry ?WHEN use=When picture=@d1 at=10,26,60,12
  button ?CALENDAR "..." at=72,26,12,12
  entry ?AMOUNT use=Amount picture=@n10.2 at=10,42,60,12
  text ?NOTES use=Notes at=10,58,180,30
  button ?OK "OK" at=100,100,40,14
  button ?CANCEL "Cancel" at=150,100,40,14
}
)";

struct FrameState {
  rt::FString<40> description;
  std::int32_t when = 0;
  rt::Dec<10, 2> amount;
  rt::FString<200> notes;
  int calendarPressed = 0;
};

// A job window with all the furniture: a description with its case rule, a
// date entry with its calendar button, remembered descriptions, navigation,
// the clipboard pop-up and a notes box that follows the window's size.
class FramedWindow : public AuxWindow {
 public:
  explicit FramedWindow(FrameState& st) : AuxWindow("TESTFRAME$WINDOW", "FrameTest"), st_(st) {}
  int Init() override {
    const int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    window->bind("Description", st_.description);
    window->bind("When", st_.when);
    window->bind("Amount", st_.amount);
    window->bind("Notes", st_.notes);
    Frame.spellProcedure = 77;
    Frame.autoEntryControls = {"?DESCRIPTION"};
    Frame.caseRules = {{"?DESCRIPTION", "TST:Description"}};
    Frame.dateEntries = {{"?WHEN", "?CALENDAR"}};
    Frame.keyboardNavigation = true;
    Frame.clipboardPopup = true;
    Frame.resize = {{"?NOTES", classlib::Resize::LockPosition, classlib::Resize::Resize},
                    {"?OK", classlib::Resize::FixRightBottom, classlib::Resize::LockSize},
                    {"?CANCEL", classlib::Resize::FixRightBottom, classlib::Resize::LockSize}};
    Open();
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == feq("?CALENDAR")) {
      ++st_.calendarPressed;
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }

 private:
  FrameState& st_;
};

}  // namespace frametest
