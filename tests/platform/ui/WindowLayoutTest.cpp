#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/LayoutChecks.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/ResourceParser.h"
#include "ui/TextMeasure.h"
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
        { EXPECT_FALSE(overlap(a.at, b.at)) << a.label << " overlaps " << b.label; }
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
      if (w.tabOf(x.feq)) { EXPECT_LE(x.at.x + x.at.w, sheet->at.x + sheet->at.w) << x.label; }
    EXPECT_LE(sheet->at.x + sheet->at.w, w.at.w);
  }
}

// A window marked `columns=screen` stands a long page in as many columns as
// the screen it opens on holds, and comes out no wider than that screen's
// room; a wide screen the page needs fewer columns of leaves them as narrow
// as the 1024x768 design's. Unmarked, or with no screen, it keeps the
// design's columns.
TEST(WindowLayout, AWindowMarkedForItsScreenTakesAsManyColumnsAsItsWidthHolds) {
  struct Case {
    const char* what;
    bool marked;
    ui::Rect room;
    int columns;
    int widest;
  } cases[] = {{"a wide screen", true, {0, 0, 900, 500}, 3, 900},
               {"a wide screen two columns suffice on", true, {0, 0, 900, 700}, 2, WindowLayout::kScreenWidth},
               {"a 1024x768 screen", true, {0, 0, 570, 380}, 2, 570},
               {"a wide screen, unmarked", false, {0, 0, 900, 500}, 2, WindowLayout::kScreenWidth},
               {"no screen", true, {}, 2, WindowLayout::kScreenWidth}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = bigForm(1, 60);
    if (c.marked) text.replace(text.find(" {"), 2, " columns=screen {");
    auto f = ui::ResourceParser::parse(text, "test/big");
    ASSERT_TRUE(f.ok());
    ui::Script script;
    ui::HeadlessDriver driver(script);
    driver.setScreenRoom(c.room);
    ui::Window w(f.nodes[0]);
    checkTidy(w);
    std::set<int> lefts;
    for (const auto& x : w.controls())
      if (x.kind == ui::Kind::Prompt) lefts.insert(x.at.x);
    EXPECT_EQ(static_cast<int>(lefts.size()), c.columns);
    EXPECT_LE(w.at.w, c.widest);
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

// A lookup button after its field sits on the field's row, right beside it,
// whether it shows an icon or "...".
TEST(WindowLayout, ALookupButtonSitsBesideItsField) {
  auto f = ui::ResourceParser::parse(R"(
window LOOKUP$FORM "Lookups" {
  prompt ?CODE:PROMPT "Cost Code"
  entry ?CODE picture=@s14
  button ?CALLLOOKUP "..."
  string ?DESCRIPTION picture=@s50
  prompt ?VENDOR:PROMPT "Vendor"
  entry ?VENDOR picture=@s10
  button ?VENDORLOOKUP icon="Lookup.ico"
  button ?OK "OK"
}
)", "test/lookups");
  ASSERT_TRUE(f.ok());
  ui::Window w(f.nodes[0]);
  for (const auto& [field, button] : {std::pair{"?CODE", "?CALLLOOKUP"}, std::pair{"?VENDOR", "?VENDORLOOKUP"}}) {
    SCOPED_TRACE(button);
    const ui::Rect& e = w.control(field)->at;
    const ui::Rect& b = w.control(button)->at;
    EXPECT_EQ(b.y, e.y);
    EXPECT_GE(b.x, e.x + e.w);
    EXPECT_LE(b.x, e.x + e.w + 4);
    EXPECT_LE(b.w, 16);
  }
  EXPECT_GE(w.control("?DESCRIPTION")->at.x, w.control("?CALLLOOKUP")->at.x + w.control("?CALLLOOKUP")->at.w);
  EXPECT_EQ(w.control("?DESCRIPTION")->at.y, w.control("?CODE")->at.y);
  checkTidy(w);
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

// Captions are measured in the window's font, not counted: wide letters,
// mnemonics, bold, other sizes and the narrow face.
TEST(TextMeasure, CaptionsAreMeasuredInTheWindowsFont) {
  const ui::FontSpec segoe{"Segoe UI", 9, 0}, narrow{"Arial Narrow", 8, 0}, none{};
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // the unit is a quarter of the window font's average letter, in any face and size
  EXPECT_EQ(ui::captionUnits(letters, {}, segoe), 4 * 52);
  EXPECT_EQ(ui::captionUnits(letters, {}, narrow), 4 * 52);
  EXPECT_EQ(ui::captionUnits(letters, {}, {"Arial", 12, 0}), 4 * 52);
  struct Case {
    const char* text;
    ui::FontSpec font, base;
    int units;
  } cases[] = {
      {"WWWW", {}, segoe, 26},          // wide letters take more than 4 a letter
      {"iiii", {}, segoe, 7},
      {"&Delete", {}, segoe, 20},       // the mnemonic's marker takes no room
      {"Delete", {}, segoe, 20},
      {"A && B", {}, segoe, 18},        // "&&" draws one ampersand
      {"Delete", {"", 0, 700}, segoe, 21},  // bold
      {"Delete", {"", 18, 0}, segoe, 40},   // twice the window's size
      {"Delete", {"Arial Narrow", 0, 0}, segoe, 17},
      {"Delete", {}, none, 20},         // no font: 9-point sans
      {"Total Number of Change Orders:", {}, segoe, 100},
      {"Caf\xc3\xa9 \xe2\x80\xa6", {}, segoe, 24},  // UTF-8, and a glyph beyond Latin-1
      {"", {}, segoe, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::captionUnits(c.text, c.font, c.base), c.units) << c.text;
  // a style's fixed 28 dots are fewer units in a larger font
  EXPECT_EQ(ui::pixelUnits(28, segoe), 16);
  EXPECT_LT(ui::pixelUnits(28, {"Arial", 12, 0}), 16);
  EXPECT_GT(ui::pixelUnits(28, narrow), 16);
}

TEST(TextMeasure, ResourceFontsAreDrawnInTheLiberationFaces) {
  const std::pair<const char*, const char*> cases[] = {
      {"Segoe UI", "Liberation Sans"}, {"MS Sans Serif", "Liberation Sans"}, {"arial", "Liberation Sans"},
      {"", "Liberation Sans"},         {"Arial Narrow", "Liberation Sans Narrow"},
      {"Courier New", "Courier New"},  {"Wingdings", "Wingdings"},
  };
  for (const auto& [name, family] : cases) EXPECT_EQ(ui::dialogFamily(name), family) << name;
}

// Fields keep to one column right of the widest prompt beside them; a prompt
// longer than half the width keeps only its own field further right; check
// boxes, radios and buttons are as wide as their captions.
TEST(WindowLayout, PromptsChecksRadiosAndButtonsGetTheirCaptionsWidth) {
  auto f = ui::ResourceParser::parse(R"res(
window CAP$FORM "Captions" font="Segoe UI",9 {
  group ?G "Totals" {
    prompt ?A:PROMPT "Total"
    entry ?A picture=@n10.2
    prompt ?B:PROMPT "Total Number of Change Orders:"
    entry ?B picture=@n3
    prompt ?C:PROMPT "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"
    entry ?C picture=@s5
    prompt ?D:PROMPT "Project Description and, on a second line, the Contract on the Draw Cover Sheet"
    entry ?D picture=@s20
    prompt ?E:PROMPT "Plan Number"
    entry ?E picture=@s20
    text ?T
    prompt ?T:PROMPT "Lot Description"
  }
  check ?CHK "Eight-Hour Law Applies (Weekly Overtime)"
  option ?O "Job Type" {
    radio ?R1 "Commercial" value=C
    radio ?R2 "Residential Remodeling" value=R
  }
  button ?COPY "Copy Address from Customer"
  button ?OK "OK"
}
)res", "test/captions");
  ASSERT_TRUE(f.ok());
  ui::Window w(f.nodes[0]);
  checkTidy(w);
  auto at = [&](const char* l) { return w.control(l)->at; };
  auto needs = [&](const char* l) { return ui::captionUnits(w.control(l)->text, {}, w.font); };
  std::set<int> lefts;
  for (const char* l : {"?A", "?B", "?T", "?D", "?E"}) lefts.insert(at(l).x);
  EXPECT_EQ(lefts.size(), 1u) << "one column of fields";
  EXPECT_GE(*lefts.begin() - at("?G").x - 6, needs("?B:PROMPT") + 4);
  for (const char* l : {"?A:PROMPT", "?B:PROMPT", "?C:PROMPT", "?T:PROMPT", "?E:PROMPT"}) EXPECT_GE(at(l).w, needs(l)) << l;
  // one word too long for the column pushes its field; words wrap in it
  EXPECT_GE(at("?C").x, at("?C:PROMPT").x + needs("?C:PROMPT"));
  const ui::Rect d = at("?D:PROMPT");
  EXPECT_LT(d.w, needs("?D:PROMPT"));
  EXPECT_GE(d.w * ((d.h - 2) / 8), needs("?D:PROMPT")) << "lines enough for the caption";
  EXPECT_GE(at("?E").y, d.y + d.h) << "the next row starts below the wrapped prompt";
  const int box = ui::pixelUnits(28, w.font);
  for (const char* l : {"?CHK", "?R1", "?R2"}) EXPECT_GE(at(l).w, needs(l) + box) << l;
  EXPECT_GE(at("?COPY").w, needs("?COPY") + 8);
  EXPECT_EQ(at("?OK").w, 44);
  for (const auto& c : w.controls()) EXPECT_LE(c.at.x + c.at.w, w.at.w) << c.label;
}

// Designs drawn for other fonts: a control given only its position gets its
// caption's size, a placed caption too narrow grows into free room (not over
// a sibling), and so does a caption the procedure changes.
TEST(WindowLayout, PlacedCaptionsGetTheRoomTheyNeed) {
  auto f = ui::ResourceParser::parse(R"(
window HAND$FORM "By hand" font="Segoe UI",9 at=,,300,120 {
  radio ?ONLYPOS "Percent of Gross Wages" at=10,10
  prompt ?FREE:PROMPT "Quantity Picked from Inventory" at=10,30,60,10
  entry ?FREE at=120,30,60,12
  prompt ?BLOCKED:PROMPT "Quantity On Hand in Inventory" at=10,50,60,10
  entry ?BLOCKED at=72,50,60,12
  prompt ?RIGHT:PROMPT "Retention Reconciled" at=40,70,40,10 right
  entry ?RIGHT at=84,70,60,12
  option ?TYPE "Type" at=10,86,200,30 {
    radio ?TYPE:S "Summary" at=16,98,40,10
    radio ?TYPE:D "Detail" at=100,98,40,10
  }
}
)", "test/hand");
  ASSERT_TRUE(f.ok());
  ui::Window w(f.nodes[0]);
  auto at = [&](const char* l) { return w.control(l)->at; };
  auto needs = [&](const char* l) { return ui::captionUnits(w.control(l)->text, {}, w.font); };
  const int box = ui::pixelUnits(28, w.font);
  EXPECT_GE(at("?ONLYPOS").w, needs("?ONLYPOS") + box);
  EXPECT_GE(at("?ONLYPOS").h, 10);
  EXPECT_GE(at("?FREE:PROMPT").w, needs("?FREE:PROMPT"));
  EXPECT_EQ(at("?FREE:PROMPT").x, 10);
  EXPECT_EQ(at("?BLOCKED:PROMPT").w, 60) << "the entry is in the way";
  EXPECT_GE(at("?RIGHT:PROMPT").w, needs("?RIGHT:PROMPT"));
  EXPECT_EQ(at("?RIGHT:PROMPT").x + at("?RIGHT:PROMPT").w, 80) << "a right-aligned prompt grows leftwards";
  // the procedure's own captions: room beside it is taken, a sibling stops it
  const int summary = at("?TYPE:S").w;
  EXPECT_GE(summary, needs("?TYPE:S") + box);
  w.setText(w.feq("?TYPE:S"), "Summary by Customer");
  EXPECT_EQ(at("?TYPE:S").w, summary) << "?TYPE:D is in the way";
  w.setText(w.feq("?TYPE:D"), "Detail by Customer");
  EXPECT_GE(at("?TYPE:D").w, needs("?TYPE:D") + box);
  EXPECT_LE(at("?TYPE:D").x + at("?TYPE:D").w, at("?TYPE").x + at("?TYPE").w) << "inside its group";
  layoutcheck::ExpectLaidOutByHand(w);
}

// Every window of the system: what the layout places has room for its
// caption (the Qt tests check the drawn widgets).
TEST(WindowLayout, EveryLaidOutCaptionHasRoom) {
  auto& lib = ui::ResourceLibrary::instance();
  int windows = 0;
  for (const auto& name : lib.names()) {
    const ui::ResourceFile* file = lib.file(name);
    if (!file || !file->ok()) continue;
    for (const auto& node : file->nodes) {
      if (node.kind != "window") continue;
      ++windows;
      ui::Window w(node);
      const int box = ui::pixelUnits(28, w.font);
      for (const auto& c : w.controls()) {
        if (c.placed || c.text.empty() || c.hidden) continue;
        std::string text = c.text;
        int need = 0;
        if (c.kind == ui::Kind::Prompt) {
          for (std::size_t b = 0, e; b <= text.size(); b = e + 1) {
            e = std::min(text.find('|', b), text.size());
            need = std::max(need, ui::captionUnits(text.substr(b, e - b), c.font, w.font));
          }
        } else if (c.kind == ui::Kind::Check || c.kind == ui::Kind::Radio) {
          need = ui::captionUnits(text, c.font, w.font) + box;
        } else if (c.kind == ui::Kind::Button) {
          need = ui::captionUnits(text, c.font, w.font) + 8;
        } else {
          continue;
        }
        // a prompt given more lines (8 units each) wraps its words over them
        const int lines = c.kind == ui::Kind::Prompt ? std::max(1, (c.at.h - 2) / 8) : 1;
        need = (need + lines - 1) / lines;
        EXPECT_GE(c.at.w, need) << name << "::" << node.label << " " << c.label << " \"" << text << "\"";
      }
    }
  }
  EXPECT_GT(windows, 100);
}

// Every window of the system: nothing the layout places or sizes lies over
// a shown sibling (two controls the resource places may share a spot).
TEST(WindowLayout, NothingLaidOutOverlapsASiblingInAnyWindow) {
  auto& lib = ui::ResourceLibrary::instance();
  for (const auto& name : lib.names()) {
    const ui::ResourceFile* file = lib.file(name);
    if (!file || !file->ok()) continue;
    for (const auto& node : file->nodes) {
      if (node.kind != "window") continue;
      ui::Window w(node);
      for (const auto& a : w.controls())
        for (const auto& b : w.controls()) {
          if (a.feq >= b.feq || a.parent != b.parent || a.kind == ui::Kind::Tab || b.kind == ui::Kind::Tab) continue;
          if (a.hidden || b.hidden || (a.placed && b.placed)) continue;
          EXPECT_FALSE(overlap(a.at, b.at)) << name << "::" << node.label << " " << a.label << " overlaps " << b.label;
        }
    }
  }
}

}  // namespace
