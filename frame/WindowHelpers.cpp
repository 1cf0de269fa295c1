/*
 * Walks the control numbers in a circle to find the Tab neighbour, passing over controls of type 0
 * and those that are hidden or disabled, themselves or through a parent.
 */
#include "frame/WindowHelpers.h"

namespace tlyjc {

int ControlType(const ui::Control& c) {
  switch (c.kind) {
    case ui::Kind::Entry: return 8;
    case ui::Kind::Button: return 9;
    case ui::Kind::Check: return 12;
    case ui::Kind::List: return 14;
    case ui::Kind::Combo: return c.def && c.def->flag("drop") ? 34 : 15;
    case ui::Kind::Spin: return 16;
    case ui::Kind::Text: return 17;
    case ui::Kind::Radio: return 21;
    case ui::Kind::DropList: return 33;
    default: return 0;
  }
}

bool CanTakeFocus(const ui::Window& w, int feq) {
  const ui::Control* c = w.control(feq);
  if (!c || ControlType(*c) == 0 || c->hidden || c->disabled) return false;
  // Every enclosing control must be shown; a tab only while its sheet shows it.
  for (int p = c->parent, child = feq; p != 0; child = p, p = w.control(p)->parent) {
    const ui::Control* pc = w.control(p);
    if (!pc || pc->hidden || pc->disabled) return false;
    if (pc->kind == ui::Kind::Sheet) {
      const std::vector<int> tabs = w.children(p);
      // Tabs count from 1: with selected 2 only the child at index 1 passes, while 0 lets any tab
      // pass.
      for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i] == child && pc->selected != 0 && pc->selected != static_cast<int>(i) + 1) return false;
    }
  }
  return true;
}

int NextInTabOrder(const ui::Window& w, int feq) {
  const int n = w.lastFeq();
  for (int step = 1; step <= n; ++step) {
    const int f = (feq - 1 + step) % n + 1;
    if (f != feq && CanTakeFocus(w, f)) return f;
  }
  return feq;
}

int PreviousInTabOrder(const ui::Window& w, int feq) {
  const int n = w.lastFeq();
  for (int step = 1; step <= n; ++step) {
    // Adding n keeps the remainder from going negative: with n = 5 and feq 1, the first step gives
    // (-1 + 5) % 5 + 1 = 5.
    const int f = ((feq - 1 - step) % n + n) % n + 1;
    if (f != feq && CanTakeFocus(w, f)) return f;
  }
  return feq;
}

}  // namespace tlyjc
