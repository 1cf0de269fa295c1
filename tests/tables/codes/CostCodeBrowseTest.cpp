// The cost-code browse and selection list, driven headless over a small
// company.
#include <gtest/gtest.h>

#include "CodesFixture.h"
#include "db/Connection.h"
#include "frame/CallByName.h"
#include "tables/codes/CostCodes.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace {

using codestest::CodesCompany;
using Browse = CodesCompany;

// Rows and columns count from 1. The control is used without a null check, so the open window must
// have a ?BROWSE:1.
ui::ListSource& rows(ui::Window& w) { return *w.control("?BROWSE:1")->source; }

// Of the three codes the list first shows 0100 and 0300. With inactive ones included, 0200 sorts
// between them, so the heading 0300 moves from row 2 to row 3.
TEST_F(Browse, ActiveCodesByDefaultAndInactiveOnesInGreenOnRequest) {
  ui::Script s;
  s.window("Cost Codes")
      .call([](ui::Window& w) {
        ASSERT_EQ(rows(w).rowCount(), 2);
        EXPECT_EQ(rows(w).cell(1, 1), "0100");
        EXPECT_EQ(rows(w).cell(2, 1), "0300");
        EXPECT_EQ(rows(w).style(1, 1).fg, -1);
        for (int column : {1, 2}) {
          EXPECT_TRUE(rows(w).style(2, column).bold);  // the heading code
          EXPECT_FALSE(rows(w).style(1, column).bold);
        }
      })
      .expect("?LOC:RECORDCOUNTDISPLAY", "2 Records")
      .check("?SHOWINACTIVE", true)
      .call([](ui::Window& w) {
        ASSERT_EQ(rows(w).rowCount(), 3);
        EXPECT_EQ(rows(w).cell(2, 1), "0200");
        for (int column : {1, 2}) {
          // Green is the middle byte, so these values read the same in RGB and BGR order; the
          // selected row uses a brighter one.
          EXPECT_EQ(rows(w).style(2, column).fg, 0x008000);
          EXPECT_EQ(rows(w).style(2, column).selFg, 0x00FF00);
        }
        EXPECT_EQ(rows(w).style(3, 1).fg, -1);
      })
      .expect("?LOC:RECORDCOUNTDISPLAY", "3 Records")
      .press("?CLOSE");
  // The driver is created before the procedure runs, because it plays the script while the windows
  // are open; its report is read once the call has returned.
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCODE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
}

TEST_F(Browse, RecordCountSaysOneRecordAndSeparatesThousands) {
  db::LOGOUT(5, JCCODE);
  // 1248 bulk codes, A10001 to A11248, and the fixture's two active ones make 1,250; the inactive
  // 0200 is not counted.
  for (int i = 1; i <= 1248; ++i) addCode(("A" + std::to_string(10000 + i)).c_str(), "Bulk", 1, 0);
  db::COMMIT();
  ui::Script s;
  s.window("Cost Codes").expect("?LOC:RECORDCOUNTDISPLAY", "1,250 Records").press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCODE);
  EXPECT_TRUE(d.ok()) << d.report();

  db::LOGOUT(5, JCCODE);
  db::SET(JCCODE);
  for (db::NEXT(JCCODE); !rt::ERRORCODE(); db::NEXT(JCCODE))
    if (JCD.CostCode != "0100") db::DELETE(JCCODE);
  db::COMMIT();
  ui::Script one;
  one.window("Cost Codes").expect("?LOC:RECORDCOUNTDISPLAY", "1 Record").press("?CLOSE");
  ui::HeadlessDriver d1(one);
  tlytest::fromMenu(BROWSEJCCODE);
  EXPECT_TRUE(d1.ok()) << d1.report();
}

TEST_F(Browse, ChangesAreDeniedByTheUsersRights) {
  // The change right is tested in a plain browse, the selecting right in a lookup. In the last
  // case both are missing, and the message about selecting is the one shown.
  struct Case {
    int change, selecting, request;
    const char* text;
  } cases[] = {
      {0, 1, 0, "Your user access level is insufficient|to make changes to Cost Codes."},
      {1, 0, classlib::SelectRecord,
       "Your user access level is insufficient|to make changes to Cost Codes while |Selecting a code."},
      {0, 0, classlib::SelectRecord,
       "Your user access level is insufficient|to make changes to Cost Codes while |Selecting a code."},
  };
  for (const auto& c : cases) {
    setRights(c.change, c.selecting);
    ui::Script s;
    s.window("Cost Codes");
    // Each refusal is a box that must be answered before the next button; the text given is only
    // the part common to both messages.
    for (const char* button : {"?INSERT:3", "?CHANGE:3", "?DELETE:3"})
      s.press(button).answer(ui::Button::Ok, "to make changes to Cost Codes");
    s.call([](ui::Window& w) { EXPECT_EQ(rows(w).rowCount(), 2); }).press("?CLOSE");
    ui::HeadlessDriver d(s);
    classlib::RequestGlobal() = static_cast<std::uint8_t>(c.request);
    tlytest::fromMenu(BROWSEJCCODE);
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 3u);
    for (const auto& m : d.messages()) {
      EXPECT_EQ(m.title, "Access Denied");
      // The table writes a line break as |, while the driver reports it as a newline, so it is
      // converted before comparing.
      std::string want = c.text;
      for (auto& ch : want)
        if (ch == '|') ch = '\n';
      EXPECT_EQ(m.text, want);
    }
  }
  EXPECT_TRUE(codeExists("0100"));
}

