// Every lookup and browse of this folder follows its window: made bigger,
// its lists grow and the buttons below them keep to the bottom (and to the
// right when they sit right of the lists' middle); made smaller than it
// opened, it stays at its opening size so nothing is cut off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LookupsFixture.h"
#include "frame/HandOver.h"
#include "tables/lookups/Lookups.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace lookups_test {
namespace {

using namespace tlyjc;

constexpr int kWider = 120, kTaller = 80;

struct Moves {
  const char* control;
  int dx, dy, dw, dh;  // after the window grew by kWider, kTaller
};

struct Case {
  const char* name;
  std::function<void()> prepare;
  void (*run)();
  const char* window;
  const char* leave;  // the button that closes it
  std::vector<Moves> moves;
};

class LookupLayout : public Company {};

TEST_F(LookupLayout, ListsGrowAndButtonsKeepToTheirCornersAndTheOpeningSizeIsTheLeast) {
  addJob("J100", "Maple School");
  addJob("J1", "Short id job");
  addLine("J100", "0100", "L", "Site labor");
  addLine("J1", "0100", "L", "Framing labor");
  addCode("0100", "Site work");
  addLink("Claimex", "ACC", "0100");
  const std::vector<Case> cases = {
      {"budget line lookup", [] {
         JOBFIELD = "J100";
         REPORTFILTER = "";
       },
       BROWSEJCCOST, "BROWSEJCCOST$WINDOW", "?CANCEL",
       {{"?CODELIST", 0, 0, kWider, kTaller}, {"?CANCEL", kWider, kTaller, 0, 0}, {"?SENDTO:2", 0, kTaller, 0, 0},
        {"?LOOKUPFIELD", 0, 0, 0, 0}}},
      {"change-order lookup", [] { JOBFIELD = "J100"; }, LOOKUPCHANGEORDER, "LOOKUPCHANGEORDER$WINDOW", "?CLOSE",
       {{"?COLIST", 0, 0, kWider, kTaller}, {"?HELP", kWider, kTaller, 0, 0}, {"?SELECT", kWider, kTaller, 0, 0}}},
      {"code and type lookup", [] { CODETYPEGROUPFIELD = ""; }, CODETYPELOOKUP, "CODETYPELOOKUP$WINDOW", "?CANCEL",
       {{"?LIST:2", 0, 0, kWider, kTaller}, {"?OK", kWider, kTaller, 0, 0}, {"?GROUPCODE", 0, 0, 0, 0}}},
      {"job search", [] { SearchJobMode.set("Job"); },
       SearchJob, "SEARCHJOB$WINDOW", "?CANCEL",
       {{"?LIST1", 0, 0, kWider, kTaller}, {"?OK", kWider, kTaller, 0, 0}, {"?GO", 0, 0, 0, 0}}},
      {"code associations", [] {
         ModCostCode.set("0100");
         ExternalProgram.set("Claimex");
       },
       BROWSEJCDLINK, "BROWSEJCDLINK$WINDOW", "?CLOSE",
       {{"?BROWSE:1", 0, 0, kWider, kTaller}, {"?CLOSE", kWider, kTaller, 0, 0}, {"?TAGONE", 0, kTaller, 0, 0}}},
      // two lists side by side: only the right one widens, both grow taller;
      // Close and Help above the right end keep to the right
      {"equivalency table", [] { ExternalProgram.set("Claimex"); },
       EDITEQUIVALENCYTABLE, "EDITEQUIVALENCYTABLE$WINDOW", "?CLOSE",
       {{"?CODES", 0, 0, 0, kTaller},
        {"?LINKS", 0, 0, kWider, kTaller},
        {"?CLOSE", kWider, 0, 0, 0},
        {"?HELP", kWider, 0, 0, 0},
        {"?ATTACH", kWider, kTaller, 0, 0},
        {"?CREATEMATCHING", 0, kTaller, 0, 0}}},
      {"piecework rates", [] {
         db::CLEAR(JCCOST);
         JCC.JobID = "J1";
         JCC.RecordID = "J1        0100      L";
       },
       BROWSEJCPIECE, "BROWSEJCPIECE$WINDOW", "?CLOSE",
       {{"?BROWSE:1", 0, 0, kWider, kTaller}, {"?CLOSE", kWider, kTaller, 0, 0}, {"?SENDTO", 0, kTaller, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    GLOBALREQUEST = SelectRecord;
    ui::Rect opened{};
    std::vector<ui::Rect> before;
    bool resizable = false;
    int minW = 0, minH = 0;
    std::vector<ui::Rect> grown, shrunk;
    ui::Rect shrunkWindow{};
    const auto rects = [&c](ui::Window& w) {
      std::vector<ui::Rect> out;
      for (const Moves& m : c.moves) {
        const ui::Control* ctl = w.control(m.control);
        out.push_back(ctl ? ctl->at : ui::Rect{-1, -1, -1, -1});
      }
      return out;
    };
    ui::Script s;
    s.window(c.window)
        .call([&](ui::Window& w) {
          opened = w.at;
          before = rects(w);
          resizable = w.resizable;
          minW = w.minWidth;
          minH = w.minHeight;
          w.userResized({w.at.x, w.at.y, w.at.w + kWider, w.at.h + kTaller});
        })
        .call([&](ui::Window& w) {
          grown = rects(w);
          w.userResized({w.at.x, w.at.y, opened.w - 50, opened.h - 40});
        })
        .call([&](ui::Window& w) {
          shrunkWindow = w.at;
          shrunk = rects(w);
        })
        .press(c.leave);
    ui::HeadlessDriver d(s);
    c.run();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_TRUE(resizable);
    EXPECT_EQ(minW, opened.w);
    EXPECT_EQ(minH, opened.h);
    ASSERT_EQ(grown.size(), c.moves.size());
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
      const Moves& m = c.moves[i];
      SCOPED_TRACE(m.control);
      ASSERT_GE(before[i].w, 0) << "no such control";
      EXPECT_EQ(grown[i].x - before[i].x, m.dx);
      EXPECT_EQ(grown[i].y - before[i].y, m.dy);
      EXPECT_EQ(grown[i].w - before[i].w, m.dw);
      EXPECT_EQ(grown[i].h - before[i].h, m.dh);
      // smaller than it opened: back as designed
      EXPECT_EQ(shrunk[i].x, before[i].x);
      EXPECT_EQ(shrunk[i].y, before[i].y);
      EXPECT_EQ(shrunk[i].w, before[i].w);
    }
    EXPECT_EQ(shrunkWindow.w, opened.w);
    EXPECT_EQ(shrunkWindow.h, opened.h);
  }
}

}  // namespace
}  // namespace lookups_test
