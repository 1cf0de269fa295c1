/*
 * Tests three helpers on one small scripted window: one moves the focus by keys, one fits list
 * columns to their contents and one offers a clipboard menu on a field. runWindow binds a
 * NavState, opens the window, lets the test set up its helper and then offers each event to the
 * test's handler before applying its own closing rule. The script supplies keys, clicks and menu
 * choices, with checks between them, and the driver's report tells afterwards whether it went
 * through.
 */
#include <gtest/gtest.h>

#include "frame/EditPopupClipboardMenu.h"
#include "frame/KeyboardNavigator.h"
#include "frame/ListColumnAutoSize.h"
#include "frame/WindowHelpers.h"
#include "rt/FString.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace {

using namespace tlyjc;

// The controls are there for the helpers' special cases: an entry in upper case, a multi-line
// text, and list columns that are resizable, hidden by a width of 0 or fixed.
const char* kHelperWindows = R"(
window TEST$NAVWINDOW "Navigate" {
  entry ?NAME use=Name picture=@s20
  entry ?CITY use=City picture=@s20 upper
  check ?ACTIVE "Active" use=Active
  list ?ROWS { column "Job" width=30 resizable; column "Description" width=40 resizable; column "Hidden" width=0 resizable; column "Fixed" width=20 }
  text ?NOTES use=Notes
  button ?OK "OK"
  button ?CANCEL "Cancel"
}
)";

class HelperWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/helpers", kHelperWindows)); }
};

// The window's controls are bound to these variables, so the state has to outlive the window; the
// tests declare it before they call runWindow.
struct NavState {
  rt::FString<20> name, city;
  std::uint8_t active = 0;
  rt::FString<200> notes;
  ui::StringListSource rows;
};

// A window procedure that uses the helpers the way the program's windows do.
template <typename Setup, typename Event>
void runWindow(NavState& st, Setup setup, Event onEvent) {
  ui::Window w("TEST$NAVWINDOW");
  w.bind("Name", st.name);
  w.bind("City", st.city);
  w.bind("Active", st.active);
  w.bind("Notes", st.notes);
  w.setList(w.feq("?ROWS"), &st.rows);
  w.open();
  // Runs after the opening, so that a helper meets a window whose bindings, list and controls are
  // in place.
  setup(w);
  while (w.accept()) {
    // True means that the handler took the event, and the closing rule below is then skipped for
    // it.
    if (onEvent(w)) continue;
    if (w.event() == ui::Event::Accepted && (w.field() == w.feq("?OK") || w.field() == w.feq("?CANCEL"))) w.close();
  }
}

TEST_F(HelperWindowTest, EnterAndArrowsMoveTheFocus) {
  NavState st;
  KeyboardNavigator nav;
  std::vector<int> handled;
  ui::Script s;
  s.window("Navigate")
      .call([](ui::Window& w) { w.select(w.feq("?NAME")); })
      .key(ui::Key::Enter, "?NAME")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?CITY")); })
      .key(ui::Key::Down, "?CITY")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?ACTIVE")); })
      .key(ui::Key::Up, "?ACTIVE")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?CITY")); })
      .key(ui::Key::Right, "?ROWS")  // lists move on arrows with flag 0
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?NOTES")); })
      .key(ui::Key::Left, "?OK")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?NOTES")); })
      .key(ui::Key::Enter, "?CANCEL")  // excluded: the button is pressed as usual
      ;
  ui::HeadlessDriver d(s);
  runWindow(
      st,
      [&](ui::Window& w) {
        nav.Init(w);
        nav.AddExclude(w.feq("?CANCEL"));
        // Added twice on purpose: the control must be kept once, as the size checked below shows.
        nav.AddExclude(w.feq("?CANCEL"));
        nav.Activate(0);
        EXPECT_EQ(nav.EXCLUDEDCONTROL.size(), 1u);
        // Activate has placed the alerts by now: none on the excluded button, but with flag 0 also
        // the arrow keys on the list.
        EXPECT_FALSE(w.control("?CANCEL")->alerted(ui::Key::Enter));
        EXPECT_TRUE(w.control("?ROWS")->alerted(ui::Key::Left));
      },
      [&](ui::Window& w) {
        if (nav.TakeEvent()) {
          handled.push_back(w.keyCode());
          return true;
        }
        return false;
      });
  EXPECT_TRUE(d.ok()) << d.report();
  // Enter, Down, Up, Right and Left are taken. The last Enter falls on the excluded Cancel button,
  // which it presses as usual, and that closes the window.
  EXPECT_EQ(handled.size(), 5u);
}

