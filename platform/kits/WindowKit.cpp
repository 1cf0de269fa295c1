/*
 * Small helpers that windows share: keeping a window on the desktop, putting off a close-down, and
 * alerting common sets of keys. WindowKitOpened() posts an event that WindowKitTakeEvent() later
 * recognises, and only then is the position checked. DateKeys() is the one list behind both the
 * alerting and the testing of date keys.
 */
#include "kits/WindowKit.h"

#include <algorithm>

#include "data/Globals.h"
#include "ui/Driver.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace kits {

namespace {
// Windows virtual-key codes of the punctuation keys.
constexpr int kSemicolon = 186, kEquals = 187, kMinus = 189, kOpenBracket = 219, kCloseBracket = 221,
              kApostrophe = 222, kPadPlus = 107, kPadMinus = 109;
}  // namespace

ui::Rect DesktopRect(const ui::Window& w) { return ui::Driver::current().desktop(w); }

bool ds_VisibleOnDesktop(ui::Window& w) {
  const ui::Rect d = DesktopRect(w);
  ui::Rect r = w.at;
  // never below the size the window's layout needs
  if (r.w > d.w) r.w = std::max(d.w, w.minWidth);
  if (r.h > d.h) r.h = std::max(d.h, w.minHeight);
  if (r.x + r.w > d.x + d.w) r.x = d.x + d.w - r.w;
  if (r.y + r.h > d.y + d.h) r.y = d.y + d.h - r.h;
  // Left and top come last so that they win when the window stays larger than the desktop: 400
  // wide on a desktop 300 wide from 0, x becomes -100 above and 0 here.
  if (r.x < d.x) r.x = d.x;
  if (r.y < d.y) r.y = d.y;
  if (r.x == w.at.x && r.y == w.at.y && r.w == w.at.w && r.h == w.at.h) return false;
  w.setRect(r);
  return true;
}

void WinAlertMouseZoom(ui::Window&) {}

std::uintptr_t ds_GetHModule() {
  // Its address serves as the handle: never zero, and the same at each call.
  static const int anchor = 0;
  return reinterpret_cast<std::uintptr_t>(&anchor);
}

bool WE_DeferCloseDown() {
  if (!WE::CantCloseNow) return false;
  WE::MustClose = 1;
  return true;
}

void WindowKitOpened(ui::Window& w) { w.post(WindowKitEvent); }

bool WindowKitTakeEvent(ui::Window& w) {
  // False leaves any other event to the caller.
  if (w.event() != WindowKitEvent) return false;
  ds_VisibleOnDesktop(w);
  return true;
}

const std::vector<int>& DateKeys() {
  static const std::vector<int> keys = {
      kSemicolon, kOpenBracket, kCloseBracket, kApostrophe, kEquals, kMinus,
      ui::Key::Shift | kEquals,  // +
      ui::Key::Shift | kMinus,   // _
      'D', 'H', 'K', 'M', 'T', 'W', 'Y', kPadPlus, kPadMinus};
  return keys;
}

bool IsDateKey(int key) {
  const auto& k = DateKeys();
  return std::find(k.begin(), k.end(), key) != k.end();
}

void AlertDateKeys(ui::Window& w, int feq) {
  w.alert(ui::Key::F2, feq);
  for (int k : DateKeys()) w.alert(k, feq);
}

void AlertStandardKeys(ui::Window& w, int calculatorKey, bool rightMouse) {
  w.alert(ui::Key::F7);
  // A key of 0 means the window has no calculator key.
  if (calculatorKey) w.alert(calculatorKey);
  if (rightMouse) w.alert(ui::Key::MouseRight);
}

}  // namespace kits
