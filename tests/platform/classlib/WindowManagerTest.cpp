/*
 * Checks how WINDOWMANAGER carries out insert, change, delete and view requests, using an update
 * form over a table kept in memory. The form's entries are bound to the THG buffer, and the table
 * copies records between that buffer and its rows. A request is placed in the shared global before
 * the form runs, and the outcome comes back from Run. Tests that change or view a record first
 * store a row, make it current and load it into THG, as a calling browse would.
 */
#include <gtest/gtest.h>

#include <map>

#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "rt/Errors.h"
#include "rt/FString.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"

using namespace classlib;

namespace {

const char* kRes = R"(
window TESTWM$FORM "Update Thing" {
  entry ?THG:ID picture=@s10 use=THG:Id
  prompt ?THG:NAME:PROMPT "Name"
  entry ?THG:NAME picture=@s30 use=THG:Name
  button ?OK "OK" default
  button ?CANCEL "Cancel" cancel
}
)";

struct ThingRec {
  rt::FString<10> id;
  rt::FString<30> name;
};
// Outlives each test, so a change test must load it afresh or it would start from the previous
// test's values.
thread_local ThingRec THG;

// An in-memory table with a row id per record.
class MemTable : public RecordFile {
 public:
  std::map<int, ThingRec> rows;
  // The row that update, remove and reload act on; tests set it by hand when they place a row
  // themselves.
  int current = 0;
  int next = 1;
  // True while the current row is a placeholder stored by prime() and not yet saved.
  bool primed = false;
  // Works once: update() clears it as it fails, so the next attempt succeeds.
  bool failNextUpdateAsChanged = false;
  ThingRec otherStation;

  // Clears the buffer. When priming at once it also stores the blank record under a new id, so on
  // an empty table row 1 exists before the user has typed anything.
  int prime(bool atOnce) override {
    THG = ThingRec{};
    if (atOnce) {
      current = next++;
      rows[current] = THG;
      primed = true;
    }
    return Level::Benign;
  }
  // Removes only a placeholder. After insert() the flag is down, so a saved row cannot be erased
  // here.
  int cancelPrime() override {
    if (primed) rows.erase(current);
    primed = false;
    return Level::Benign;
  }
  bool primedAtOnce() const override { return primed; }
  // A primed row keeps its id: if prime() took 1, the record is written over row 1 and the count
  // stays at one. Without priming a new id is taken.
  int insert() override {
    if (!primed) current = next++;
    rows[current] = THG;
    primed = false;
    return Level::Benign;
  }
  int update() override {
    if (failNextUpdateAsChanged) {
      failNextUpdateAsChanged = false;
      // Stands in for another station's save. THG is left alone, so what the user typed is still
      // there until reload() replaces it.
      rows[current] = otherStation;
      rt::setError(rt::kRecordChanged);
      return Level::Notify;
    }
    rows[current] = THG;
    return Level::Benign;
  }
  int remove() override {
    rows.erase(current);
    return Level::Benign;
  }
  int reload() override {
    // The map's operator[] adds a blank row if the current id is absent, so current must name an
    // existing row.
    THG = rows[current];
    return Level::Benign;
  }
  std::string name() const override { return "Thing"; }
};

class UpdateThing : public WINDOWMANAGER {
 public:
  explicit UpdateThing(MemTable& t) : WINDOWMANAGER("TESTWM$FORM", "UpdateThing") {
    AddUpdateFile(&t);
    PrimeAtOnce = true;
  }
  int Init() override {
    int rv = WINDOWMANAGER::Init();
    // A delete ends here: its question is asked without a window, so Open must not be reached.
    if (rv != Level::Benign) return rv;
    window->bind("THG:Id", THG.id);
    window->bind("THG:Name", THG.name);
    Open();
    return rv;
  }
  // Must run after prime() has cleared THG, or the default name would be wiped out.
  void PrimeFields() override { THG.name = "New thing"; }
  int TakeAccepted() override {
    // an id may not be blank: the accept-all pass stops on it
    if (window->field() == feq("?THG:ID") && THG.id.blank()) {
      ui::MESSAGE("An id is required.", "Invalid Id", ui::Icon::Exclamation);
      window->select(feq("?THG:ID"));
      // Notify is returned without calling the base class, so the blank id is not accepted and the
      // save does not go ahead.
      return Level::Notify;
    }
    return WINDOWMANAGER::TakeAccepted();
  }
};

int runUpdate(MemTable& t, int request) {
  // Set before the form runs, because the manager takes its request from this global; the insert
  // test finds it back at 0 afterwards.
  RequestGlobal() = static_cast<std::uint8_t>(request);
  UpdateThing w(t);
  return w.Run();
}

class WindowManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/wm", kRes)); }
  // GoogleTest builds a new fixture object for each test, so every test starts with no rows and
  // ids from 1.
  MemTable table;
};

// Priming stores row 1, which the script sees while the form is open. OK then saves into that same
// row, so there is still one row at the end.
TEST_F(WindowManagerTest, InsertPrimesTheRowAtOnceAndSavesOverIt) {
  ui::Script s;
  s.window("Update Thing")
      .call([&](ui::Window&) { EXPECT_EQ(table.rows.size(), 1u); })  // the row exists while the form is open
      .expect("?THG:NAME", "New thing")
      .type("?THG:ID", "T1")
      .press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(runUpdate(table, InsertRecord), RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows.begin()->second.id, "T1");
  EXPECT_EQ(ResponseGlobal(), RequestCompleted);
  EXPECT_EQ(RequestGlobal(), 0);
}