TEST_F(HelperWindowTest, ListArrowsStayWithTheListForTheJobForm) {
  NavState st;
  KeyboardNavigator nav;
  ui::Script s;
  s.window("Navigate").key(ui::Key::Right, "?ROWS").close();
  ui::HeadlessDriver d(s);
  int handled = 0;
  runWindow(
      st,
      [&](ui::Window& w) {
        nav.Init(w);
        // Flag 512 leaves the arrows to the list: Right is not alerted there, while Enter still
        // is.
        nav.Activate(512);
        EXPECT_FALSE(w.control("?ROWS")->alerted(ui::Key::Right));
        EXPECT_TRUE(w.control("?ROWS")->alerted(ui::Key::Enter));
      },
      [&](ui::Window&) { return (handled += nav.TakeEvent()) > 0; });
  EXPECT_EQ(handled, 0);
}

// Enter in a multi-line text is its line break (the navigation leaves it
// alone) unless the text is set to leave on Enter; then Enter, Down and Up
// move on.
TEST_F(HelperWindowTest, MultiLineTextKeepsEnterUnlessSetToLeave) {
  // Each round has its own window and navigator, so the alerts of the first cannot reach the
  // second.
  for (const bool leaves : {false, true}) {
    SCOPED_TRACE(leaves ? "leaves on Enter" : "line breaks");
    NavState st;
    KeyboardNavigator nav;
    int handled = 0;
    ui::Script s;
    s.window("Navigate").call([](ui::Window& w) { w.select(w.feq("?NOTES")); });
    if (leaves) {
      s.key(ui::Key::Enter, "?NOTES").call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?OK")); });
    } else {
      // An Enter the window alerts itself stays the window's.
      s.call([](ui::Window& w) { w.alert(ui::Key::Enter, w.feq("?NOTES")); })
          .key(ui::Key::Enter, "?NOTES")
          .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?NOTES")); });
    }
    s.close();
    ui::HeadlessDriver d(s);
    runWindow(
        st,
        [&](ui::Window& w) {
          nav.Init(w);
          // Set before Activate, which decides by it whether the text alerts Enter and the arrows.
          if (leaves) w.control("?NOTES")->props[Prop::TextEnterTabs] = rt::Value(1);
          nav.Activate(0);
          EXPECT_EQ(w.control("?NOTES")->alerted(ui::Key::Enter), leaves);
          EXPECT_EQ(w.control("?NOTES")->alerted(ui::Key::Down), leaves);
        },
        [&](ui::Window&) {
          const int r = nav.TakeEvent();
          handled += r;
          return r != 0;
        });
    EXPECT_TRUE(d.ok()) << d.report();
    // One Enter is taken when the text is set to leave. Otherwise the window's own alert still
    // brings Enter to the handler, and the navigator has to refuse it.
    EXPECT_EQ(handled, leaves ? 1 : 0);
  }
}

