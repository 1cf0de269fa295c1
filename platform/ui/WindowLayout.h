#pragma once
// Places the controls that the resource gives no coordinates, from their
// declaration order: a prompt beside its field, lookup buttons after their
// field, consecutive buttons in a row, groups and options as framed boxes,
// tabs as pages of their sheet, lists and text boxes across the width.
// A page (or a window without tabs) that would come out taller than a
// 1024x768 screen is laid out in columns side by side; a window marked
// `columns=screen` takes the screen it opens on instead (Driver::screenRoom)
// and stands its pages in as many columns as that screen's width holds,
// none wider than the 1024x768 design's; `at=` still wins.
namespace ui {

class Window;

class WindowLayout {
 public:
  static constexpr int kMargin = 6;
  static constexpr int kRow = 12;
  static constexpr int kGap = 4;
  static constexpr int kPromptWidth = 80;
  static constexpr int kTextHeight = 40;   // a multi-line text
  // A 1024x768 screen in the units of the usual 9-point font, less the
  // window's frame: a window laid out here fits on it.
  static constexpr int kScreenWidth = 580;
  static constexpr int kScreenHeight = 340;
  static constexpr int kColumnWidth = 250;  // the narrowest column of fields
  static void apply(Window& w);
  // A caption the procedure changed takes the room it needs beside it.
  static void fitCaption(Window& w, int feq);
};

}  // namespace ui
