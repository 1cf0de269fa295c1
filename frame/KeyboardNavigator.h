#pragma once
// Enter and the arrow keys move the focus between a window's controls the way
// Tab and Shift+Tab do; pairs of controls can also get a Tab order of their
// own. A window whose keyboard-navigation setting is off never activates it.
#include <cstdint>
#include <vector>

#include "ui/Window.h"

namespace tlyjc {

class KeyboardNavigator {
 public:
  struct TabPair {
    std::int32_t CT = 0;
    std::int32_t NEXTCT = 0;
  };

  virtual ~KeyboardNavigator() = default;
  void Init(ui::Window& window);
  // Leaves the control to its normal keys.
  void AddExclude(int feq);
  // Tab from `from` goes to `to`, Shift+Tab from `to` back to `from`.
  void AddTabPair(int from, int to);
  // Alerts the keys on every control not excluded; listArrowsFlag 0 lets
  // lists move on Left and Right too.
  virtual void Activate(int listArrowsFlag);
  // 1 when the event was a navigation key of this object (handled).
  virtual std::uint8_t TakeEvent();
  void Kill();

  std::vector<std::uint16_t> EXCLUDEDCONTROL;  // ascending
  std::vector<TabPair> NEXTTABSTOPCONTROLQ;
  std::uint8_t INITED = 0;

 private:
  bool excluded(int feq) const;
  void pressTab(int feq);
  void pressShiftTab(int feq);
  ui::Window* window_ = nullptr;
};

}  // namespace tlyjc
