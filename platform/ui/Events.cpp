/*
 * Holds the two translations of key codes: a code into the character it types, and a resource's
 * key name into a code. Both rest on the layout of a code, with the key in the low byte and Shift,
 * Ctrl and Alt as bits above it. Neither keeps state, and both answer 0 when nothing fits.
 */
#include "ui/Events.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rt/Strings.h"

namespace ui {

char keyChar(int code) {
  int k = code & 0xFF;
  int mods = code & ~0xFF;
  if (mods & (Key::Ctrl | Key::Alt)) return 0;
  bool shift = mods & Key::Shift;
  if (k >= 'A' && k <= 'Z') return static_cast<char>(shift ? k : k - 'A' + 'a');
  // What Shift makes of a digit or sign depends on the keyboard layout, so from here on a shifted
  // key types nothing.
  if (shift) return 0;
  if ((k >= '0' && k <= '9') || k == Key::Space) return static_cast<char>(k);
  if (k >= Key::Pad0 && k <= Key::Pad9) return static_cast<char>('0' + k - Key::Pad0);
  switch (k) {
    case Key::PadDecimal: return '.';
    case Key::PadPlus: return '+';
    case Key::PadMinus: return '-';
    case Key::PadMultiply: return '*';
    case Key::PadDivide: return '/';
    default: break;
  }
  // Key codes are not character codes here: '-' is character 45, which as a key code is Insert.
  if (k == Key::Minus) return '-';
  if (k == Key::Period) return '.';
  if (k == Key::Slash) return '/';
  return 0;
}

int keyFromName(const char* name) {
  std::string s = rt::UPPER(name);
  if (s.empty()) return 0;
  // A name that starts with a digit is read as the code itself: "13" is Enter.
  if (std::isdigit(static_cast<unsigned char>(s[0]))) return std::atoi(s.c_str());
  int mods = 0;
  for (;;) {
    // The size tests keep a bare "Shift" from being cut to nothing. "CtrlF2" sets Ctrl and leaves
    // "F2", which ends as 0x200 + 113.
    if (s.rfind("SHIFT", 0) == 0 && s.size() > 5) { mods |= Key::Shift; s = s.substr(5); continue; }
    if (s.rfind("CTRL", 0) == 0 && s.size() > 4) { mods |= Key::Ctrl; s = s.substr(4); continue; }
    if (s.rfind("ALT", 0) == 0 && s.size() > 3) { mods |= Key::Alt; s = s.substr(3); continue; }
    break;
  }
  if (s.size() > 3 && s.compare(s.size() - 3, 3, "KEY") == 0) s.resize(s.size() - 3);
  struct { const char* n; int k; } table[] = {
      {"INSERT", Key::Insert}, {"INS", Key::Insert}, {"DELETE", Key::Delete}, {"DEL", Key::Delete},
      {"ENTER", Key::Enter},   {"ESC", Key::Esc},    {"TAB", Key::Tab},       {"SPACE", Key::Space},
      {"UP", Key::Up},         {"DOWN", Key::Down},  {"LEFT", Key::Left},     {"RIGHT", Key::Right},
      {"PGUP", Key::PgUp},     {"PGDN", Key::PgDn},  {"HOME", Key::Home},     {"END", Key::End},
      {"MOUSELEFT", Key::MouseLeft}, {"MOUSERIGHT", Key::MouseRight}, {"MOUSELEFT2", Key::MouseLeft2},
      {"BS", Key::Backspace}, {"BACKQUOTE", Key::Backquote},
      {"DECIMAL", Key::PadDecimal}, {"PADDECIMAL", Key::PadDecimal}, {"PADPLUS", Key::PadPlus},
      {"PADMINUS", Key::PadMinus}, {"PADMULTIPLY", Key::PadMultiply}, {"PADDIVIDE", Key::PadDivide},
  };
  for (auto& t : table)
    if (s == t.n) return mods | t.k;
  // Pad0 … Pad9 (resources write KeyPad1 too)
  for (const char* pad : {"KEYPAD", "PAD"})
    if (s.size() == std::strlen(pad) + 1 && s.rfind(pad, 0) == 0 && std::isdigit(static_cast<unsigned char>(s.back())))
      return mods | (Key::Pad0 + (s.back() - '0'));
  // F12 gives 112 + 12 - 1 = 123, while F13 fails the range test and ends as 0. A lone "F" is the
  // letter.
  if (s.size() >= 2 && s[0] == 'F' && std::isdigit(static_cast<unsigned char>(s[1]))) {
    int n = std::atoi(s.c_str() + 1);
    if (n >= 1 && n <= 12) return mods | (Key::F1 + n - 1);
  }
  if (s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0]))) return mods | s[0];
  return 0;
}

}  // namespace ui
