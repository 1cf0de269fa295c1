// Edit in place on a browse over a real table, driven headless.
#include <string>
#include <thread>
#include <vector>

#include "ThingsFixture.h"
#include "classlib/ErrorSink.h"
#include "db/ErrorClass.h"
#include "ui/Events.h"

using namespace classlib;
using things::ThingsWindow;

namespace {

constexpr const char* L = "?BROWSE:1";
constexpr int ShiftTab = ui::Key::Tab | ui::Key::Shift;

// An edit-in-place manager whose hooks the tests choose.
class TestEip : public BROWSEEIPMANAGER {
 public:
  // The hooks may be left unset: a column is then entered, and a column or row accepted as it
  // stands.
  std::function<int(int)> accepted;
  std::function<int()> validate;
  std::function<bool(int)> entry;
  // Holds the accepted columns and the save hooks in the order they ran. Validations are not
  // logged.
  std::vector<std::string> log;
  bool TakeColumnEntry(int c) override { return entry ? entry(c) : true; }
  int TakeAccepted(int c) override {
    // Logged before the hook decides, so a value that is refused leaves its entry too.
    log.push_back("accepted " + std::to_string(c));
    return accepted ? accepted(c) : Level::Benign;
  }
  int ValidateRow() override { return validate ? validate() : Level::Benign; }
  void BeforeSave() override { log.push_back("before save"); }
  void AfterSave() override { log.push_back("after save"); }
};

// The three codes sort as A100, B200, C300, so in code order they are rows 1, 2 and 3. The row
// numbers in the tests rest on this.
class Eip : public things::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    add({{"X", "A100", "Alpha", "1.00"}, {"X", "B200", "Beta", "2.00"}, {"X", "C300", "Gamma", "3.00"}});
  }
  void TearDown() override {
    // Some tests install an error sink; it is taken off here so that it does not stay on for the
    // tests that follow.
    db::ERRORCLASS::setSink(nullptr);
    Fixture::TearDown();
  }
  // Runs the browse in code order with `eip` on it.
  int run(const ui::Script& s, TestEip& eip, std::function<void(ThingsWindow&)> more = {}) {
    ui::HeadlessDriver d(s);
    // The set-up runs inside RunThings, before the script's steps reach the window. `more` comes
    // last so that a test can change what the order and the manager have set.
    int rv = things::RunThings([&](ThingsWindow& w) {
      w.brw.AddSortOrder(TT_KEYCODE);
      eip.Init(w.brw);
      if (more) more(w);
    });
    EXPECT_TRUE(d.ok()) << d.report();
    // Copied out because the driver ends with this call.
    messages_ = d.messages();
    return rv;
  }
  std::vector<ui::LoggedMessage> messages_;
};

// Columns are numbered from 1, so Tab goes from the code (1) to the amount (3), and Shift+Tab goes
// back. Leaving a column accepts it even when nothing was typed, which is why the log begins with
// "accepted 1" and has it again after the code is changed. The whole row is saved once, at Enter.
TEST_F(Eip, TabSkipsAColumnThatIsNotEditableAndEnterSavesTheRow) {
  TestEip eip;
  eip.SetEditable(2, false);
  ui::Script s;
  s.window("Things")
      .choose(L, 2)
      .press("?CHANGE")
      .editExpect(L, "B200")
      .editKey(L, ui::Key::Tab)
      .editExpect(L, "2.00")  // the name column is passed over
      .editType(L, "7.5")
      .editKey(L, ShiftTab)
      .editExpect(L, "B200")
      .editType(L, "B250")
      .editKey(L, ui::Key::Enter)
      .call([](ui::Window& w) {
        EXPECT_EQ(things::Fixture::editors(w), 0);
        EXPECT_EQ(things::Fixture::cell(w, 2, 1), "B250");
        EXPECT_EQ(things::Fixture::cell(w, 2, 3), "7.50");
        EXPECT_EQ(things::Fixture::list(w).selected, 2);
        EXPECT_EQ(w.focus(), w.feq(L));
      })
      .press("?CLOSE");
  run(s, eip);
  EXPECT_EQ(stored("B250"), "B250 Beta 7.50");
  EXPECT_EQ(stored("B200"), "(missing)");
  EXPECT_EQ(eip.log, (std::vector<std::string>{"accepted 1", "accepted 3", "accepted 1", "before save", "after save"}));
}

