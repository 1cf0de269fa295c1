#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/ResourceParser.h"
#include "ui/Window.h"
#include "ui/WindowLayout.h"

namespace {

using ui::WindowLayout;

// A form of `tabs` tabs with `fields` prompted entries each (a text, a
// check box and a lookup button among them), nothing placed.
std::string bigForm(int tabs, int fields) {
  std::string r = "window BIG$FORM \"Big\" {\n sheet ?SHEET {\n";
  for (int t = 1; t <= tabs; ++t) {
    r += "  tab ?TAB:" + std::to_string(t) + " \"Tab " + std::to_string(t) + "\" {\n";
    for (int f = 1; f <= fields; ++f) {
      const std::string l = "?F" + std::to_string(t) + "_" + std::to_string(f);
      r += "   prompt " + l + ":PROMPT \"Field " + std::to_string(f) + "\"\n";
      if (f == 3) r += "   text " + l + "\n";
      else r += "   entry " + l + " picture=@s" + std::to_string(10 + f % 20) + "\n";
      if (f == 5) r += "   button ?L" + std::to_string(t) + " icon=\"Lookup.ico\"\n";
      if (f == 7) r += "   check ?C" + std::to_string(t) + " \"Checked\"\n";
    }
    r += "  }\n";
  }
  r += " }\n button ?OK \"OK\"; button ?CANCEL \"Cancel\"\n}\n";
  return r;
}

bool overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Siblings never overlap, and every prompt sits on its field's row, left of it.
void checkTidy(const ui::Window& w) {
  for (const auto& a : w.controls())
    for (const auto& b : w.controls())
      if (a.feq < b.feq && a.parent == b.parent && a.kind != ui::Kind::Tab && b.kind != ui::Kind::Tab)
        EXPECT_FALSE(overlap(a.at, b.at)) << a.label << " overlaps " << b.label;
  for (const auto& p : w.controls()) {
    if (p.kind != ui::Kind::Prompt) continue;
    const ui::Control* f = w.control(w.feq(p.label.substr(0, p.label.size() - 7)));
    ASSERT_NE(f, nullptr) << p.label;
    EXPECT_LT(std::abs(p.at.y - f->at.y), ui::WindowLayout::kRow) << p.label;
    EXPECT_LE(p.at.x + p.at.w, f->at.x) << p.label;
  }
}

TEST(WindowLayout, ALongPageIsLaidOutInColumnsThatFitTheScreen) {
  struct Case {
    int tabs, fields;
    int columns;  // expected columns on a page
  } cases[] = {{1, 8, 1}, {2, 26, 2}, {11, 24, 2}};  // the last: about as many controls as the job form
  for (const auto& c : cases) {
    auto f = ui::ResourceParser::parse(bigForm(c.tabs, c.fields), "test/big");
    ASSERT_TRUE(f.ok());
    ui::Window w(f.nodes[0]);
    SCOPED_TRACE(std::to_string(c.tabs) + " tabs of " + std::to_string(c.fields) + " fields");
    EXPECT_LE(w.at.w, WindowLayout::kScreenWidth);
    EXPECT_LE(w.at.h, WindowLayout::kScreenHeight);
    checkTidy(w);
    // columns: the distinct left edges of the prompts on the first tab
    std::set<int> lefts;
    for (const auto& x : w.controls())
      if (x.kind == ui::Kind::Prompt && w.tabOf(x.feq) == w.feq("?TAB:1")) lefts.insert(x.at.x);
    EXPECT_EQ(static_cast<int>(lefts.size()), c.columns);
    // every tab lies inside its sheet, the sheet inside the window
    const ui::Control* sheet = w.control(w.feq("?SHEET"));
    for (const auto& x : w.controls())
      if (w.tabOf(x.feq)) EXPECT_LE(x.at.x + x.at.w, sheet->at.x + sheet->at.w) << x.label;
    EXPECT_LE(sheet->at.x + sheet->at.w, w.at.w);
  }
}

TEST(WindowLayout, ExplicitPositionsStillWin) {
  auto f = ui::ResourceParser::parse(R"(
window POS$FORM "Placed" {
  prompt ?A:PROMPT "A" at=10,10,40,10
  entry ?A at=60,10,80,12
  prompt ?B:PROMPT "B"
  entry ?B
}
)", "test/pos");
  ASSERT_TRUE(f.ok());
  ui::Window w(f.nodes[0]);
  EXPECT_EQ(w.control("?A")->at.x, 60);
  EXPECT_EQ(w.control("?A")->at.w, 80);
  EXPECT_EQ(w.control("?A:PROMPT")->at.y, 10);
}

// A window without a size whose controls are all placed is as wide as they
// are, so centred contents sit in its middle; one with a control to lay out
// still gets room for its columns.
TEST(WindowLayout, AWindowOfPlacedControlsIsAsWideAsThey) {
  auto f = ui::ResourceParser::parse(R"(
window PROGRESS$WINDOW "Progress..." timer=1 center modal {
  progress ?PROGRESS:THERMOMETER range=0,100 at=15,15,111,12
  string ?PROGRESS:USERSTRING "" at=0,3,141,10 center
  button ?PROGRESS:CANCEL "Cancel" at=45,42,50,15
}
window MIXED$WINDOW "Mixed" {
  string ?S "Placed" at=0,3,60,10
  entry ?E picture=@s20
}
)", "test/progress");
  ASSERT_TRUE(f.ok());
  ui::Window progress(f.nodes[0]);
  const ui::Rect bar = progress.control("?PROGRESS:THERMOMETER")->at;
  EXPECT_EQ(progress.at.w, 141 + WindowLayout::kMargin);
  EXPECT_LE(std::abs(bar.x - (progress.at.w - bar.x - bar.w)), WindowLayout::kMargin) << "the bar is centred";
  ui::Window mixed(f.nodes[1]);
  EXPECT_GE(mixed.at.w, 300);
}

}  // namespace
