/*
 * Exercises five small helper classes, mostly by scripting a user's actions and checking what
 * comes back. For the dialogs, the popup and the resizer, a script is written first and handed to
 * a headless driver, which must exist before the modal call that consumes it. The driver's ok()
 * then tells whether the script ran as written. The fuzzy matcher needs no window and is called
 * directly.
 */
#include <gtest/gtest.h>

#include "classlib/CALENDARCLASS.h"
#include "classlib/FUZZYCLASS.h"
#include "classlib/GCALCCLASS.h"
#include "classlib/POPUPCLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "classlib/WINDOWRESIZECLASS.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"

using namespace classlib;

TEST(Calendar, MovesByMonthAndHandsBackTheChosenDay) {
  ui::Script s;
  s.window("Select a Date")
      .expect("?CALENDAR:MONTHYEAR", "January 2026")
      .press("?CALENDAR:NEXTMONTH")
      .expect("?CALENDAR:MONTHYEAR", "February 2026")
      .call([](ui::Window& w) {
        // February 2026 has 28 days and starts on a Sunday. Row n is day n, so choosing row 14
        // below gives February 14.
        EXPECT_EQ(w.control("?CALENDAR:DAYS")->source->rowCount(), 28);
        EXPECT_EQ(w.control("?CALENDAR:DAYS")->source->cell(1, 1), "Sunday 1");
      })
      .choose("?CALENDAR:DAYS", 14)
      .press("?OK");
  ui::HeadlessDriver d(s);
  rt::Date date = rt::dateFromParts(2026, 1, 31);
  EXPECT_TRUE(CALENDARCLASS().Ask(date));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(date, rt::dateFromParts(2026, 2, 14));

  // Cancelling answers false and leaves the caller's date at the February 14 chosen above.
  ui::Script c;
  c.window("Select a Date").press("?CANCEL");
  ui::HeadlessDriver d2(c);
  EXPECT_FALSE(CALENDARCLASS().Ask(date));
  EXPECT_EQ(date, rt::dateFromParts(2026, 2, 14));
}

// 12.5 times 4 shows 50. The division by 3 is still pending when OK is pressed, so OK has to
// finish it: 16.666... comes back as 16.67.
TEST(Calculator, KeysComputeAndOkHandsTheValueBack) {
  ui::Script s;
  s.window("Calculator")
      .press("?GCALC:1").press("?GCALC:2").press("?GCALC:POINT").press("?GCALC:5")
      .press("?GCALC:MUL").press("?GCALC:4").press("?GCALC:EQUALS")
      .expect("?GCALC:DISPLAY", "50")
      .press("?GCALC:DIV").press("?GCALC:3").press("?OK");
  ui::HeadlessDriver d(s);
  rt::Decimal v;
  EXPECT_TRUE(GCALCCLASS().Ask(v));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(v.toString(), "16.67");
}

TEST(PopupClass, ChosenItemByNameAndItsMimic) {
  ui::ResourceLibrary::instance().addText("test/popup", "window TEST$POP \"P\" { button ?GO \"Go\" }");
  ui::HeadlessDriver quiet;
  ui::Window w("TEST$POP");
  w.open();
  POPUPCLASS p;
  // The ampersands are not part of the item names, the tilde disables Cut, and the dash is a
  // separator that takes no number. "Go there" is therefore item 3, although it is the fourth
  // entry in the text.
  p.AddMenu("&Copy|~Cu&t|-|&Go there");
  p.AddItemMimic("Go there", w, w.feq("?GO"));
  EXPECT_FALSE(p.GetItemEnabled("Cut"));
  ui::Script s;
  s.popup(3).popup(0);
  ui::HeadlessDriver d(s);
  EXPECT_EQ(p.Ask(), "Go there");
  // The mimicked button is not pressed directly: the choice leaves an event waiting in the window.
  // The second popup, answered with 0, chooses nothing and yields an empty name.
  ASSERT_TRUE(w.hasEvents());
  EXPECT_EQ(p.Ask(), "");
  EXPECT_TRUE(d.ok()) << d.report();
  w.destroy();
}

TEST(Fuzzy, ScoresWholeWordsAboveParts) {
  FUZZYCLASS f;
  struct Case {
    const char* text;
    const char* query;
    // Both bounds are inclusive; equal bounds demand an exact score, as for a full phrase, a miss
    // or an empty query.
    int low, high;
  } cases[] = {
      {"Main Street Office Building", "office building", 100, 100},
      {"Main Street Office Building", "building office", 85, 95},
      {"Main Street Office Building", "build", 50, 70},
      {"Main Street Office Building", "hospital", 0, 0},
      {"anything", "", 0, 0},
  };
  for (const auto& c : cases) {
    int m = f.Match(c.text, c.query);
    EXPECT_GE(m, c.low) << c.query;
    EXPECT_LE(m, c.high) << c.query;
  }
}

TEST(Fuzzy, WholeWordsAndCaseOptions) {
  FUZZYCLASS f;
  f.SetOption(FUZZYCLASS::kWholeWords, true);
  EXPECT_EQ(f.Match("Main Street Office Building", "build"), 0);
  EXPECT_EQ(f.Match("Main Street Office Building", "office"), 100);
  // Case is ignored by default, which is why "office" matched "Office" just above; with the option
  // off it scores 0.
  f.SetOption(FUZZYCLASS::kIgnoreCase, false);
  EXPECT_EQ(f.Match("Main Street Office Building", "office"), 0);
  EXPECT_EQ(f.Option(FUZZYCLASS::kIgnoreCase), 0);
  EXPECT_EQ(f.Option(FUZZYCLASS::kWholeWords), 1);
}

TEST(Resizer, StrategiesFollowTheWindowSize) {
  ui::ResourceLibrary::instance().addText("test/resize",
                                         "window TEST$RSZ \"R\" at=0,0,200,100 {\n"
                                         "  list ?L at=5,5,190,60 { column \"a\" width=20 }\n"
                                         "  button ?OK \"OK\" at=150,80,40,14\n}\n");
  ui::Script s;
  // The window grows by 100 across and 50 down. The list keeps its corner and stretches from 190
  // by 60 to 290 by 110; the button keeps its size and moves from 150,80 to 250,130.
  s.window("R").call([](ui::Window& w) { w.userResized({0, 0, 300, 150}); }).close();
  ui::HeadlessDriver d(s);
  WINDOWMANAGER wm("TEST$RSZ");
  WINDOWRESIZECLASS rz;
  wm.Init();
  rz.Init(wm);
  rz.SetStrategy(wm.feq("?L"), Resize::LockPosition, Resize::Resize);
  rz.SetStrategy(wm.feq("?OK"), Resize::FixRightBottom, Resize::LockSize);
  wm.Open();
  wm.Ask();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(wm.window->control("?L")->at.w, 290);
  EXPECT_EQ(wm.window->control("?L")->at.h, 110);
  EXPECT_EQ(wm.window->control("?OK")->at.x, 250);
  EXPECT_EQ(wm.window->control("?OK")->at.y, 130);
  // The sizes are read before Kill, while the window and its controls still exist.
  wm.Kill();
}
