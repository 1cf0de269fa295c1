#pragma once
// The window manager of this folder's windows: the library's error and
// settings objects, the pop-up calculator, and F10 on the window's default
// button.
#include <string>

#include "classlib/WINDOWMANAGER.h"

namespace tlyjc {

class AuxWindow : public classlib::WINDOWMANAGER {
 public:
  AuxWindow(std::string label, std::string procedure);
  int TakeEvent() override;
  // The control F10 presses (0: none).
  int F10Control = 0;
  int Init() override;
};

}  // namespace tlyjc
