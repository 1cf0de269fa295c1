/*
 * Plays scripted user input against real windows, message boxes, popups and progress windows, and
 * checks what the calling code gets back. A test fills a ui::Script with steps, builds a
 * HeadlessDriver on it, then runs code that waits for the user; that code is never handed the
 * driver, so the driver has to exist first. Windows and dialogs draw on the same script in order,
 * and a step that doesn't fit is recorded as a failure in the driver, read afterwards through
 * ok(), report() or failures(). Window texts go into the one shared ResourceLibrary, where later
 * tests of the run find them by label.
 */
#include <gtest/gtest.h>

#include <set>

#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/UserAction.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/ProgressWindow.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace {

const char* kForm = R"(
window TEST$FORM "Edit Thing" {
  prompt ?NAME:PROMPT "Name"
  entry ?NAME picture=@s20 use=Name upper
  prompt ?AMOUNT:PROMPT "Amount"
  entry ?AMOUNT picture=@n-12.2 use=Amount
  check ?ACTIVE "Active" use=Active
  option ?KIND "Kind" use=Kind { radio ?KIND:L "Lump" value=L; radio ?KIND:U "Unit" value=U }
  combo ?CLASS use=Class from="Alpha|Beta|Gamma"
  list ?ROWS alert=DeleteKey { column "A" width=40 }
  button ?OK "OK" default
  button ?CANCEL "Cancel" cancel
}
)";

// The record the form edits. editThing binds each field under the name its control gives in
// `use=`, so a renamed binding has to change in both places.
struct Thing {
  rt::FString<20> name;
  rt::Dec<11, 2> amount;
  std::uint8_t active = 0;
  rt::FString<1> kind;
  rt::FString<10> cls;
};

// A tiny form procedure: OK saves (answers 1), Cancel or closing answers 2.
int editThing(Thing& t, std::vector<int>* events = nullptr) {
  // The window is looked up by label, so the form's text must already be in the library;
  // WindowTest adds it before its first test.
  ui::Window w("TEST$FORM");
  w.bind("Name", t.name);
  w.bind("Amount", t.amount);
  w.bind("Active", t.active);
  w.bind("Kind", t.kind);
  w.bind("Class", t.cls);
  ui::StringListSource rows;
  rows.rows = {{"one"}, {"two"}, {"three"}};
  // The list reads through this pointer, so erasing from rows.rows below shows up in its
  // rowCount() without another setList.
  w.setList(w.feq("?ROWS"), &rows);
  // Starting at 2 means that only OK has to set an answer; Cancel, Esc and a script that fails all
  // fall through to 2.
  int response = 2;
  w.open();
  while (w.accept()) {
    // Recorded before any handling, so the list holds each event accept() delivers, in order.
    if (events) events->push_back(w.event());
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) {
      response = 1;
      // Closing doesn't leave the loop by itself: accept() runs again, and the event test sees a
      // CloseWindow after the button's Accepted.
      w.close();
    }
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?CANCEL")) w.close();
    if (w.event() == ui::Event::AlertKey && w.keyCode() == ui::Key::Delete) {
      // `selected` counts from 1, hence the -1 in the erase: row 2 is begin() + 1. Each "|" in the
      // text is a line break, so the scripts expect "Delete row 2?\n\nSure?".
      if (ui::MESSAGE("Delete row " + std::to_string(w.control("?ROWS")->selected) + "?||Sure?", "Delete",
                      ui::Icon::Question, ui::Button::Yes | ui::Button::No, ui::Button::No) == ui::Button::Yes)
        rows.rows.erase(rows.rows.begin() + w.control("?ROWS")->selected - 1);
    }
  }
  return response;
}

class WindowTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, ahead of its first test, so the form is added a single time
  // however many tests use it.
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/form", kForm)); }
};

TEST_F(WindowTest, TypedValuesReachTheBoundFieldsThroughTheirPictures) {
  Thing t;
  t.amount = rt::Decimal(5);
  ui::Script s;
  s.window("Edit Thing")
      .expect("?AMOUNT", "5.00")
      .type("?NAME", "widget")
      .type("?AMOUNT", "1,234.5")
      .expect("?AMOUNT", "1,234.50")
      .check("?ACTIVE", true)
      .radio("?KIND:U")
      .choose("?CLASS", 2)
      .press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(editThing(t), 1);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(t.name, "WIDGET");
  // Raw 123450 with 2 decimals is 1234.50: the typed "1,234.5" went through the picture, which
  // dropped the comma and filled in the last digit.
  EXPECT_EQ(t.amount.value(), rt::Decimal::fromRaw(123450, 2));
  EXPECT_EQ(t.active, 1);
  EXPECT_EQ(t.kind, "U");
  EXPECT_EQ(t.cls, "Beta");
}

