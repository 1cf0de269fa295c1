#pragma once
// The job form's layout as the user sees it: on each tab (or on `tab` only),
// and around the sheet, no two controls that show together share space; a
// group holds only its own controls; the controls of `tab` stay inside the
// sheet. A hidden
// entry may stand where the text it replaces stands ("?USD:U1" for
// "?USD:U1:2"), hidden groups where the group shown in their turn stands,
// a click region lies over what it makes clickable, and the wizard's step
// title in the sheet's headers' strip, which the wizard leaves blank. On an open form
// (`tab` given) only what shows together is compared: controls that take
// turns are checked in each state the caller brings about.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/Window.h"

namespace jobtest {

inline bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

inline void ExpectNothingOverlapsOnAnyTab(ui::Window& w, const char* tab = nullptr) {
  const int only = tab ? w.feq(tab) : 0;
  auto within = [&](const ui::Control& inner, int outer) {
    for (int p = inner.parent; p; p = w.control(p)->parent)
      if (p == outer) return true;
    return false;
  };
  auto tabOf = [&](const ui::Control& c) {
    for (int p = c.parent; p; p = w.control(p)->parent)
      if (w.control(p)->kind == ui::Kind::Tab) return p;
    return 0;
  };
  // Hidden itself or inside a hidden group: the three phase groups take turns.
  auto hidden = [&](const ui::Control& c) {
    for (int p = c.feq; p; p = w.control(p)->parent)
      if (w.control(p)->hidden) return true;
    return false;
  };
  // the strip of the sheet's headers: the 14 units above its pages
  auto inHeaders = [&](const ui::Control& c, const ui::Control& sheet) {
    const bool title = c.label == "?TABTITLEPANEL" || c.label == "?TABTITLE";
    return title && sheet.label == "?CURRENTTAB" && c.at.y >= sheet.at.y && c.at.y + c.at.h <= sheet.at.y + 14 &&
           c.at.x >= sheet.at.x && c.at.x + c.at.w <= sheet.at.x + sheet.at.w;
  };
  int pairs = 0;
  for (const auto& a : w.controls())
    for (const auto& b : w.controls()) {
      if (a.feq >= b.feq || a.kind == ui::Kind::Tab || b.kind == ui::Kind::Tab) continue;
      if (tabOf(a) != tabOf(b) || within(a, b.feq) || within(b, a.feq) || (hidden(a) && hidden(b))) continue;
      if ((a.hidden || b.hidden) && (a.label + ":2" == b.label || b.label + ":2" == a.label)) continue;
      if (a.kind == ui::Kind::Region || b.kind == ui::Kind::Region) continue;
      if (inHeaders(a, b) || inHeaders(b, a)) continue;
      if (only && tabOf(a) && tabOf(a) != only) continue;
      if (only && (hidden(a) || hidden(b))) continue;
      ++pairs;
      EXPECT_FALSE(Overlap(a.at, b.at)) << a.label << " overlaps " << b.label;
    }
  if (!only) {
    EXPECT_GT(pairs, 1000);  // the form's controls were laid out and compared
    return;
  }
  const ui::Control* sheet = w.control(w.feq("?CURRENTTAB"));
  ASSERT_NE(sheet, nullptr);
  for (const auto& c : w.controls()) {
    if (tabOf(c) != only || hidden(c)) continue;
    EXPECT_TRUE(c.at.x >= sheet->at.x && c.at.y >= sheet->at.y && c.at.x + c.at.w <= sheet->at.x + sheet->at.w &&
                c.at.y + c.at.h <= sheet->at.y + sheet->at.h)
        << c.label << " runs past the sheet";
  }
}

// On `tab` of the open form a prompt named after its field ("?X:PROMPT"
// for "?X") stands level with the field and ends before it, when both show.
inline void ExpectPromptsBesideTheirFields(ui::Window& w, const char* tab) {
  const int page = w.feq(tab);
  auto onPage = [&](int f) {
    for (int p = w.control(f)->parent; p; p = w.control(p)->parent)
      if (p == page) return true;
    return false;
  };
  for (const auto& p : w.controls()) {
    const std::string& l = p.label;
    if (p.kind != ui::Kind::Prompt || l.size() <= 7 || l.compare(l.size() - 7, 7, ":PROMPT") != 0) continue;
    const int f = w.feq(l.substr(0, l.size() - 7).c_str());
    if (!f || !onPage(p.feq) || !onPage(f) || !w.shown(p.feq) || !w.shown(f)) continue;
    const ui::Rect& a = p.at;
    const ui::Rect& b = w.control(f)->at;
    const bool tall = w.control(f)->kind == ui::Kind::Text;  // a prompt stands by a text box's first line
    EXPECT_LT(tall ? std::abs(a.y - b.y) : std::abs((a.y + a.h / 2) - (b.y + b.h / 2)), 4)
        << l << " is not level with its field";
    EXPECT_LE(a.x + a.w, b.x) << l << " does not end before its field";
  }
}

}  // namespace jobtest
