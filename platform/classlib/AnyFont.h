#pragma once
// AnyFont: the suite's font override, applied to a window unless
// AnyFont:Disable is set.
namespace ui {
class Window;
}

namespace classlib {

class AnyFontClass {
 public:
  // Applies the shared font settings to the window and its controls; false
  // when the override is off.
  bool Init(ui::Window& w);
  void Kill() {}
};

}  // namespace classlib