// A label finds its control in any case, a control made while the window
// runs is found at once, and a removed one no more: its label then finds
// the next live control of that name, if any.
TEST_F(WindowTest, LabelsFindTheLiveControlsInAnyCase) {
  ui::Window w("TEST$FORM");
  const int name = w.feq("?NAME");
  // 0 stands for "no such control", as the lookups of "?NOSUCH" and "" below show.
  ASSERT_NE(name, 0);
  EXPECT_EQ(w.feq("?name"), name);
  EXPECT_EQ(w.feq("?Name:Prompt"), w.feq("?NAME:PROMPT"));
  EXPECT_EQ(w.feq("?NOSUCH"), 0);
  EXPECT_EQ(w.feq(""), 0);
  const int made = w.create(ui::Kind::Button, 0, "?LATER");
  EXPECT_EQ(w.feq("?later"), made);
  const int twin = w.create(ui::Kind::Button, 0, "?LATER");
  EXPECT_EQ(w.feq("?LATER"), made) << "the first of a name";
  w.remove(made);
  EXPECT_EQ(w.feq("?LATER"), twin);
  w.remove(twin);
  EXPECT_EQ(w.feq("?LATER"), 0);
  const int again = w.create(ui::Kind::Button, 0, "?AGAIN");
  EXPECT_EQ(again, made) << "the freed slot is used again";
  EXPECT_EQ(w.feq("?AGAIN"), again);
  // The slot that once answered to ?LATER is live again under another name, so this catches a
  // lookup that still remembers the old label.
  EXPECT_EQ(w.feq("?LATER"), 0);
}

TEST_F(WindowTest, EventsArriveInOrderStartingWithOpenWindow) {
  Thing t;
  std::vector<int> ev;
  ui::Script s;
  // The window is named by its label here and by its title in other tests; either matches.
  // Choosing row 2 and moving Down give one NewSelection each.
  s.window("TEST$FORM").choose("?ROWS", 2).key(ui::Key::Down, "?ROWS").key(ui::Key::Esc);
  ui::HeadlessDriver d(s);
  EXPECT_EQ(editThing(t, &ev), 2);
  EXPECT_TRUE(d.ok()) << d.report();
  // Esc presses the cancel button, which closes the window
  EXPECT_EQ(ev, (std::vector<int>{ui::Event::OpenWindow, ui::Event::NewSelection, ui::Event::NewSelection,
                                  ui::Event::Accepted, ui::Event::CloseWindow}));
}

TEST_F(WindowTest, AlertedKeyAndMessageBoxAnswer) {
  Thing t;
  ui::Script s;
  // An answer is given by caption or by position: with Yes and No offered, 2 is No. Yes takes the
  // three rows to two, and No leaves them at two.
  s.window("Edit Thing")
      .choose("?ROWS", 2)
      .key(ui::Key::Delete, "?ROWS")
      .answer("&Yes", "Delete row 2?\n\nSure?")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?ROWS")->source->rowCount(), 2); })
      .key(ui::Key::Delete, "?ROWS")
      .answer(2)  // No
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?ROWS")->source->rowCount(), 2); })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  editThing(t);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(d.messages().size(), 2u);
  EXPECT_EQ(d.messages()[0].title, "Delete");
  EXPECT_EQ(d.messages()[0].icon, "Question");
}

TEST_F(WindowTest, ScriptFailuresNameTheWindowOrMessage) {
  struct Case {
    const char* what;
    std::function<void(ui::Script&)> script;
    const char* failure;
  } cases[] = {
      {"unexpected window", [](ui::Script& s) { s.window("Other"); }, "unexpected window 'Edit Thing'"},
      {"missing control", [](ui::Script& s) { s.window("Edit Thing").press("?NOPE"); }, "has no control ?NOPE"},
      {"unexpected message",
       [](ui::Script& s) { s.window("Edit Thing").choose("?ROWS", 1).key(ui::Key::Delete, "?ROWS"); },
       "unexpected message 'Delete': Delete row 1?\n\nSure?"},
      {"script ends", [](ui::Script& s) { s.window("Edit Thing"); }, "ended while window 'Edit Thing' waits"},
      {"row out of range", [](ui::Script& s) { s.window("Edit Thing").choose("?ROWS", 9); }, "has 3 rows"},
      {"wrong text", [](ui::Script& s) { s.window("Edit Thing").expect("?NAME", "x"); }, "?NAME shows ''"},
  };
  for (const auto& c : cases) {
    Thing t;
    ui::Script s;
    c.script(s);
    // The script is filled before the driver is built on it. Only the first failure is compared,
    // and only in part, so wording around the expected piece may change.
    ui::HeadlessDriver d(s);
    editThing(t);  // unwinds instead of hanging
    ASSERT_FALSE(d.failures().empty()) << c.what;
    EXPECT_NE(d.failures()[0].find(c.failure), std::string::npos) << c.what << ": " << d.failures()[0];
  }
}

