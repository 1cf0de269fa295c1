#pragma once
// The standard furniture of a library window, in one component:
//
//   - the library's error and settings objects (UseLibraryObjects, before
//     WINDOWMANAGER::Init): the window's position and size are then kept
//     under its procedure name while PRESERVEWINDOWLOCATIONS is on;
//   - placement at STARTX/STARTY (lookups), the brand's icon, AnyFont;
//   - F7 spell check of the focused control, the calculator key, F1 help
//     (the procedure's name as topic unless one is given), F10 on the
//     default button;
//   - remembered entries (auto-entry) on listed controls;
//   - a minimum size and controls that follow a resized window;
//   - Enter and the arrows between controls (keyboard navigation, default
//     button excluded) and the clipboard pop-up on a right click;
//   - case rules of text entries (applied on opening, Ctrl+click pop-up);
//   - the history key only in the controls registered for it;
//   - date entries: F2 presses the calendar button, the date keys go
//     through EDITDATE on the entry's bound date; F2 on a lookup entry
//     presses its lookup button;
//   - the window kit's close-down handshake and desktop check.
//
// After the window opened:
//
//   WindowFrameSetup s;
//   s.spellProcedure = 198;
//   s.autoEntryControls = {"?JCD:Description"};
//   s.caseRules = {{"?JCD:DESCRIPTION", "JCD:Description"}};
//   s.defaultButton = OkControl;
//   frame_.Init(*this, s);
//   ...  int TakeEvent() override { if (frame_.TakeEvent()) return Benign; ... }
//   ...  int Kill() override { frame_.Kill(); ... }
//
// (or AddItem(&frame_) to have the window manager offer it every event).
// Browse windows take navigation and the clipboard pop-up from their list
// helpers (frame/BrowseListHelpers.h) instead.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/WINDOWMANAGER.h"
#include "classlib/WINDOWRESIZECLASS.h"
#include "classlib/WindowComponent.h"
#include "frame/KeyboardNavigator.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "kits/JSPELL.h"
#include "kits/tagHTMLHelp.h"

namespace tlyjc {

struct WindowFrameSetup {
  // The spell checker's procedure number; spellCheck false leaves F7 alone.
  int spellProcedure = 0;
  bool spellCheck = true;
  // Remembered entries under this section (empty: the procedure's name)
  // for these controls; no controls, no remembered entries.
  std::string autoEntrySection;
  std::vector<std::string> autoEntryControls;
  // F1's topic (empty: the procedure's name); help false leaves F1 alone.
  std::string helpTopic;
  bool help = true;
  // The part of the help each tab has (its control, its topic): while one
  // of them shows, F1 opens its part; another tab opens `helpTopic`.
  std::vector<std::pair<std::string, std::string>> tabHelp;
  bool place = false;  // at STARTX, STARTY
  bool brandIcon = true;
  bool anyFont = true;
  bool calculator = true;
  int defaultButton = 0;  // F10 presses it (0: F10 does nothing here)
  bool keyboardNavigation = false;
  bool clipboardPopup = false;
  // The smallest size the user may give the window (dialog units); with
  // resize rules and no minimum, the designed size.
  int minWidth = 0, minHeight = 0;
  struct Follow {
    std::string control;
    int position = classlib::Resize::LockPosition;
    int size = classlib::Resize::LockSize;
  };
  std::vector<Follow> resize;
  // Instead of `resize`: every control follows the window around its lists
  // (the lookups' rule, siblings::FollowWindowAroundLists); the designed
  // size is the smallest.
  bool followLists = false;
  struct CaseRule {
    std::string control;  // "?JCD:DESCRIPTION"
    std::string field;    // "JCD:Description", the rule's name
  };
  std::vector<CaseRule> caseRules;
  // The history key (the window manager's HistoryKey, Ctrl+') recalls the
  // last saved value only in these controls; none listed: in every entry.
  std::vector<std::string> historyControls;
  struct DateEntry {
    std::string control;
    std::string calendarButton;  // empty: F2 does nothing
  };
  std::vector<DateEntry> dateEntries;
  struct LookupEntry {
    std::string control;
    std::string button;  // F2 on the entry presses it
  };
  std::vector<LookupEntry> lookupEntries;
};

// Before WINDOWMANAGER::Init: the library's error and settings objects.
void UseLibraryObjects(classlib::WINDOWMANAGER& wm);

// A date-editing key on `entry` of the window being handled: F2 presses the
// calendar button (when there is one), another date key replaces `date` by
// EDITDATE's answer. True when the key was one of these.
bool TakeDateKey(ui::Window& w, int entry, int calendarButton, std::int32_t& date);

class WindowFrame : public classlib::WindowComponent {
 public:
  WindowFrame() = default;
  WindowFrame(const WindowFrame&) = delete;
  WindowFrame& operator=(const WindowFrame&) = delete;
  ~WindowFrame() override;
  // The help of the open window `w` as its frame has it now (the topic of
  // the tab showing, say); none when `w` has no frame with help.
  static std::optional<kits::tagHTMLHelp> HelpOf(const ui::Window* w);
  void Init(classlib::WINDOWMANAGER& wm, const WindowFrameSetup& setup);
  bool TakeEvent() override;
  void Kill() override;
  bool Inited() const { return wm_ != nullptr; }

  void SetDefaultButton(int feq) { defaultButton_ = feq; }
  kits::tagHTMLHelp& Help() { return help_; }
  kits::JSPELL& Spell() { return spell_; }
  KeyboardNavigator& Navigator() { return nav_; }
  // The controls following the window: a window that sizes itself after
  // opening (OPENMAX) lays them out again with Resizer().Resize().
  classlib::WINDOWRESIZECLASS& Resizer() { return resizer_; }

 private:
  bool takeKey(ui::Window& w);
  // F1's topic made the part of the tab showing (tabHelp).
  void followTab(ui::Window& w);
  classlib::WINDOWMANAGER* wm_ = nullptr;
  WindowFrameSetup setup_;
  kits::JSPELL spell_;
  kits::EASYAUTOENTRYCLASS autoEntry_;
  kits::tagHTMLHelp help_;
  KeyboardNavigator nav_;
  classlib::WINDOWRESIZECLASS resizer_;
  struct Rule {
    int feq;
    std::string field;
  };
  std::vector<Rule> caseRules_;
  std::vector<std::pair<int, int>> dates_;    // entry, calendar button
  std::vector<std::pair<int, int>> lookups_;  // entry, lookup button
  std::vector<int> history_;
  int defaultButton_ = 0;
  bool autoEntryOn_ = false, resizing_ = false;
};

}  // namespace tlyjc