// Answers No and then Yes on the same row in one session. The single log row expected at the end
// therefore covers both: it comes from the Yes, and the No left none.
TEST_F(Browse, DeleteAnsweredNoKeepsTheCodeAndLogsNothingYesDeletesAndLogs) {
  ui::Script s;
  s.window("Cost Codes")
      .choose("?BROWSE:1", 1)
      .press("?DELETE:3")
      .answer("&No", "Are you sure you want to delete the highlighted record?")
      .call([](ui::Window& w) { EXPECT_EQ(rows(w).rowCount(), 2); })
      .press("?DELETE:3")
      .answer("&Yes", "Are you sure you want to delete the highlighted record?")
      .call([](ui::Window& w) {
        ASSERT_EQ(rows(w).rowCount(), 1);
        EXPECT_EQ(rows(w).cell(1, 1), "0300");
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCODE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_FALSE(codeExists("0100"));
  EXPECT_EQ(logRows(), std::vector<std::string>{"JC Cost Codes|Deleted cost code (0100) Site work"});
}

TEST_F(Browse, ARefusedDeleteLeavesNoLogRow) {
  // The SQLite trigger aborts each delete, so the record survives although the user answered Yes.
  // Being TEMP, it belongs to this connection and is not stored in the company's file.
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TEMP TRIGGER refuse BEFORE DELETE ON JCCODE BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  ui::Script s;
  s.window("Cost Codes")
      .choose("?BROWSE:1", 1)
      .press("?DELETE:3")
      .answer("&Yes", "Are you sure")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCODE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(codeExists("0100"));
  EXPECT_TRUE(logRows().empty());
}

// Lower-case "concrete" finds the description CONCRETE, so case does not matter. Code 0300 is row
// 2 here because the inactive 0200 is not listed.
TEST_F(Browse, SearchPositionsTheListOnTheCodeFoundAndCancelKeepsIt) {
  ui::Script s;
  s.window("Cost Codes")
      .choose("?BROWSE:1", 1)
      .press("?SEARCH")
      .window("Search the Cost Code File")
      .type("?SEARCHTEXT", "concrete")
      .press("?OK")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->selected, 2); })
      .press("?SEARCH")
      .window("Search the Cost Code File")
      .press("?CANCEL")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->selected, 2); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCODE);
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(Browse, AsALookupSelectLeavesTheCodeAndCloseCancels) {
  ui::Script s;
  // One script serves both openings: the first selects row 2, code 0300, and the second is closed.
  // The driver's result is therefore checked only after the second call.
  s.window("Cost Codes").choose("?BROWSE:1", 2).press("?SELECT").window("Cost Codes").press("?CLOSE");
  ui::HeadlessDriver d(s);
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEJCCODE);
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(JCD.CostCode, "0300");
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEJCCODE);
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCancelled);
  EXPECT_TRUE(d.ok()) << d.report();
}

using SelectionList = CodesCompany;

TEST_F(SelectionList, ListsEveryCodeAndLeavesTheDictionaryBufferAlone) {
  db::CLEAR(JCCODE);
  // KEEP is a marker that no code on file has: if the list wrote to JCD, the check at the end
  // would find another value. JCD2 asks for 0200, which is why the list opens on row 2.
  JCD.CostCode = "KEEP";
  JCD2.CostCode = "0200";
  ui::Script s;
  s.window("Select a Cost Code")
      .call([](ui::Window& w) {
        ASSERT_EQ(rows(w).rowCount(), 3);  // inactive and heading codes too
        EXPECT_EQ(w.control("?BROWSE:1")->selected, 2);
      })
      .choose("?BROWSE:1", 3)
      .press("?SELECT:2")
      .window("Select a Cost Code")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEJCCODEALIAS);
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(JCD2.CostCode, "0300");
  EXPECT_EQ(JCD.CostCode, "KEEP");
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEJCCODEALIAS);
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCancelled);
  EXPECT_TRUE(d.ok()) << d.report();
}

}  // namespace

// Cost Codes follows its window: grown, the list takes the room and no
// control lies over it; never smaller than designed.
TEST_F(Browse, TheListGrowsWithTheWindowAndNothingLiesOverIt) {
  // Strict comparisons let edges touch: a control starting at x 100 beside a list that spans 0 to
  // 100 gives 100 < 100, so no overlap.
  auto over = [](const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  // Measurements are copied out because the window is closed by the time the checks after the call
  // run.
  ui::Rect opened{}, list0{}, list1{};
  std::vector<std::string> onTheList;
  int minW = 0, minH = 0;
  ui::Script s;
  s.window("Cost Codes")
      .call([&](ui::Window& w) {
        opened = w.at;
        list0 = w.control("?BROWSE:1")->at;
        minW = w.minWidth;
        minH = w.minHeight;
        w.userResized({w.at.x, w.at.y, w.at.w + 120, w.at.h + 80});
      })
      .call([&](ui::Window& w) {
        const ui::Control* list = w.control("?BROWSE:1");
        list1 = list->at;
        // Only visible top-level controls are compared, and the list itself is left out because it
        // would overlap itself. The labels collected name what lies over it.
        for (const auto& c : w.controls())
          if (c.parent == 0 && c.feq != list->feq && !c.hidden && over(c.at, list->at)) onTheList.push_back(c.label);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BROWSEJCCODE();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(minW, opened.w);
  EXPECT_EQ(minH, opened.h);
  EXPECT_EQ(list1.w - list0.w, 120);
  EXPECT_EQ(list1.h - list0.h, 80);
  // front() is evaluated only when the expectation fails, that is, when there is at least one
  // label.
  EXPECT_TRUE(onTheList.empty()) << onTheList.front();
}