TEST_F(WindowTest, DisabledControlRefusesInput) {
  Thing t;
  ui::Script s;
  s.window("Edit Thing").call([](ui::Window& w) { w.disable(w.feq("?OK")); }).press("?OK");
  ui::HeadlessDriver d(s);
  editThing(t);
  ASSERT_EQ(d.failures().size(), 1u);
  EXPECT_NE(d.failures()[0].find("?OK of window 'Edit Thing' is disabled"), std::string::npos);
}

TEST(Dialogs, MessageButtonsPopupsAndFiles) {
  ui::Script s;
  // These are used up in the order of the calls below. A caption list answers with the position
  // chosen, while Button flags answer with the button's own code, whichever way the script picks
  // it.
  s.answer(2).answer("&No").answer(1).popup(4).file("/tmp/a.txt").cancelFile();
  ui::HeadlessDriver d(s);
  EXPECT_EQ(ui::MESSAGE("a|b", "T", ui::Icon::Exclamation, "&Retry|&Skip|&Stop"), 2);
  EXPECT_EQ(ui::MESSAGE("q", "T", ui::Icon::Question, ui::Button::Yes | ui::Button::No), ui::Button::No);
  EXPECT_EQ(ui::MESSAGE("done"), ui::Button::Ok);
  // Separators aren't counted but disabled items are: Copy 1, Cut 2, Paste 3, Mine 4.
  EXPECT_EQ(ui::POPUP("&Copy|Cu&t|~&Paste|-|Mine"), 4);
  std::string path = "/tmp";
  EXPECT_TRUE(ui::FILEDIALOG("Open", path, "Text|*.txt"));
  EXPECT_EQ(path, "/tmp/a.txt");
  EXPECT_FALSE(ui::FILEDIALOG("Open", path));
  // A cancelled dialog leaves the path as it was.
  EXPECT_EQ(path, "/tmp/a.txt");
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages()[0].text, "a\nb");
  ui::SETCLIPBOARD("abc");
  EXPECT_EQ(ui::CLIPBOARD(), "abc");
}

TEST(Dialogs, DisabledPopupItemCannotBeChosen) {
  ui::Script s;
  s.popup(3);
  ui::HeadlessDriver d(s);
  // "~" disables an item. Picking it counts as a script failure, and the popup returns 0 as if
  // nothing was chosen.
  EXPECT_EQ(ui::POPUP("&Copy|Cu&t|~&Paste"), 0);
  EXPECT_FALSE(d.ok());
}

TEST(Dialogs, PopupItemIconsAreNoItemsOfTheirOwn) {
  ui::Script s;
  s.popup(2);
  ui::HeadlessDriver d(s);
  // three items, each with an icon; the second is disabled after its icon
  EXPECT_EQ(ui::POPUP("[~preview.ico]&Preview|[~print.ico]~&Print|[~cross.ico]Cancel"), 0);
  EXPECT_EQ(d.failures().size(), 1u);
  EXPECT_NE(d.report().find("&Preview|&Print|Cancel"), std::string::npos) << d.report();
}

