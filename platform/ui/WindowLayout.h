#pragma once
// Places the controls that the resource gives no coordinates, from their
// declaration order: a prompt beside its field, lookup buttons after their
// field, consecutive buttons in a row, groups and options as framed boxes,
// tabs as pages of their sheet, lists and text boxes across the width.
namespace ui {

class Window;

class WindowLayout {
 public:
  static constexpr int kMargin = 6;
  static constexpr int kRow = 12;
  static constexpr int kGap = 4;
  static constexpr int kPromptWidth = 80;
  static void apply(Window& w);
};

}  // namespace ui