TEST_F(WindowManagerTest, CancelOfANewRowRemovesThePrimedRowAfterConfirming) {
  ui::Script s;
  // Answering No keeps the form open with its row, which is why Cancel can be pressed again; only
  // Yes drops the row.
  s.window("Update Thing").type("?THG:ID", "T9").press("?CANCEL").answer("&No", "Are you sure you want to cancel?")
      .press("?CANCEL").answer("&Yes");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(runUpdate(table, InsertRecord), RequestCancelled);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(table.rows.empty());
}

TEST_F(WindowManagerTest, AcceptAllPassStopsOnARefusedField) {
  ui::Script s;
  s.window("Update Thing").press("?OK").answer(1, "An id is required.").type("?THG:ID", "T2").press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(runUpdate(table, InsertRecord), RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages().size(), 1u);  // one refusal, no second message from the same pass
  EXPECT_EQ(table.rows.begin()->second.id, "T2");
}

TEST_F(WindowManagerTest, ChangeSavesAndUnchangedCancelAsksNothing) {
  table.rows[1] = {"A", "Alpha"};
  table.current = 1;
  THG = table.rows[1];
  {
    ui::Script s;
    s.window("Update Thing").press("?CANCEL");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(runUpdate(table, ChangeRecord), RequestCancelled);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  ui::Script s;
  s.window("Update Thing").expect("?THG:NAME", "Alpha").type("?THG:NAME", "Alpha 2").press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(runUpdate(table, ChangeRecord), RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(table.rows[1].name, "Alpha 2");
}

TEST_F(WindowManagerTest, ARefusedEntryIsToldKeepsItsValueAndTakesTheFocusBack) {
  table.rows[1] = {"A", "Alpha"};
  table.current = 1;
  THG = table.rows[1];
  const std::string tooLong(31, 'x');  // the picture and the field hold 30
  ui::Script s;
  s.window("Update Thing")
      .type("?THG:NAME", tooLong)
      .answer(1, "\"" + tooLong + "\" is too long; the field keeps its value.")
      .expect("?THG:NAME", "Alpha")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?THG:NAME")); })
      .type("?THG:ID", "B")
      .press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(runUpdate(table, ChangeRecord), RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(table.rows[1].name, "Alpha");
  EXPECT_EQ(table.rows[1].id, "B");
  ASSERT_EQ(d.messages().size(), 1u);
  EXPECT_EQ(d.messages()[0].title, "Entry Rejected");
  EXPECT_EQ(d.beeps(), 1);
}

// The first OK fails and the row becomes "Theirs", which the form then shows. The recall key
// brings "Mine" back into the entry, and the second OK saves it because the failure happens only
// once.
TEST_F(WindowManagerTest, ChangedByAnotherStationShowsTheirsAndRecallsMine) {
  table.rows[1] = {"A", "Alpha"};
  table.current = 1;
  THG = table.rows[1];
  table.failNextUpdateAsChanged = true;
  table.otherStation = {"A", "Theirs"};
  ui::Script s;
  s.window("Update Thing")
      .type("?THG:NAME", "Mine")
      .press("?OK")
      .answer(1, "This record was changed by another station.")
      .expect("?THG:NAME", "Theirs")
      .key(0x200 | 222, "?THG:NAME")  // Ctrl+' recalls what I typed
      .expect("?THG:NAME", "Mine")
      .press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(runUpdate(table, ChangeRecord), RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(table.rows[1].name, "Mine");
  EXPECT_EQ(d.messages()[0].title, "Record Was Not Updated");
}

TEST_F(WindowManagerTest, DeleteAsksAndOpensNoWindow) {
  struct Case {
    int button;
    std::size_t rowsLeft;
    int response;
  } cases[] = {{1, 0, RequestCompleted}, {2, 1, RequestCancelled}};
  for (const auto& c : cases) {
    // The row is put back on each pass, since the first case deletes it.
    table.rows = {{1, {"A", "Alpha"}}};
    table.current = 1;
    ui::Script s;
    s.answer(c.button, "Press OK to confirm deletion of this record.");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(runUpdate(table, DeleteRecord), c.response);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(table.rows.size(), c.rowsLeft);
    EXPECT_TRUE(d.windowsOpened().empty());
  }
}

// The entry refuses the typing and OK still closes the form, with the stored name unchanged.
TEST_F(WindowManagerTest, ViewOnlyMakesFieldsReadOnlyAndSavesNothing) {
  table.rows[1] = {"A", "Alpha"};
  table.current = 1;
  THG = table.rows[1];
  ui::Script s;
  s.window("Update Thing")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?THG:NAME")->readOnly); })
      .type("?THG:NAME", "Changed")
      .refused()
      .press("?OK");
  ui::HeadlessDriver d(s);
  runUpdate(table, ViewRecord);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(table.rows[1].name, "Alpha");
}

}  // namespace