// The name has been accepted and shows in the list, while the 9 is still in its editor when Esc
// comes. Both are dropped: the list cells, the record buffer and the table all agree on the stored
// row afterwards.
TEST_F(Eip, EscPutsTheRowBackAsStored) {
  TestEip eip;
  ui::Script s;
  s.window("Things")
      .press("?CHANGE")  // the first row is highlighted
      .editKey(L, ui::Key::Tab)
      .editType(L, "Zeta")
      .editKey(L, ui::Key::Tab)
      .editType(L, "9")
      .call([](ui::Window& w) { EXPECT_EQ(things::Fixture::cell(w, 1, 2), "Zeta"); })
      .editKey(L, ui::Key::Esc)
      .call([](ui::Window& w) {
        EXPECT_EQ(things::Fixture::editors(w), 0);
        EXPECT_EQ(things::Fixture::cell(w, 1, 2), "Alpha");
        EXPECT_EQ(things::Fixture::cell(w, 1, 3), "1.00");
        EXPECT_EQ(TT.Name, "Alpha");  // the buffer holds the stored row again
      })
      .press("?CLOSE");
  run(s, eip);
  EXPECT_EQ(stored("A100"), "A100 Alpha 1.00");
}

// The refused save leaves the editor open on the same row with the typed code in it, so the user
// can correct it and press Enter again. B200 is checked at the end to show that the row whose code
// was clashed with is unchanged.
TEST_F(Eip, AFailedSaveShowsTheErrorAndKeepsTheEdit) {
  InstallErrorSink();
  TestEip eip;
  ui::Script s;
  s.window("Things")
      .press("?CHANGE")
      .editType(L, "B200")  // the code of another row: a duplicate key
      .editKey(L, ui::Key::Enter)
      .answer(1, "Creates Duplicate Key")
      .editExpect(L, "B200")
      .call([](ui::Window& w) {
        EXPECT_EQ(things::Fixture::editors(w), 1);
        EXPECT_EQ(things::Fixture::list(w).selected, 1);
      })
      .editType(L, "A150")
      .editKey(L, ui::Key::Enter)
      .call([](ui::Window& w) {
        EXPECT_EQ(things::Fixture::editors(w), 0);
        EXPECT_EQ(things::Fixture::cell(w, 1, 1), "A150");
      })
      .press("?CLOSE");
  run(s, eip);
  EXPECT_EQ(stored("A150"), "A150 Alpha 1.00");
  EXPECT_EQ(stored("A100"), "(missing)");
  EXPECT_EQ(stored("B200"), "B200 Beta 2.00");
}

// Tries each way in: the Enter key, a double click and a direct Ask, which has to answer
// RequestCancelled.
TEST_F(Eip, ViewOnlyBrowseStartsNoEdit) {
  TestEip eip;
  BROWSECLASS* brw = nullptr;
  ui::Script s;
  s.window("Things")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?CHANGE")->hidden); })
      .key(ui::Key::Enter, L)
      .doubleClick(L, 2)
      .call([&](ui::Window& w) {
        EXPECT_EQ(brw->Ask(ChangeRecord), RequestCancelled);
        EXPECT_EQ(things::Fixture::editors(w), 0);
        EXPECT_FALSE(eip.Editing());
      })
      .press("?CLOSE");
  run(s, eip, [&](ThingsWindow& w) {
    w.brw.ViewOnly = true;
    // The pointer is set during the set-up and used only by a step that runs while the window is
    // still open.
    brw = &w.brw;
  });
}

