// Step, entry, incremental and filter locators on a browse, driven headless.
#include <memory>
#include <string>
#include <vector>

#include "ThingsFixture.h"
#include "classlib/ENTRYLOCATORCLASS.h"
#include "classlib/FILTERLOCATORCLASS.h"
#include "classlib/INCREMENTALLOCATORCLASS.h"
#include "classlib/STEPLOCATORCLASS.h"
#include "ui/Events.h"
#include "ui/UserInput.h"

using namespace classlib;
using things::ThingsWindow;

namespace {

constexpr const char* L = "?BROWSE:1";
constexpr int Shift = ui::Key::Shift;

class Locators : public things::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // codes in byte order: A100 B200 C300 b400; names without case: alpha Beta beta2 Gamma
    add({{"X", "B200", "Beta", "2.00"},
         {"X", "A100", "alpha", "1.00"},
         {"Y", "b400", "Gamma", "4.00"},
         {"X", "C300", "beta2", "3.00"}});
  }
  // Runs the browse on `key` with `loc` as its locator; `steps` act on it.
  // Answers the code of the highlighted row after each step.
  std::vector<std::string> run(const db::Key& key, LOCATORCLASS& loc, const std::vector<std::function<void(ui::Script&)>>& steps,
                               std::function<void(ThingsWindow&)> more = {}) {
    std::vector<std::string> seen;
    ui::Script s;
    s.window("Things");
    for (const auto& step : steps) {
      step(s);
      s.call([&seen](ui::Window& w) {
        int row = list(w).selected;
        seen.push_back(row ? cell(w, row, 1) : std::string("(none)"));
      });
    }
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    things::RunThings([&](ThingsWindow& w) {
      w.brw.AddSortOrder(key);
      if (more) more(w);
      w.brw.AddLocator(loc);
    });
    EXPECT_TRUE(d.ok()) << d.report();
    return seen;
  }
  static std::function<void(ui::Script&)> key(int k) {
    return [k](ui::Script& s) { s.key(k, L); };
  }
  static std::function<void(ui::Script&)> type(std::string label, std::string text) {
    return [label, text](ui::Script& s) { s.type(label, text); };
  }
};

using V = std::vector<std::string>;

TEST_F(Locators, StepLocatorJumpsToTheFirstRowBeginningWithTheKey) {
  // case-sensitive codes: 'b' is after every capital, Shift+B finds B200
  STEPLOCATORCLASS byCode;
  EXPECT_EQ(run(TT_KEYCODE, byCode, {key('B'), key('B' | Shift), key('C' | Shift), key('A' | Shift), key('Z' | Shift)}),
            (V{"b400", "B200", "C300", "A100", "b400"}));  // no Z: the row where it would be, here the last
  // names ignore case: 'b' and Shift+B both find Beta
  STEPLOCATORCLASS byName;
  EXPECT_EQ(run(TT_KEYNAME, byName, {key('B'), key('G' | Shift), key('B' | Shift), key('C')}),
            (V{"B200", "b400", "B200", "b400"}));  // no c: Gamma is the next name
}

TEST_F(Locators, IncrementalLocatorNarrowsWithEachKeyAndShowsItsText) {
  INCREMENTALLOCATORCLASS loc;
  loc.Init("?LOCATOR");
  std::string shown;
  auto seen = run(TT_KEYNAME, loc,
                  {key('B'), key('E'), key('T'), key('A'), key('2'), key(ui::Key::Backspace), key('Z'),
                   [&](ui::Script& s) { s.call([&](ui::Window& w) { shown = w.contents(w.feq("?LOCATOR")); }); }});
  EXPECT_EQ(seen, (V{"B200", "B200", "B200", "B200", "C300", "B200", "b400", "b400"}));
  EXPECT_EQ(shown, "betaz");
}

TEST_F(Locators, IncrementalLocatorTakesItsEntryAndIgnoresKeysTheWindowKeeps) {
  INCREMENTALLOCATORCLASS loc;
  loc.Init("?LOCATOR");
  loc.IgnoreKeys = {ui::Key::Space};
  EXPECT_EQ(run(TT_KEYCODE, loc, {type("?LOCATOR", "C"), key(ui::Key::Space), type("?LOCATOR", "a"), type("?LOCATOR", "")}),
            (V{"C300", "C300", "b400", "A100"}));  // codes are case-sensitive: 'a' sorts after every capital
}

TEST_F(Locators, EntryLocatorMovesOnlyWhenItsEntryIsAccepted) {
  ENTRYLOCATORCLASS loc;
  loc.Init("?LOCATOR");
  EXPECT_EQ(run(TT_KEYNAME, loc, {key('G'), type("?LOCATOR", "GAM"), type("?LOCATOR", "beta"), type("?LOCATOR", "zz")}),
            (V{"A100", "b400", "B200", "b400"}));
}

TEST_F(Locators, LocatorSearchesTheFirstKeyFieldNoRangeFixes) {
  INCREMENTALLOCATORCLASS loc;
  auto seen = run(TT_KEYGRPCODE, loc, {key('C'), key('B')}, [](ThingsWindow& w) { w.brw.AddRange("TT:Grp", rt::Value("X")); });
  EXPECT_EQ(seen, (V{"C300", "C300"}));  // "cb" is after every code of group X: the last row
}

