/*
 * Builds the clipboard pop-up from the focused field's screen text, its selection and the
 * clipboard, then carries out the choice. Selection positions count from 1 and include the last
 * character, so they are shifted before they serve as string offsets. Cut and Paste both write
 * back through one local function.
 */
#include "frame/EditPopupClipboardMenu.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "frame/WindowHelpers.h"
#include "rt/Strings.h"
#include "rt/FString.h"
#include "ui/Dialogs.h"

namespace tlyjc {

int EditPopupClipboardMenu(std::string_view extraItems) {
  ui::Window* w = ui::Window::top();
  return w ? EditPopupClipboardMenu(*w, extraItems) : -1;
}

int EditPopupClipboardMenu(ui::Window& w, std::string_view extraItems) {
  const int feq = w.focus();
  ui::Control* c = w.control(feq);
  if (!c) return -1;
  const int type = ControlType(*c);
  if (type != 8 && type != 16 && type != 15) return 0;
  // The click must be on the focused field itself.
  if (w.field() != 0 && w.field() != feq) return -1;

  std::string clip(rt::clipView(rt::SUB(ui::CLIPBOARD(), 1, 1023)));
  if (c->upper)
    std::transform(clip.begin(), clip.end(), clip.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  auto prop = [c](int p) { return c->props.count(p) ? static_cast<int>(c->props.at(p).toInt()) : 0; };
  const std::string text = c->screen;
  const int len = static_cast<int>(text.size());
  // With "ABCDEF", start 2 and end 4, the selection is "BCD", the text before it "A" and the text
  // after it "EF". A start of 0 becomes 1, and len + 1 is allowed for a caret behind the last
  // character.
  const int s = std::clamp(prop(Prop::SelStart) == 0 ? 1 : prop(Prop::SelStart), 1, len + 1);
  const int e = std::clamp(prop(Prop::SelEnd), 0, len);
  const std::string selected = (e >= s) ? text.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(e - s + 1)) : std::string();

  std::string menu;
  // An end of 0 means nothing is selected, so Copy and Cut are disabled; if the clipboard is empty
  // too, only the caller's items justify a menu.
  if (e != 0) {
    menu = clip.empty() ? "&Copy|Cu&t|~&Paste" : "&Copy|Cu&t|&Paste";
  } else if (!clip.empty()) {
    menu = "~&Copy|~Cu&t|&Paste";
  } else {
    if (extraItems.empty()) return -1;
    menu = "~&Copy|~Cu&t|~&Paste";
  }
  if (!extraItems.empty()) menu += "|-|" + std::string(extraItems);

  const std::string before = text.substr(0, static_cast<std::size_t>(s - 1));
  auto store = [&](const std::string& value, int caret) {
    c->screen = value;
    c->props[Prop::SelStart] = rt::Value(static_cast<std::int64_t>(caret));
    // An end of 0 leaves a caret without a selection.
    c->props[Prop::SelEnd] = rt::Value(static_cast<std::int64_t>(0));
    w.changed(feq);
    w.update(feq);
  };
  const int choice = ui::POPUP(menu);
  switch (choice) {
    case 0: return -1;
    case 1: ui::SETCLIPBOARD(rt::clipView(selected)); return 0;
    case 2: {
      ui::SETCLIPBOARD(rt::clipView(selected));
      const std::string after = e >= s ? text.substr(static_cast<std::size_t>(e)) : text.substr(static_cast<std::size_t>(s - 1));
      store(before + after, s);
      return 0;
    }
    case 3: {
      const std::string after = e != 0 ? text.substr(static_cast<std::size_t>(e)) : text.substr(static_cast<std::size_t>(s - 1));
      // Pasting "XY" over "BCD" in "ABCDEF" gives "AXYEF" with the caret at 4, just behind the
      // pasted text.
      store(before + clip + after, s + static_cast<int>(rt::clipView(clip).size()));
      return 0;
    }
    // The caller's first item is choice 4 and answers 1, so the separator must not be counted.
    default: return choice - 3;
  }
}

}  // namespace tlyjc
