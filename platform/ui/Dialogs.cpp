/*
 * Turns calls for message boxes, pop-up menus and file dialogs into the request structures a
 * driver takes, and turns the driver's 1-based answers back into the values callers expect. Menu
 * and caption strings are split here, so a driver sees finished captions and items. Nothing is
 * kept between calls; each one asks Driver::current() afresh.
 */
#include "ui/Dialogs.h"

#include <vector>

#include "ui/Driver.h"
#include "ui/ResourceNode.h"

namespace ui {

namespace {
struct Std {
  int value;
  const char* caption;
};
// The order here is the order of the buttons in the box, whatever order the caller added the
// values in.
constexpr Std kStd[] = {{Button::Ok, "&OK"},         {Button::Yes, "&Yes"},       {Button::No, "&No"},
                        {Button::Abort, "&Abort"},   {Button::Retry, "&Retry"},   {Button::Ignore, "&Ignore"},
                        {Button::Cancel, "Cancel"},  {Button::Help, "&Help"}};
}  // namespace

std::string messageText(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c == '|') c = '\n';
  return out;
}

int MESSAGE(std::string_view text, std::string_view title, std::string_view icon, int buttons, int defaultButton) {
  if (buttons == 0) buttons = Button::Ok;
  MessageRequest m{messageText(text), std::string(title), std::string(icon), {}, 1};
  std::vector<int> values;
  for (const auto& s : kStd)
    if (buttons & s.value) {
      m.buttons.push_back(s.caption);
      values.push_back(s.value);
      if (s.value == defaultButton) m.defaultButton = static_cast<int>(values.size());
    }
  // With Yes + No + Cancel (70) values is {2, 4, 64}, so the answer 3 gives 64, Cancel.
  int n = Driver::current().message(m);
  if (n >= 1 && n <= static_cast<int>(values.size())) return values[static_cast<std::size_t>(n - 1)];
  // closed without a button: Cancel or No when offered, else the first
  if (buttons & Button::Cancel) return Button::Cancel;
  if (buttons & Button::No) return Button::No;
  return values.front();
}

int MESSAGE(std::string_view text, std::string_view title, std::string_view icon, std::string_view buttons,
            int defaultButton) {
  MessageRequest m{messageText(text), std::string(title), std::string(icon), splitBar(buttons), defaultButton};
  return Driver::current().message(m);
}

int POPUP(std::string_view menu) {
  std::vector<PopupItem> items;
  for (std::string t : splitBar(menu)) {
    PopupItem it;
    if (t == "-") {
      it.separator = true;
    } else {
      // Markers may come in any order, so each one found is cut off and the scan starts again.
      // "[~print.ico]&Print" gives the icon "~print.ico" and the text "&Print"; the tilde inside
      // the brackets does not disable the item.
      for (;;) {
        if (!t.empty() && t[0] == '[' && t.find(']') != std::string::npos) {
          const std::size_t end = t.find(']');
          it.icon = t.substr(1, end - 1);
          t.erase(0, end + 1);
          continue;
        }
        if (!t.empty() && t[0] == '~') { it.enabled = false; t.erase(0, 1); continue; }
        if (!t.empty() && t[0] == '+') { it.checked = true; t.erase(0, 1); continue; }
        if (!t.empty() && t[0] == '-' && t.size() > 1) { it.checked = false; t.erase(0, 1); continue; }
        break;
      }
      it.text = t;
    }
    items.push_back(it);
  }
  return Driver::current().popup(items);
}

bool FILEDIALOG(std::string_view title, std::string& path, std::string_view filter, bool save, bool multi) {
  FileRequest f{std::string(title), path, std::string(filter), save, multi};
  // Kept apart from path because a driver may fill it even when it answers false.
  std::string result;
  if (!Driver::current().fileDialog(f, result)) return false;
  path = result;
  return true;
}

void SETCLIPBOARD(std::string_view text) { Driver::current().setClipboard(std::string(text)); }
std::string CLIPBOARD() { return Driver::current().clipboard(); }
void BEEP() { Driver::current().beep(); }

BusyCursor::BusyCursor() { Driver::current().busy(true); }
BusyCursor::~BusyCursor() { Driver::current().busy(false); }

}  // namespace ui
