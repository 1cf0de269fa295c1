/*
 * Turns Enter and arrow presses into focus moves by alerting those keys on a window's controls and
 * answering the alerts with a select. Init binds the window and empties both lists, so exclusions
 * and tab pairs are added after it and before Activate, which reads them to decide what to alert.
 * TakeEvent ignores events until Activate has set INITED, and Kill switches it off again.
 */
#include "frame/KeyboardNavigator.h"

#include <algorithm>

#include "frame/WindowHelpers.h"

namespace tlyjc {

using ui::Key::Down;
using ui::Key::Enter;
using ui::Key::Left;
using ui::Key::Right;
using ui::Key::Shift;
using ui::Key::Tab;
using ui::Key::Up;

void KeyboardNavigator::Init(ui::Window& window) {
  window_ = &window;
  EXCLUDEDCONTROL.clear();
  NEXTTABSTOPCONTROLQ.clear();
}

void KeyboardNavigator::AddExclude(int feq) {
  // The list stays sorted and free of duplicates because excluded() searches it by halving; both
  // narrow the id to 16 bits in the same way.
  const auto ct = static_cast<std::uint16_t>(feq);
  auto at = std::lower_bound(EXCLUDEDCONTROL.begin(), EXCLUDEDCONTROL.end(), ct);
  if (at == EXCLUDEDCONTROL.end() || *at != ct) EXCLUDEDCONTROL.insert(at, ct);
}

void KeyboardNavigator::AddTabPair(int from, int to) { NEXTTABSTOPCONTROLQ.push_back({from, to}); }

bool KeyboardNavigator::excluded(int feq) const {
  return std::binary_search(EXCLUDEDCONTROL.begin(), EXCLUDEDCONTROL.end(), static_cast<std::uint16_t>(feq));
}

void KeyboardNavigator::Activate(int listArrowsFlag) {
  if (!window_) return;
  ui::Window& w = *window_;
  for (int f = 1; f <= w.lastFeq(); ++f) {
    if (excluded(f)) continue;
    const ui::Control& c = *w.control(f);
    std::vector<int> keys;
    switch (ControlType(c)) {
      case 17:
      case 40:
        // Enter stays the text's line break (the driver types it) unless the
        // text is set to leave on Enter.
        if (c.props.count(Prop::TextEnterTabs) && c.props.at(Prop::TextEnterTabs).truthy()) keys = {Enter, Down, Up};
        break;
      case 16: keys = {Enter}; break;
      case 8: keys = {Down, Enter, Up}; break;
      case 15:
      case 34: keys = {Enter}; break;
      case 14:
      case 33:
        keys = {Enter};
        // Flag 0 adds Left and Right as ways out of the list. Up and Down are not alerted for
        // these types, whatever the flag.
        if (listArrowsFlag == 0) keys = {Enter, Right, Left};
        break;
      case 9: keys = {Up, Down, Right, Left}; break;
      case 21: keys = {Enter}; break;
      case 12: keys = {Enter, Up, Down, Right, Left}; break;
      default: break;
    }
    for (int k : keys)
      if (!c.alerted(k)) w.alert(k, f);
  }
  for (const TabPair& p : NEXTTABSTOPCONTROLQ) {
    if (w.control(p.CT) && !w.control(p.CT)->alerted(Tab)) w.alert(Tab, p.CT);
    if (w.control(p.NEXTCT) && !w.control(p.NEXTCT)->alerted(Shift | Tab)) w.alert(Shift | Tab, p.NEXTCT);
  }
  INITED = 1;
}

void KeyboardNavigator::pressTab(int feq) {
  ui::Window& w = *window_;
  // The first pair that starts at this control wins over the window's tab order: with {5,9} and
  // {5,12}, Tab on 5 selects 9.
  for (const TabPair& p : NEXTTABSTOPCONTROLQ)
    if (p.CT == feq) {
      w.select(p.NEXTCT);
      return;
    }
  w.select(NextInTabOrder(w, feq));
}

void KeyboardNavigator::pressShiftTab(int feq) {
  ui::Window& w = *window_;
  // Pairs are read backwards here: with {5,9}, Shift+Tab on 9 selects 5.
  for (const TabPair& p : NEXTTABSTOPCONTROLQ)
    if (p.NEXTCT == feq) {
      w.select(p.CT);
      return;
    }
  w.select(PreviousInTabOrder(w, feq));
}

std::uint8_t KeyboardNavigator::TakeEvent() {
  if (!INITED || !window_) return 0;
  ui::Window& w = *window_;
  const int feq = w.field();
  if (w.event() != ui::Event::AlertKey || feq == 0 || excluded(feq)) return 0;
  const ui::Control* c = w.control(feq);
  if (!c) return 0;
  // The key code alone decides, whoever alerted the key, so a control whose arrows the window
  // handles itself needs AddExclude or a handler that runs earlier.
  switch (w.keyCode()) {
    case Enter:
      if (ControlType(*c) == 17 || ControlType(*c) == 40) {
        // A multi-line text keeps Enter as its line break unless it is set to
        // leave on Enter; an Enter the window alerted itself is the window's.
        if (!(c->props.count(Prop::TextEnterTabs) && c->props.at(Prop::TextEnterTabs).truthy())) return 0;
      }
      pressTab(feq);
      return 1;
    case Up:
    case Left: pressShiftTab(feq); return 1;
    case Down:
    case Right: pressTab(feq); return 1;
    case Tab: pressTab(feq); return 1;
    case Shift | Tab: pressShiftTab(feq); return 1;
    default: return 0;
  }
}

void KeyboardNavigator::Kill() {
  EXCLUDEDCONTROL.clear();
  NEXTTABSTOPCONTROLQ.clear();
  INITED = 0;
}

}  // namespace tlyjc
