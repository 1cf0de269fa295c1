#pragma once
// Checks on a window's layout: every control inside its group (or the
// window), over no sibling, and each prompt on its field's row, left of it;
// for a window laid out by hand, every control has its own place as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "ui/Window.h"

namespace layoutcheck {

inline bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

inline bool Inside(const ui::Rect& in, const ui::Rect& out) {
  return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
}

using MayShare = std::function<bool(const ui::Control&, const ui::Control&)>;

// `mayShare(a, b)`: two siblings meant to take turns in one place.
inline void ExpectLaidOut(const ui::Window& w, const MayShare& mayShare = {}) {
  const ui::Rect window{0, 0, w.at.w, w.at.h};
  for (const auto& c : w.controls()) {
    if (c.kind == ui::Kind::Tab) continue;  // a tab is its sheet's page
    const ui::Control* parent = w.control(c.parent);
    while (parent && parent->kind == ui::Kind::Tab) parent = w.control(parent->parent);
    EXPECT_TRUE(Inside(c.at, parent ? parent->at : window)) << c.label;
  }
  for (const auto& a : w.controls())
    for (const auto& b : w.controls()) {
      if (a.feq >= b.feq || a.parent != b.parent || a.kind == ui::Kind::Tab || b.kind == ui::Kind::Tab) continue;
      if (mayShare && (mayShare(a, b) || mayShare(b, a))) continue;
      EXPECT_FALSE(Overlap(a.at, b.at)) << a.label << " overlaps " << b.label;
    }
  for (const auto& p : w.controls()) {
    if (p.kind != ui::Kind::Prompt || p.label.size() < 8 || p.label.substr(p.label.size() - 7) != ":PROMPT") continue;
    const ui::Control* f = w.control(w.feq(p.label.substr(0, p.label.size() - 7)));
    if (!f) continue;
    EXPECT_LE(std::abs(p.at.y - f->at.y), 2) << p.label;
    EXPECT_LE(p.at.x + p.at.w, f->at.x) << p.label;
  }
}

inline void ExpectLaidOutByHand(const ui::Window& w, const MayShare& mayShare = {}) {
  for (const auto& c : w.controls()) {
    if (c.kind != ui::Kind::Tab) {
      EXPECT_TRUE(c.placed) << c.label << " has no place of its own";
    }
  }
  ExpectLaidOut(w, mayShare);
}

}  // namespace layoutcheck
