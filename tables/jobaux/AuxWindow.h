#pragma once
// The window manager of the job windows: the library's error and settings
// objects and the standard furniture (frame/WindowFrame.h) — spell check,
// calculator key, F1 help, F10 on the window's default button, the brand's
// icon, AnyFont, the close-down handshake — started when the window opens.
// A window adds what it uses (remembered entries, case rules, a minimum
// size, keyboard navigation, the clipboard pop-up) to `Frame` before Open().
// The tables and managers a window opens go into its `files_` or `tables_`,
// which Kill() closes once the window is gone, whatever way it closed.
#include <string>

#include "classlib/WINDOWMANAGER.h"
#include "db/TableScope.h"
#include "frame/WindowFrame.h"
#include "rt/DateTime.h"

namespace tlyjc {

class AuxWindow : public classlib::WINDOWMANAGER {
 public:
  AuxWindow(std::string label, std::string procedure);
  int Init() override;
  void Open() override;
  int TakeEvent() override;
  // A "?HELP" button shows the window's help topic, as F1 does.
  int TakeAccepted() override;
  int Kill() override;
  // The control F10 presses (0: none).
  int F10Control = 0;
  WindowFrameSetup Frame;

 protected:
  WindowFrame& Furniture() { return frame_; }
  // A date entry: F2 presses its calendar button, the other date-editing
  // keys change the date through EDITDATE.
  void AlertDateEntry(int entry);
  template <typename D>
  bool TakeDateKey(int entry, int calendarButton, D& date) {
    std::int32_t d = static_cast<std::int32_t>(date);
    if (!tlyjc::TakeDateKey(*window, entry, calendarButton, d)) return false;
    date = d;
    window->display(entry);
    return true;
  }

  db::ManagerScope files_;
  db::TableScope tables_;

 private:
  WindowFrame frame_;
};

}  // namespace tlyjc