TEST_F(Locators, DescendingNumericKey) {
  ENTRYLOCATORCLASS loc;
  loc.Init("?LOCATOR");
  // amounts 4, 3, 2, 1 in this order: the first row at or below the value
  EXPECT_EQ(run(TT_KEYAMOUNT, loc, {type("?LOCATOR", "3"), type("?LOCATOR", "2.5"), type("?LOCATOR", "0")}),
            (V{"C300", "B200", "A100"}));
}

TEST_F(Locators, FilterLocatorShowsOnlyMatchingRows) {
  FILTERLOCATORCLASS loc;
  loc.Init("?LOCATOR");
  std::vector<int> counts;
  auto count = [&](ui::Script& s) { s.call([&](ui::Window& w) { counts.push_back(list(w).source->rowCount()); }); };
  run(TT_KEYNAME, loc, {key('B'), count, key('E'), key('T'), key('A'), key('2'), count, key(ui::Key::Backspace), count,
                        type("?LOCATOR", ""), count, type("?LOCATOR", "q"), count});
  EXPECT_EQ(counts, (std::vector<int>{2, 1, 2, 4, 0}));
}

TEST_F(Locators, AnotherOrderStartsWithAnEmptyText) {
  INCREMENTALLOCATORCLASS byName, byCode;
  byName.Init("?LOCATOR");
  byCode.Init("?LOCATOR");
  std::string shown;
  ui::Script s;
  s.window("Things")
      .key('G', L)
      .call([](ui::Window& w) { EXPECT_EQ(w.contents(w.feq("?LOCATOR")), "g"); })
      .press("?NOTE")
      .call([&](ui::Window& w) { shown = w.contents(w.feq("?LOCATOR")); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  class Window : public ThingsWindow {
   public:
    using ThingsWindow::ThingsWindow;
    int TakeAccepted() override {
      if (window->field() == feq("?NOTE")) {
        brw.SetOrder(2);
        brw.ResetSort(true);
      }
      return ThingsWindow::TakeAccepted();
    }
  } w([&](ThingsWindow& tw) {
    tw.brw.AddSortOrder(TT_KEYNAME);
    tw.brw.AddLocator(byName);
    tw.brw.AddSortOrder(TT_KEYCODE);
    tw.brw.AddLocator(byCode);
  });
  w.Run();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(shown, "");
  EXPECT_EQ(byName.Text(), "");
}

TEST_F(Locators, TypingOnTheListAfterAPauseStartsAFreshSearch) {
  INCREMENTALLOCATORCLASS loc;
  loc.Init("?LOCATOR");
  auto now = INCREMENTALLOCATORCLASS::Clock::now();
  loc.Now = [&now] { return now; };
  auto wait = [&now](int ms) {
    return [&now, ms](ui::Script& s) { s.call([&now, ms](ui::Window&) { now += std::chrono::milliseconds(ms); }); };
  };
  std::string shown;
  auto seen = run(TT_KEYNAME, loc,
                  {key('G'), wait(400), key('A'), wait(1500), key('B'), wait(300), key('E'), key('T'), key('A'),
                   key('2'), wait(2000), key(ui::Key::Backspace), key('A'),
                   [&](ui::Script& s) { s.call([&](ui::Window& w) { shown = w.contents(w.feq("?LOCATOR")); }); }});
  // "ga" finds Gamma; after the pause "b…" searches afresh (not "gab"): Beta,
  // then beta2; Backspace after a pause starts from nothing too
  EXPECT_EQ(seen, (V{"b400", "b400", "b400", "b400", "B200", "B200", "B200", "B200", "B200", "C300", "C300", "A100",
                     "A100", "A100"}));
  EXPECT_EQ(shown, "a");
}

TEST_F(Locators, IncrementalLocatorSearchesAsTheUserTypesInItsEntry) {
  INCREMENTALLOCATORCLASS loc;
  loc.Init("?LOCATOR");
  auto editing = [](std::string text) {
    return [text](ui::Script& s) {
      s.call([text](ui::Window& w) {
        EXPECT_TRUE(ui::immediate(w, w.feq("?LOCATOR")));
        ui::userEditing(w, w.feq("?LOCATOR"), text);
      });
    };
  };
  // each keystroke in the entry moves the list (trailing blanks count for
  // nothing, as in every text comparison); leaving it changes nothing more
  EXPECT_EQ(run(TT_KEYNAME, loc, {editing("g"), editing("be"), editing("beta "), editing("beta2"), type("?LOCATOR", "beta2"),
                                  key('A')}),
            (V{"b400", "B200", "B200", "C300", "C300", "A100"}));  // typing on the list then starts afresh
}

TEST_F(Locators, EndAndHomeReachTheEndsOfAPagedList) {
  INCREMENTALLOCATORCLASS loc;
  EXPECT_EQ(run(TT_KEYCODE, loc, {key(ui::Key::End), key(ui::Key::Home), key(ui::Key::Ctrl | ui::Key::End)},
                [](ThingsWindow& w) { w.brw.PageSize = 1; }),
            (V{"b400", "A100", "b400"}));
}

}  // namespace
