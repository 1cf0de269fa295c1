#pragma once
// Double-clicking the divider at a list column's right edge widens the column
// to its widest text (header and every row).
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Window.h"

namespace tlyjc {

class ListColumnAutoSize {
 public:
  struct Registered {
    std::int32_t AUTOSIZELISTBOXCONTROL = 0;
    ui::ListSource* AUTOSIZELISTBOXQUEUE = nullptr;
  };

  void Init(ui::Window& window);
  // Registers a list (once) and alerts the double click on it.
  void AddListBox(ui::Window& window, int listFeq, ui::ListSource* rows = nullptr);
  // 1 when the event was a divider double click on a registered list.
  std::uint8_t TakeEvent();
  void Kill();
  // Sets column `column` of the list to the width of its widest text.
  void ResizeColumn(int listFeq, int column);

  std::uint8_t INITIALIZED = 0;
  std::vector<Registered> QUEUEAUTOSIZELISTBOX;

 private:
  ui::Window* window_ = nullptr;
};

// The width of a text in a list's units (dialog units) in the given font.
int MeasureListText(const ui::FontSpec& font, const std::string& text);

}  // namespace tlyjc
