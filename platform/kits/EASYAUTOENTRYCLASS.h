#pragma once
// EASYAUTOENTRYCLASS: remembers what users type into registered entry fields
// and offers it again. One store serves the whole process (INITGLOBALS names
// its file); each window starts its own section and registers its controls:
//
//   kits::EASYAUTOENTRYCLASS ae;
//   ae.INITSECTION("UpdateJCCode", window.get());
//   ae.REGCONTROL("?JCD:CostCode");
//   ae.SETFILTER("");
//   …  if (ae.TakeEvent()) continue;
//
// An accepted, non-blank entry is remembered for its section and control,
// most recent first. OfferKey on a registered control pops up the remembered
// entries that begin with what the control holds; the choice is typed in.
#include <string>
#include <string_view>
#include <vector>

#include "ui/Events.h"

namespace ui {
class Window;
}

namespace kits {

class EASYAUTOENTRYCLASS {
 public:
  // Entries kept per control.
  static constexpr std::size_t MaxEntries = 25;

  // --- the shared store
  // Loads the store from `file` (a host or Windows path), writing the
  // current entries there from now on.
  void INITGLOBALS(std::string_view file, std::string_view unused = {});
  // Switches remembering and offering on or off for the whole process.
  void SETSTATUS(int on, int unused = 0);
  static bool Enabled();
  static std::string StoreFile();
  // Writes the store (it is also written after each new entry).
  void CLOSEWINDOW();

  // --- one window
  void INITSECTION(std::string_view section, ui::Window* window = nullptr);
  void REGCONTROL(std::string_view controlLabel);
  void REGCONTROL(int feq);
  // Offers only entries that contain the filter text (blank: all).
  void SETFILTER(std::string_view filter);
  // Accepted registered control: remember; OfferKey: offer. True when the
  // event was handled here.
  bool TakeEvent();
  int OfferKey = ui::Key::Ctrl | ui::Key::Space;

  // --- direct use
  static void Remember(std::string_view section, std::string_view control, std::string_view entry);
  // Entries of a control, most recent first, beginning with `prefix`
  // (letter case ignored).
  static std::vector<std::string> Entries(std::string_view section, std::string_view control,
                                          std::string_view prefix = {});
  // Offers the entries for a control of the window; true when one was chosen.
  bool Offer(int feq);

 private:
  // Drops the beginning a user typed only to look an entry up.
  static void forget(std::string_view section, std::string_view control, std::string_view entry);
  bool registered(int feq) const;
  ui::Window* win() const;

  std::string section_;
  ui::Window* window_ = nullptr;
  std::vector<std::string> controls_;  // labels, upper case
  std::string filter_;
};

}  // namespace kits