// How the row ends decides what is saved and where editing goes on. The code
// column is not editable here: the row's cells are the name and the amount.
TEST_F(Eip, RowEndingKeysSaveAndMoveAsTheirActionsSay) {
  // One way of ending the row: the keys pressed, the settings changed beforehand, where editing
  // stands afterwards and what the table then holds. With `answer` left null the script expects no
  // question.
  struct Case {
    const char* name;
    std::vector<int> keys;  // after typing "Alfa" into the first row's name
    std::function<void(TestEip&)> actions;
    int rowAfter;  // row edited next (0: editing ended)
    const char* editorShows;
    const char* alphaStored;
    const char* answer = nullptr;  // to "Do you want to save the changes to this record?"
  };
  // Saving and moving are separate outcomes. Always with Remain saves and goes on in the next row,
  // so "Beta" is in the editor. Enter acting as Tab only moves to the amount, so "1.00" is shown
  // and the table still has "Alpha". An arrow set to Never drops the edit and ends editing.
  const std::vector<Case> cases = {
      {"Down keeps the column", {ui::Key::Down}, {}, 2, "Beta", "A100 Alfa 1.00"},
      {"Up on the first row ends", {ui::Key::Up}, {}, 0, "", "A100 Alfa 1.00"},
      {"Tab past the last column goes to the next row", {ui::Key::Tab, ui::Key::Tab}, {}, 2, "Beta", "A100 Alfa 1.00"},
      {"Enter ends editing", {ui::Key::Enter}, {}, 0, "", "A100 Alfa 1.00"},
      {"Enter that remains", {ui::Key::Enter}, [](TestEip& e) { e.EnterAction = EIPAction::Always | EIPAction::Remain; },
       2, "Beta", "A100 Alfa 1.00"},
      {"Enter acting as Tab stays on the row", {ui::Key::Enter}, [](TestEip& e) { e.EnterTab = true; }, 1, "1.00",
       "A100 Alpha 1.00"},
      {"Down that never saves", {ui::Key::Down}, [](TestEip& e) { e.ArrowAction = EIPAction::Never; }, 0, "",
       "A100 Alpha 1.00"},
      {"Prompted Enter answered Yes", {ui::Key::Enter}, [](TestEip& e) { e.EnterAction = EIPAction::Prompted; }, 0, "",
       "A100 Alfa 1.00", "&Yes"},
      {"Prompted Enter answered No", {ui::Key::Enter}, [](TestEip& e) { e.EnterAction = EIPAction::Prompted; }, 0, "",
       "A100 Alpha 1.00", "&No"},
      {"Prompted Enter answered Cancel goes on editing", {ui::Key::Enter},
       [](TestEip& e) { e.EnterAction = EIPAction::Prompted; }, 1, "Alfa", "A100 Alpha 1.00", "Cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases may have stored "Alfa", so the name is put back first. The record is read by
    // its key before PUT, which rewrites the record last read.
    db::CLEAR(TSTTHING);
    TT.Code = "A100";
    db::GET(TSTTHING, TT_KEYCODE);
    TT.Name = "Alpha";
    db::PUT(TSTTHING);
    TestEip eip;
    // With the code column off, ?CHANGE opens the editor on the name, where "Alfa" is typed.
    eip.SetEditable(1, false);
    if (c.actions) c.actions(eip);
    ui::Script s;
    s.window("Things").press("?CHANGE").editType(L, "Alfa");
    for (int k : c.keys) s.editKey(L, k);
    if (c.answer) s.answer(c.answer, "Do you want to save the changes to this record?");
    int rowAfter = c.rowAfter;
    s.call([rowAfter](ui::Window& w) {
      EXPECT_EQ(things::Fixture::editors(w), rowAfter ? 1 : 0);
      if (rowAfter) {
        EXPECT_EQ(things::Fixture::list(w).selected, rowAfter);
      }
    });
    // An editor that is still open is ended with Esc first. Pressing ?CLOSE while editing would
    // save the row, and the stored value checked below would no longer be the one the case's keys
    // left.
    if (rowAfter) s.editExpect(L, c.editorShows).editKey(L, ui::Key::Esc);
    s.press("?CLOSE");
    run(s, eip);
    EXPECT_EQ(stored("A100"), c.alphaStored);
  }
}

// The save finds that the stored row is no longer the one the edit began with. It writes nothing,
// shows the other station's row in the list and the editor, and goes on editing from there, so
// "Mine" is gone and has to be typed again. The second save then starts from the current row and
// succeeds.
TEST_F(Eip, ARowChangedByAnotherStationIsShownAndTheEditGoesOn) {
  TestEip eip;
  ui::Script s;
  s.window("Things")
      .press("?CHANGE")
      .editKey(L, ui::Key::Tab)
      .editType(L, "Mine")
      .call([](ui::Window&) {
        // A second thread plays the other station, opening and closing the table for itself. It is
        // joined within the step, so its change is stored before Enter is pressed here.
        std::thread other([] {
          db::SHARE(TSTTHING);
          TT.Code = "A100";
          db::GET(TSTTHING, TT_KEYCODE);
          TT.Name = "Theirs";
          db::PUT(TSTTHING);
          EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
          db::CLOSE(TSTTHING);
        });
        other.join();
      })
      .editKey(L, ui::Key::Enter)
      .answer(1, "This record was changed by another station.")
      .editExpect(L, "Theirs")
      .call([](ui::Window& w) { EXPECT_EQ(things::Fixture::cell(w, 1, 2), "Theirs"); })
      .editType(L, "Mine again")
      .editKey(L, ui::Key::Enter)
      .press("?CLOSE");
  run(s, eip);
  EXPECT_EQ(stored("A100"), "A100 Mine again 1.00");
}

// The save of row 1 must not disturb the move: afterwards row 3 is selected and the record buffer
// holds C300, not the row just saved.
TEST_F(Eip, ChoosingAnotherRowSavesTheEditedOne) {
  TestEip eip;
  ui::Script s;
  s.window("Things")
      .press("?CHANGE")
      .editKey(L, ui::Key::Tab)
      .editType(L, "Alfa")
      .choose(L, 3)
      .call([](ui::Window& w) {
        EXPECT_EQ(things::Fixture::editors(w), 0);
        EXPECT_EQ(things::Fixture::list(w).selected, 3);
        EXPECT_EQ(TT.Code, "C300");
      })
      .press("?CLOSE");
  run(s, eip);
  EXPECT_EQ(stored("A100"), "A100 Alfa 1.00");
}

// Pressing a button while editing saves the row before the button takes effect. The duplicate code
// stops the first ?CLOSE; once the code is A111 the same button both saves and closes, so no
// further step is needed.
TEST_F(Eip, PressingAnotherControlSavesFirstAndAFailureKeepsTheWindowOpen) {
  InstallErrorSink();
  TestEip eip;
  ui::Script s;
  s.window("Things")
      .press("?CHANGE")
      .editType(L, "C300")
      .press("?CLOSE")  // the save fails: the window stays, the edit too
      .answer(1, "Creates Duplicate Key")
      .editExpect(L, "C300")
      .editType(L, "A111")
      .press("?CLOSE");
  run(s, eip);
  EXPECT_EQ(stored("A111"), "A111 Alpha 1.00");
}

// The new row opens below the highlighted one: with row 1 chosen the list grows to four rows and
// row 2 is edited. B150 also belongs second in code order, so the row is still selected there
// after the save. The amount was never entered and is stored as 0.00. The second insert is dropped
// by Esc, which brings the list back to four rows and leaves nothing in the table.
TEST_F(Eip, InsertAddsARowInPlaceAndEscRemovesIt) {
  TestEip eip;
  ui::Script s;
  s.window("Things")
      .choose(L, 1)
      .press("?INSERT")
      .call([](ui::Window& w) {
        EXPECT_EQ(things::Fixture::list(w).source->rowCount(), 4);
        EXPECT_EQ(things::Fixture::list(w).selected, 2);
      })
      .editExpect(L, "")
      .editType(L, "B150")
      .editKey(L, ui::Key::Tab)
      .editType(L, "Delta")
      .editKey(L, ui::Key::Enter)
      .call([](ui::Window& w) {
        EXPECT_EQ(things::Fixture::cell(w, 2, 1), "B150");
        EXPECT_EQ(things::Fixture::list(w).selected, 2);
      })
      .key(ui::Key::Insert, L)
      .editType(L, "Z999")
      .editKey(L, ui::Key::Esc)
      .call([](ui::Window& w) {
        EXPECT_EQ(things::Fixture::list(w).source->rowCount(), 4);
        EXPECT_EQ(things::Fixture::editors(w), 0);
      })
      .press("?CLOSE");
  run(s, eip);
  EXPECT_EQ(stored("B150"), "B150 Delta 0.00");
  EXPECT_EQ(stored("Z999"), "(missing)");
  EXPECT_EQ(db::RECORDS(TSTTHING), 4);
}

// Only the code is typed, yet the stored row has group X, taken from the range of the order;
// otherwise the new row would fall outside the list it was added to. The test calls RunThings
// itself because run() would put the plain code order first.
TEST_F(Eip, InsertPrimesTheRangeOfTheOrder) {
  TestEip eip;
  ui::Script s;
  s.window("Things").press("?INSERT").editType(L, "D400").editKey(L, ui::Key::Enter).press("?CLOSE");
  ui::HeadlessDriver d(s);
  things::RunThings([&](ThingsWindow& w) {
    w.brw.AddSortOrder(TT_KEYGRPCODE);
    w.brw.AddRange("TT:Grp", rt::Value("X"));
    eip.Init(w.brw);
  });
  EXPECT_TRUE(d.ok()) << d.report();
  // The record is read directly, since the text from stored() does not include the group.
  db::CLEAR(TSTTHING);
  TT.Code = "D400";
  db::GET(TSTTHING, TT_KEYCODE);
  EXPECT_EQ(TT.Grp, "X");
}

TEST_F(Eip, DeleteAsksUnlessItsActionSaysAlways) {
  for (int action : {EIPAction::Prompted, EIPAction::Always}) {
    SCOPED_TRACE(action);
    TestEip eip;
    eip.DeleteAction = action;
    ui::Script s;
    s.window("Things").choose(L, 1).press("?DELETE");
    // Only the prompted case has a question to answer; with Always the next step follows the
    // button at once.
    if (action == EIPAction::Prompted) s.answer("&OK", "Press OK to confirm deletion");
    s.call([](ui::Window& w) { EXPECT_EQ(things::Fixture::cell(w, 1, 1), "B200"); }).press("?CLOSE");
    run(s, eip);
    EXPECT_EQ(stored("A100"), "(missing)");
    // The next action deletes the same row, so it is put back.
    add({{"X", "A100", "Alpha", "1.00"}});
  }
}

// Tab leaves the code and lands on the amount, because the entry hook turns column 2 down. The
// amount 0 is refused and its editor stays open. With 5 the accepted hook sets the name to "Worth
// 5.00", but only at Enter: while the 5 is merely typed the list still shows "Alpha". The row
// check then refuses once, leaving the recomputed name on show and the editor open, and the next
// Enter saves. The stored text is that name followed by the amount 5.00.
TEST_F(Eip, HooksRecomputeRefuseAndPassColumnsOver) {
  TestEip eip;
  // the amount sets the name, as a recomputation would; the amount 0 is refused
  eip.accepted = [](int column) {
    if (column != 3) return int(Level::Benign);
    if (TT.Amount.value().isZero()) return int(Level::Notify);
    TT.Name = "Worth " + TT.Amount.value().toString();
    return int(Level::Benign);
  };
  eip.entry = [](int column) { return column != 2; };  // the name is passed over as if Tab were pressed
  int validations = 0;
  // Refuses the first time it is asked and agrees from then on, so one Enter fails and the next
  // one saves.
  eip.validate = [&] { return ++validations == 1 ? int(Level::Notify) : int(Level::Benign); };
  ui::Script s;
  s.window("Things")
      .press("?CHANGE")
      .editKey(L, ui::Key::Tab)
      .editExpect(L, "1.00")
      .editType(L, "0")
      .editKey(L, ui::Key::Enter)  // refused: the editor stays on the amount
      .editExpect(L, "0.00")
      .editType(L, "5")
      .call([](ui::Window& w) { EXPECT_EQ(things::Fixture::cell(w, 1, 2), "Alpha"); })
      .editKey(L, ui::Key::Enter)  // the first validation refuses the row
      .call([](ui::Window& w) {
        EXPECT_EQ(things::Fixture::editors(w), 1);
        EXPECT_EQ(things::Fixture::cell(w, 1, 2), "Worth 5.00");  // shown at once
      })
      .editKey(L, ui::Key::Enter)
      .press("?CLOSE");
  run(s, eip);
  EXPECT_EQ(stored("A100"), "A100 Worth 5.00 5.00");
}

}  // namespace
