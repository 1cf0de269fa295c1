/*
 * Collects menu items, writes them out as one bar-separated menu text and maps the number chosen
 * back to an item. Items are looked up by name through ui::sameName, the first match winning;
 * setting an unknown name does nothing. Ask changes no item, so the same menu can be shown again.
 */
#include "classlib/POPUPCLASS.h"

#include "ui/Dialogs.h"
#include "ui/ResourceNode.h"
#include "ui/Window.h"

namespace classlib {

void POPUPCLASS::AddItem(std::string text, std::string name) {
  Item it;
  it.separator = text == "-";
  // "Cu&t" is named "Cut". The name must be built before text is moved from.
  if (name.empty())
    for (char c : text)
      if (c != '&') name += c;
  it.text = std::move(text);
  it.name = std::move(name);
  items_.push_back(std::move(it));
}

void POPUPCLASS::AddMenu(const std::string& menu) {
  for (std::string item : ui::splitBar(menu)) {
    // "~&Paste" becomes a disabled item with text "&Paste"; Ask puts the "~" back.
    bool disabled = !item.empty() && item[0] == '~';
    if (disabled) item.erase(0, 1);
    AddItem(std::move(item));
    items_.back().enabled = !disabled;
  }
}

POPUPCLASS::Item* POPUPCLASS::find(const std::string& name) {
  for (auto& i : items_)
    if (ui::sameName(i.name, name)) return &i;
  return nullptr;
}

void POPUPCLASS::AddItemMimic(const std::string& name, ui::Window& window, int control) {
  if (Item* i = find(name)) {
    i->window = &window;
    i->control = control;
  }
}

void POPUPCLASS::SetItemEnable(const std::string& name, bool on) {
  if (Item* i = find(name)) i->enabled = on;
}

void POPUPCLASS::SetItemCheck(const std::string& name, bool on) {
  if (Item* i = find(name)) i->checked = on;
}

bool POPUPCLASS::GetItemEnabled(const std::string& name) const {
  for (const auto& i : items_)
    if (ui::sameName(i.name, name)) return i.enabled;
  return false;
}

std::string POPUPCLASS::Ask() {
  std::string menu;
  for (const auto& i : items_) {
    if (!menu.empty()) menu += '|';
    if (i.separator) {
      menu += '-';
      continue;
    }
    if (!i.enabled) menu += '~';
    if (i.checked) menu += '+';
    menu += i.text;
  }
  int n = ui::POPUP(menu);
  int k = 0;
  for (auto& i : items_) {
    // Separators take no number: in "Copy|-|Paste" a choice of 2 is Paste. An answer of 0 matches
    // nothing, since counting starts at 1.
    if (i.separator) continue;
    if (++k == n) {
      if (i.window && i.control) i.window->post(ui::Event::Accepted, i.control);
      return i.name;
    }
  }
  return {};
}

}  // namespace classlib