TEST_F(HelperWindowTest, TabPairsGiveTheirOwnOrder) {
  NavState st;
  KeyboardNavigator nav;
  ui::Script s;
  s.window("Navigate")
      .key(ui::Key::Tab, "?NAME")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?OK")); })
      .key(ui::Key::Shift | ui::Key::Tab, "?OK")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?NAME")); })
      .key(ui::Key::Enter, "?NAME")  // Enter is Tab, so the pair counts too
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?OK")); })
      .close();
  ui::HeadlessDriver d(s);
  runWindow(
      st,
      [&](ui::Window& w) {
        nav.Init(w);
        // The pair works both ways: Tab on the name goes straight to OK, past the controls between
        // them, and Shift+Tab on OK comes back.
        nav.AddTabPair(w.feq("?NAME"), w.feq("?OK"));
        nav.Activate(0);
      },
      [&](ui::Window&) { return nav.TakeEvent() != 0; });
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(HelperWindowTest, DividerDoubleClickSizesTheColumn) {
  NavState st;
  // The description of the second row is the longest text in its column and sets the width
  // expected below.
  st.rows.rows = {{"J1", "Short"}, {"J2", "A much longer description of the job"}, {"J3", ""}};
  ListColumnAutoSize sizer;
  int before = 0;
  ui::Script s;
  s.window("Navigate")
      .call([&](ui::Window& w) {
        before = w.control("?ROWS")->columns[1].width;
        // Zone 0 is a click inside a cell and 1 a click on a divider. The mouse steps count
        // columns from 1, so their 2 is columns[1] here.
        w.control("?ROWS")->props[Prop::MouseDownZone] = rt::Value(0);
      })
      .mouse("?ROWS", ui::Event::AlertKey, ui::Key::MouseLeft2, 2)  // inside a cell: nothing
      .call([&](ui::Window& w) {
        EXPECT_EQ(w.control("?ROWS")->columns[1].width, before);
        w.control("?ROWS")->props[Prop::MouseDownZone] = rt::Value(1);
      })
      .mouse("?ROWS", ui::Event::AlertKey, ui::Key::MouseLeft2, 2)
      .call([&](ui::Window& w) {
        const int width = w.control("?ROWS")->columns[1].width;
        // 8-point sans: 1772.6 thousandths of an inch = 113.4 dialog units, rounded up, and one more.
        EXPECT_EQ(width, 115);
      })
      .mouse("?ROWS", ui::Event::AlertKey, ui::Key::MouseLeft2, 3)  // hidden column
      .mouse("?ROWS", ui::Event::AlertKey, ui::Key::MouseLeft2, 4)  // not resizable
      .call([&](ui::Window& w) {
        // The hidden column must not appear through a double click, and the fixed one keeps the 20
        // of the window's text.
        EXPECT_EQ(w.control("?ROWS")->columns[2].width, 0);
        EXPECT_EQ(w.control("?ROWS")->columns[3].width, 20);
      })
      .close();
  ui::HeadlessDriver d(s);
  int handled = 0;
  runWindow(
      st,
      [&](ui::Window& w) {
        sizer.AddListBox(w, w.feq("?ROWS"));
        // Registering the same list again must not add a second entry.
        sizer.AddListBox(w, w.feq("?ROWS"));
        EXPECT_EQ(sizer.QUEUEAUTOSIZELISTBOX.size(), 1u);
      },
      [&](ui::Window&) {
        const int h = sizer.TakeEvent();
        handled += h;
        return h != 0;
      });
  EXPECT_TRUE(d.ok()) << d.report();
  // The click inside a cell is left alone; the three on dividers are taken, whether or not a width
  // changed.
  EXPECT_EQ(handled, 3);
}

TEST_F(HelperWindowTest, EmptyListColumnFitsItsHeader) {
  NavState st;
  ListColumnAutoSize sizer;
  ui::Script s;
  s.window("Navigate")
      .call([&](ui::Window& w) {
        // Made narrow first, so that the 14 expected below must come from the sizing and not from
        // the window's own 30.
        w.control("?ROWS")->columns[0].width = 2;
        // Called directly, without a click. The column counts from 1 and so means columns[0]; as
        // the list has no rows, the heading alone gives the width.
        sizer.ResizeColumn(w.feq("?ROWS"), 1);
        // "Job" in 8-point sans: 179.1 thousandths of an inch = 11.5 dialog units -> 12, and two more.
        EXPECT_EQ(w.control("?ROWS")->columns[0].width, 14);
      })
      .close();
  ui::HeadlessDriver d(s);
  runWindow(st, [&](ui::Window& w) { sizer.AddListBox(w, w.feq("?ROWS")); }, [](ui::Window&) { return false; });
  EXPECT_TRUE(d.ok()) << d.report();
}

// ---------------------------------------------------------------------------
// Clipboard menu

struct PopupCase {
  const char* name;
  std::string clipboard;
  std::string text;
  // Positions count from 1 and the end is included. An end of 0 means no selection, just a caret
  // at selStart.
  int selStart, selEnd;
  // The caller's own items, parted by bars. They come after copy, cut and paste, which are choices
  // 1 to 3.
  std::string extra;
  int popupChoice;  // -1: no menu expected
  // 0 after a clipboard action, -1 when no menu came or nothing was chosen, otherwise the number
  // of the caller's item: choice 5 with "Lookup|Clear" is 5 - 3 = 2.
  int result;
  std::string textAfter;
  std::string clipboardAfter;
  // Where the caret should stand afterwards; 0 leaves it unchecked.
  int caretAfter;
};

// Each case makes one right click on the name. Cutting 3 to 4 from abcdef leaves abef, puts cd on
// the clipboard and the caret at 3. Pasting "xyz  " at 3 into abcd drops the trailing blanks,
// gives abxyzcd and moves the caret to 3 + 3 = 6.
TEST_F(HelperWindowTest, ClipboardMenuActsOnTheField) {
  const PopupCase cases[] = {
      {"no selection, empty clipboard, no items", "", "abc", 2, 0, "", -1, -1, "abc", "", 0},
      {"copy", "", "hello world", 1, 5, "", 1, 0, "hello world", "hello", 0},
      {"cut all", "", "hello", 1, 5, "", 2, 0, "", "hello", 1},
      {"cut middle", "x", "abcdef", 3, 4, "", 2, 0, "abef", "cd", 3},
      {"paste at caret", "xyz  ", "abcd", 3, 0, "", 3, 0, "abxyzcd", "xyz  ", 6},
      {"paste over selection", "Q", "abcd", 2, 3, "", 3, 0, "aQd", "Q", 3},
      {"caller's item", "", "abc", 1, 0, "Lookup|Clear", 5, 2, "abc", "", 0},
      {"closed without a choice", "x", "abc", 1, 0, "", 0, -1, "abc", "x", 0},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavState st;
    st.name = c.text;
    // A value no case expects, so a handler that never ran fails the check.
    int result = 99;
    ui::Script s;
    // Alerted so that the right click arrives as the AlertKey event the handler waits for.
    s.window("Navigate").call([](ui::Window& w) { w.alert(ui::Key::MouseRight); });
    s.key(ui::Key::MouseRight, "?NAME");
    // A case that expects no menu scripts no choice.
    if (c.popupChoice >= 0) s.popup(c.popupChoice);
    s.call([&](ui::Window& w) {
       EXPECT_EQ(result, c.result);
       EXPECT_EQ(std::string(rt::clipView(w.control("?NAME")->screen)), c.textAfter);
       // The bound variable must have followed the text on the screen. Both are compared without
       // trailing blanks, as the variable has a fixed length.
       EXPECT_EQ(st.name.clip(), std::string(rt::clipView(c.textAfter)));
       EXPECT_EQ(ui::CLIPBOARD(), c.clipboardAfter);
       if (c.caretAfter) { EXPECT_EQ(w.control("?NAME")->props[Prop::SelStart].toInt(), c.caretAfter); }
     }).close();
    ui::HeadlessDriver d(s);
    // The clipboard is shared, so each case sets it before its window runs instead of inheriting
    // what the last case left.
    ui::SETCLIPBOARD(c.clipboard);
    runWindow(
        st,
        [&](ui::Window& w) {
          w.select(w.feq("?NAME"));
          ui::Control* e = w.control("?NAME");
          // Text and selection are written straight into the control, which puts the field in the
          // state of a user in the middle of editing.
          e->screen = c.text;
          e->props[Prop::SelStart] = rt::Value(static_cast<std::int64_t>(c.selStart));
          e->props[Prop::SelEnd] = rt::Value(static_cast<std::int64_t>(c.selEnd));
        },
        [&](ui::Window& w) {
          if (w.event() == ui::Event::AlertKey && w.keyCode() == ui::Key::MouseRight) {
            result = EditPopupClipboardMenu(w, c.extra);
            return true;
          }
          return false;
        });
    EXPECT_TRUE(d.ok()) << d.report();
  }
}

TEST_F(HelperWindowTest, ClipboardMenuUpperCaseFieldAndOtherControls) {
  NavState st;
  std::vector<int> results;
  ui::Script s;
  s.window("Navigate")
      .call([](ui::Window& w) {
        w.alert(ui::Key::MouseRight);
        w.select(w.feq("?CITY"));
      })
      .key(ui::Key::MouseRight, "?CITY")
      .popup(3)
      .call([](ui::Window& w) {
        // Choice 3 pastes abc from the clipboard, and the upper-case entry must turn it into ABC.
        EXPECT_EQ(rt::clipView(w.control("?CITY")->screen), "ABC");
        // Moves the focus away, so that the next right click hits the city while the name has the
        // focus.
        w.select(w.feq("?NAME"));
      })
      .key(ui::Key::MouseRight, "?CITY")  // not on the focused field
      .call([](ui::Window& w) { w.select(w.feq("?OK")); })
      .key(ui::Key::MouseRight, "?OK")  // a button: no menu, handled
      .close();
  ui::HeadlessDriver d(s);
  ui::SETCLIPBOARD("abc");
  runWindow(
      st, [](ui::Window&) {},
      [&](ui::Window& w) {
        if (w.event() == ui::Event::AlertKey && w.keyCode() == ui::Key::MouseRight) {
          results.push_back(EditPopupClipboardMenu(w, ""));
          return true;
        }
        return false;
      });
  EXPECT_TRUE(d.ok()) << d.report();
  // The paste gives 0 and the click on a field without the focus -1. The OK button gets no menu
  // either, but its click counts as handled and gives 0.
  EXPECT_EQ(results, (std::vector<int>{0, -1, 0}));
}

}  // namespace