TEST(ProgressWindow, RunsSlicesOnTimerUntilDone) {
  ui::HeadlessDriver d;
  int read = 0;
  ui::ProgressWindow p("Reading", 100);
  bool done = p.run([&](ui::ProgressWindow& pw) {
    // Each slice reads up to 25, so the fourth reaches 100 and returns false, which ends the run
    // as done.
    for (int i = 0; i < 25 && read < 100; ++i, ++read) pw.step();
    return read < 100;
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(read, 100);
  EXPECT_EQ(p.window().control("?PROGRESS:PCTTEXT")->screen, "100% Completed");
  EXPECT_EQ(p.window().control("?PROGRESS:THERMOMETER")->progress, 100);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.windowsOpened(), std::vector<std::string>{"Reading"});
}

TEST(ProgressWindow, CancelStopsTheWork) {
  ui::Script s;
  // Two timer ticks run two slices before Cancel is pressed. The work itself never reports an end,
  // so only the cancel can stop it.
  s.timer(2).press("?PROGRESS:CANCEL").answer("&Yes", "Cancel");
  ui::HeadlessDriver d(s);
  int slices = 0;
  ui::ProgressWindow p("Reading", 1000);
  p.onCancel = [](ui::ProgressWindow&) {
    // Returning true confirms the cancel; "&Yes" is the first caption, so it answers 1.
    return ui::MESSAGE("Cancel the report?", "Cancel", ui::Icon::Question, "&Yes|&No") == 1;
  };
  bool done = p.run([&](ui::ProgressWindow& pw) {
    ++slices;
    pw.step(10);
    return true;
  });
  EXPECT_FALSE(done);
  EXPECT_TRUE(p.cancelled());
  EXPECT_EQ(slices, 2);
  EXPECT_TRUE(d.ok()) << d.report();
}

// A window waiting for the user ends the action before it (what a limit
// per action counts from); the slices of a progress window's work, on its
// timer, are one action.
TEST_F(WindowTest, WaitingForTheUserBeginsTheNextActionAndATimersSlicesDoNot) {
  Thing t;
  std::vector<std::uint64_t> seen;
  ui::Script s;
  s.window("Edit Thing")
      .call([&](ui::Window&) { seen.push_back(rt::userAction()); })
      .type("?NAME", "Smith")
      .call([&](ui::Window&) { seen.push_back(rt::userAction()); })
      .press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(editThing(t), 1);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_LT(seen[0], seen[1]);

  // Taken after the form has closed and before the progress window runs, so the check below also
  // proves that opening that window begins no new action.
  const std::uint64_t before = rt::userAction();
  std::set<std::uint64_t> during;
  ui::ProgressWindow p("Reading", 4);
  EXPECT_TRUE(p.run([&](ui::ProgressWindow& pw) {
    during.insert(rt::userAction());
    pw.step();
    return pw.done() < 4;
  }));
  EXPECT_EQ(during, (std::set<std::uint64_t>{before}));
}

TEST(WindowLayout, PromptsSitBesideTheirFieldsAndNothingOverlaps) {
  ui::HeadlessDriver d;
  // ?A comes before its prompt and ?B after, so prompts must be paired with fields by label and
  // not by order.
  bool parsed = ui::ResourceLibrary::instance().addText("test/layout", R"(
window TEST$LAYOUT "Layout" {
  group ?G "General" {
    entry ?A picture=@s10 use=A
    prompt ?A:PROMPT "A"
    prompt ?B:PROMPT "B"
    entry ?B picture=@n10.2 use=B
    button ?LOOKUP icon="Lookup.ico"
  }
  sheet ?SHEET { tab ?T1 "One" { entry ?C use=C } tab ?T2 "Two" { list ?L { column "x" width=80 } } }
  button ?OK "OK"; button ?CANCEL "Cancel"
}
)");
  ASSERT_TRUE(parsed);
  ui::Window w("TEST$LAYOUT");
  auto r = [&](const char* l) { return w.control(l)->at; };
  EXPECT_LE(std::abs(r("?A:PROMPT").y - r("?A").y), 2);
  // The +1 and -1 in these strict comparisons let neighbours touch: a prompt may end exactly where
  // its field begins.
  EXPECT_LT(r("?A:PROMPT").x + r("?A:PROMPT").w, r("?A").x + 1);
  EXPECT_LE(std::abs(r("?B:PROMPT").y - r("?B").y), 2);
  EXPECT_GT(r("?B").y, r("?A").y);
  EXPECT_EQ(r("?LOOKUP").y, r("?B").y);
  EXPECT_GT(r("?LOOKUP").x, r("?B").x + r("?B").w - 1);
  EXPECT_GT(r("?SHEET").y, r("?G").y + r("?G").h - 1);
  EXPECT_EQ(r("?OK").y, r("?CANCEL").y);
  EXPECT_GT(r("?OK").y, r("?SHEET").y + r("?SHEET").h - 1);
  EXPECT_GE(w.at.h, r("?OK").y + r("?OK").h);
  // both tabs' contents start below the tab strip
  EXPECT_GT(r("?C").y, r("?SHEET").y);
  // The two controls are on different tabs, so sharing a top edge is right: each tab's layout
  // starts from the same place.
  EXPECT_EQ(r("?C").y, r("?L").y);
}

}  // namespace

// Modules repeat labels: a label qualified by its file finds that file's
// window, and a bare label two files hold finds none.
TEST(ResourceLookup, RepeatedLabelsAreFoundThroughTheirFile) {
  auto& lib = ui::ResourceLibrary::instance();
  ASSERT_TRUE(lib.addText("test/moduleA", "window TWICE$WINDOW \"From A\" { button ?OK \"OK\" }"));
  // This has to come before moduleB is added, since the bare label is found only while a single
  // file holds it.
  ASSERT_NE(lib.find("TWICE$WINDOW"), nullptr);
  ASSERT_TRUE(lib.addText("test/moduleB", "window TWICE$WINDOW \"From B\" { button ?OK \"OK\" }"));
  EXPECT_EQ(lib.find("TWICE$WINDOW"), nullptr);
  ASSERT_NE(lib.find("test/moduleA::TWICE$WINDOW"), nullptr);
  EXPECT_EQ(lib.find("test/moduleA::TWICE$WINDOW")->text, "From A");
  EXPECT_EQ(lib.find("test/moduleB::twice$window")->text, "From B");
  EXPECT_EQ(lib.find("test/moduleC::TWICE$WINDOW"), nullptr);
}
