#pragma once
// WINDOWRESIZECLASS: moves and stretches controls when the window is sized,
// each by its own strategy (default: keep position and size).
#include <map>

#include "classlib/WindowComponent.h"
#include "ui/Control.h"

namespace classlib {

class WINDOWMANAGER;

namespace Resize {
// how a control's position follows the window
enum Position : int { LockPosition = 0, FixRight = 1, FixBottom = 2, FixRightBottom = 3 };
// how its size follows the window
enum Size : int { LockSize = 0, ResizeWidth = 1, ResizeHeight = 2, Resize = 3 };
}  // namespace Resize

class WINDOWRESIZECLASS : public WindowComponent {
 public:
  void Init(WINDOWMANAGER& wm);
  void SetStrategy(int feq, int position, int size);
  // The window's size is kept at least this big (dialog units).
  int MinWidth = 0, MinHeight = 0;
  bool TakeEvent() override;
  void Resize();

 private:
  struct Strategy {
    int position = 0, size = 0;
    ui::Rect original;
  };
  WINDOWMANAGER* wm_ = nullptr;
  ui::Rect original_;
  std::map<int, Strategy> strategies_;
};

}  // namespace classlib
