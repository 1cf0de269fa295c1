#pragma once
// POPUPCLASS: a pop-up menu built item by item, with names, enabling, check
// marks and items that press a control when chosen.
#include <string>
#include <vector>

namespace ui {
class Window;
}

namespace classlib {

class POPUPCLASS {
 public:
  void Init() { items_.clear(); }
  // Adds an item ("-" a separator); the name defaults to the text without "&".
  void AddItem(std::string text, std::string name = {});
  // Adds several items written as a menu text ("&Copy|Cu&t|-|&Paste").
  void AddMenu(const std::string& menu);
  // The item, when chosen, posts Accepted to `control` of `window`.
  void AddItemMimic(const std::string& name, ui::Window& window, int control);
  void SetItemEnable(const std::string& name, bool on);
  void SetItemCheck(const std::string& name, bool on);
  bool GetItemEnabled(const std::string& name) const;
  int Items() const { return static_cast<int>(items_.size()); }
  // Shows the menu; the chosen item's name, "" when none.
  std::string Ask();
  void Kill() { items_.clear(); }

 private:
  struct Item {
    std::string text, name;
    bool separator = false, enabled = true, checked = false;
    ui::Window* window = nullptr;
    int control = 0;
  };
  Item* find(const std::string& name);
  std::vector<Item> items_;
};

}  // namespace classlib
