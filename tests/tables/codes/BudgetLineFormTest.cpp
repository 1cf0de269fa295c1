// The budget line form driven headless: lines added in series, the checks
// of OK, cost-code rules, keys locked by postings and notes of a line given
// up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CodesFixture.h"
#include "support/FailingReads.h"
#include "support/OpensNothing.h"
#include "siblings/MiscProcedures.h"
#include "tables/codes/BudgetLine.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void UPDATEJCCOST();

namespace {

class LineForm : public codestest::CodesCompany {
 protected:
  void SetUp() override {
    CodesCompany::SetUp();
    for (db::File* f : std::initializer_list<db::File*>{&JCCOST, &GLTRANS, &NOTES, &GLMASTER}) db::OPEN(*f);
    COSTCODELEN = 4;
    UDCOSTTYPEL = "Labor";
    UDCOSTTYPEM = "Material";
    UDCOSTTYPES = "Subcontract";
    UDCOSTTYPE = "Burden";
    JCH.JobID = "J-1";
    db::CLEAR(GLMASTER);
    GLM.Account = "5900";
    GLM.Description = "Burden applied";
    db::ADD(GLMASTER);
  }
  void TearDown() override {
    for (db::File* f : std::initializer_list<db::File*>{&JCCOST, &GLTRANS, &NOTES, &GLMASTER}) db::CLOSE(*f);
    CodesCompany::TearDown();
  }
  static void startInsert() {
    db::CLEAR(JCCOST);
    JCC.JobID = "J-1";
    classlib::RequestGlobal() = classlib::InsertRecord;
  }
  static int lines() { return static_cast<int>(db::RECORDS(JCCOST)); }
  // A new line of job J-1 entered through the form under `s`, as the menu
  // starts it.
  static void enterLine(const ui::Script& s) {
    ui::HeadlessDriver d(s);
    startInsert();
    tlytest::fromMenu(UPDATEJCCOST);
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

TEST_F(LineForm, LinesAreAddedInSeriesForTheCallersJob) {
  ui::Script s;
  s.window("Adding a Cost Code Budget")
      .type("?JCC:COSTCODE", "0100")
      .expect("?JCC:DESCRIPTION", "Site work")
      .key(ui::Key::Pad9, "?COSTTYPE")  // keypad 9 is B
      .expect("?COSTTYPE", "Burden (B)")
      .expect("?JCC:CONTROLACCOUNT", "5900")
      .expect("?LOC:ACCOUNTDESCRIPTION", "Burden applied")
      .press("?OK")
      // primed again for the next line of the same job
      .expect("?JCC:COSTCODE", "")
      .expect("?COSTTYPE", "Select ...")
      .call([](ui::Window&) { EXPECT_EQ(JCC.JobID, "J-1"); })
      .type("?JCC:COSTCODE", "0100")
      .key(ui::Key::Pad1, "?COSTTYPE")
      .expect("?COSTTYPE", "Labor (L)")
      .press("?OK")
      .press("?CANCEL");
  enterLine(s);
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(lines(), 2);
  EXPECT_EQ(logRows().size(), 2u);
  db::CLEAR(JCCOST);
  JCC.RecordID = "J-1       0100      B   ";
  db::GET(JCCOST, JCC_KEYRECORDID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCC.EntryMask, "0100B");
  EXPECT_EQ(JCC.QuantitySource, "I");
}

TEST_F(LineForm, OkRefusesBadKeysWithTheirMessages) {
  struct Case {
    int length;
    const char* code;
    const char* answer;   // button of the message, empty: none shown
    const char* message;  // part of its text
    bool saved;
  } cases[] = {
      {4, "0000", "&OK", "Cost code 0000 is invalid", false},
      {10, "0000000000", "&OK", "Cost code 0000000000 is invalid", false},
      {5, "0100", "&OK", "The cost code number must have 5 digits.", false},
      {4, "0999", "&No", "does not exist in the cost code", false},
      {4, "0999", "&Yes", "does not exist in the cost code", true},
  };
  for (const auto& c : cases) {
    COSTCODELEN = static_cast<std::uint8_t>(c.length);
    const int before = lines();
    ui::Script s;
    s.window("Adding a Cost Code Budget").type("?JCC:COSTCODE", c.code);
    if (std::string(c.code) != "0100")  // not in the dictionary: its lookup opens, closing keeps the code
      s.window("Cost Codes").press("?CLOSE");
    s.key(ui::Key::Pad2, "?COSTTYPE")
        .type("?JCC:CONTROLACCOUNT", "5900")
        .press("?OK")
        .answer(c.answer, c.message);
    s.press("?CANCEL");
    ui::HeadlessDriver d(s);
    startInsert();
    tlytest::fromMenu(UPDATEJCCOST);
    EXPECT_TRUE(d.ok()) << c.code << " " << c.length << "\n" << d.report();
    EXPECT_EQ(lines(), before + (c.saved ? 1 : 0)) << c.code;
  }
}

// The company's settings give a new line its accounts and burdens and, under
// the completion method, its cost to complete: a settings row that cannot be
// read is no blank one. As the form opens, it does not open; at OK, nothing
// is saved. Either way the user is told once.
TEST_F(LineForm, SettingsThatCannotBeReadAreToldAndSaveNoLine) {
  startInsert();
  EXPECT_EQ(tlytest::toldOpeningNothing("SYSTEMS", {}, [] { tlytest::fromMenu(UPDATEJCCOST); }),
            std::vector<std::string>{tlytest::toldReading("Systems")});
  std::unique_ptr<tlytest::FailingReads> damaged;
  ui::Script s;
  s.window("Adding a Cost Code Budget")
      .type("?JCC:COSTCODE", "0100")
      .key(ui::Key::Pad9, "?COSTTYPE")
      .expect("?JCC:CONTROLACCOUNT", "5900")
      .call([&](ui::Window&) {
        db::ERRORCLASS::recorded(true);
        damaged = std::make_unique<tlytest::FailingReads>("SYSTEMS", db::ReadFault{.stays = true});
      })
      .press("?OK")
      .call([&](ui::Window&) {
        damaged.reset();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("Systems")});
        EXPECT_EQ(lines(), 0);
      })
      .press("?CANCEL");
  enterLine(s);
  EXPECT_EQ(lines(), 0);
}

TEST_F(LineForm, BlankAccountStopsSilentlyAndHeadingsAndInactiveCodesAreAsked) {
  ui::Script s;
  s.window("Adding a Cost Code Budget")
      .type("?JCC:COSTCODE", "0300")
      .answer(ui::Button::Ok, "Heading type codes cannot be selected for budget entry.")
      .expect("?JCC:COSTCODE", "")
      .type("?JCC:COSTCODE", "0200")
      .answer("&No", "This cost code has been marked Inactive.")
      .expect("?JCC:COSTCODE", "")
      .type("?JCC:COSTCODE", "0200")
      .answer("&Yes", "This cost code has been marked Inactive.")
      .expect("?JCC:COSTCODE", "0200")
      .key(ui::Key::Pad2, "?COSTTYPE")
      .type("?JCC:CONTROLACCOUNT", "")
      .press("?OK")  // no message: the account is blank
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?JCC:CONTROLACCOUNT")); })
      .press("?CANCEL");
  enterLine(s);
  EXPECT_EQ(lines(), 0);
}

TEST_F(LineForm, ALineWithPostingsKeepsItsKey) {
  Access_JCCOST.PrimeRecord();
  JCC.JobID = "J-1";
  JCC.CostCode = "0100";
  JCC.CostType = "M";
  JCC.ControlAccount = "5200";
  tlyjc::RebuildLineIds();
  db::ADD(JCCOST);
  for (bool posted : {false, true}) {
    if (posted) {
      db::CLEAR(GLTRANS);
      GLT.SubsidiaryCode = JCC.RecordID;
      db::ADD(GLTRANS);
    }
    ui::Script s;
    s.window("Changing a Cost Code Budget")
        .call([posted](ui::Window& w) {
          for (const char* c : {"?JCC:COSTCODE", "?CALLLOOKUP", "?COSTTYPE", "?JCC:GROUPCODE"})
            EXPECT_EQ(w.control(c)->disabled, posted) << c;
        })
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    db::CLEAR(JCCOST);
    JCC.RecordID = "J-1       0100      M   ";
    db::GET(JCCOST, JCC_KEYRECORDID);
    classlib::RequestGlobal() = classlib::ChangeRecord;
    tlytest::fromCaller(UPDATEJCCOST, {&JCCOST});
    EXPECT_TRUE(d.ok()) << d.report();
  }
}

// A changed Original amount: Current follows it as on a new line when it
// stood at the old Original with no change order between them; a Current
// moved by an approved change order or revised by hand stays, and the form
// says which figure the reports use. The job's total budget is the saved
// line's Current (the job's only line).
TEST_F(LineForm, CurrentFollowsANewOriginalUnlessAChangeOrderOrARevisionStandsBetween) {
  struct Case {
    const char* name;
    int current, changeOrders;  // before; the Original is 1000, changed to 1500
    int currentAfter;           // what the line and the job's total keep
    bool note;                  // the form says the reports use Current
  } cases[] = {
      {"untouched line", 1000, 0, 1500, false},   // 1000 = old Original, no change order: follows
      {"no current yet", 0, 0, 1500, false},      // the rule of a new line
      {"approved change order", 1200, 200, 1200, true},  // 1000 + 200 of the change order stays
      {"revised by hand", 1100, 0, 1100, true},   // 1100 is no longer the old Original
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J-1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    if (rt::ERRORCODE()) {
      db::CLEAR(JCHEADER);
      JCH.JobID = "J-1";
      db::ADD(JCHEADER);
    }
    db::CLOSE(JCHEADER);
    db::CLEAR(JCCOST);
    JCC.RecordID = "J-1       0100      M   ";
    db::GET(JCCOST, JCC_KEYRECORDID);
    if (rt::ERRORCODE() == 0) db::DELETE(JCCOST);
    Access_JCCOST.PrimeRecord();
    JCC.JobID = "J-1";
    JCC.CostCode = "0100";
    JCC.CostType = "M";
    JCC.ControlAccount = "5200";
    JCC.OriginalBudget = rt::Decimal(1000);
    JCC.CurrentBudget = rt::Decimal(c.current);
    JCC.ChangeOrders = rt::Decimal(c.changeOrders);
    tlyjc::RebuildLineIds();
    db::ADD(JCCOST);
    bool noteShown = false;
    ui::Script s;
    s.window("Changing a Cost Code Budget")
        .call([&](ui::Window& w) { EXPECT_EQ(w.control("?CURRENTNOTE")->hidden, c.current == 1000); })
        .type("?JCC:ORIGINALBUDGET", "1500")
        .call([&](ui::Window& w) {
          noteShown = !w.control("?CURRENTNOTE")->hidden;
          EXPECT_EQ(JCC.CurrentBudget.value(), rt::Decimal(c.currentAfter)) << "the form shows it at once";
        })
        .press("?OK");
    ui::HeadlessDriver d(s);
    classlib::RequestGlobal() = classlib::ChangeRecord;
    tlytest::fromCaller(UPDATEJCCOST, {&JCCOST});
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(noteShown, c.note);
    db::CLEAR(JCCOST);
    JCC.RecordID = "J-1       0100      M   ";
    db::GET(JCCOST, JCC_KEYRECORDID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    EXPECT_EQ(JCC.OriginalBudget.value(), rt::Decimal(1500));
    EXPECT_EQ(JCC.CurrentBudget.value(), rt::Decimal(c.currentAfter));
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J-1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    EXPECT_EQ(JCH.TotalBudget.value(), rt::Decimal(c.currentAfter));
    db::CLOSE(JCHEADER);
  }
}

// What the user typed and saw in the unit name on OK is what the line keeps:
// the entry shares its field with the subcontract grid's (hidden) one and
// the piecework rate's unit, and none of those may write its old text back.
TEST_F(LineForm, TheUnitNameTypedIsTheUnitNameStored) {
  struct Case {
    const char* name;
    char type;
    const char* unitEntry;  // the entry the line's type shows
    bool retypedAfterAmount;
  } cases[] = {
      {"labor line changed", 'L', "?JCC:UNITNAME", false},
      {"labor line, unit typed again after the amount", 'L', "?JCC:UNITNAME", true},
      {"subcontract line changed", 'S', "?JCC:UNITNAME:2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db::EMPTY(JCCOST);
    Access_JCCOST.PrimeRecord();
    JCC.JobID = "J-1";
    JCC.CostCode = "0100";
    JCC.CostType = std::string(1, c.type);
    JCC.ControlAccount = "5000";
    JCC.UnitName = "ls";
    JCC.CurrentBudget = 100;
    tlyjc::RebuildLineIds();
    db::ADD(JCCOST);
    const std::string recordId(JCC.RecordID.view());
    const char* amount = c.type == 'S' ? "?JCC:CURRENTBUDGET:2" : "?JCC:CURRENTBUDGET";
    ui::Script s;
    s.window("Changing a Cost Code Budget").type(c.unitEntry, c.retypedAfterAmount ? "ea" : "each");
    if (c.retypedAfterAmount) s.type(amount, "250.00").type(c.unitEntry, "each");
    s.expect(c.unitEntry, "each").press("?OK");
    ui::HeadlessDriver d(s);
    db::CLEAR(JCCOST);
    JCC.RecordID = recordId;
    db::GET(JCCOST, JCC_KEYRECORDID);
    classlib::RequestGlobal() = classlib::ChangeRecord;
    tlytest::fromCaller(UPDATEJCCOST, {&JCCOST});
    EXPECT_TRUE(d.ok()) << d.report();
    db::CLEAR(JCCOST);
    JCC.RecordID = recordId;
    db::GET(JCCOST, JCC_KEYRECORDID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    EXPECT_EQ(JCC.UnitName.clip(), "each");
    EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), c.retypedAfterAmount ? "250.00" : "100.00");
  }
}

// A new line: the unit typed after the amount, then typed again, is kept.
TEST_F(LineForm, ANewLineKeepsTheUnitNameTypedLast) {
  ui::Script s;
  s.window("Adding a Cost Code Budget")
      .type("?JCC:COSTCODE", "0100")
      .key(ui::Key::Pad2, "?COSTTYPE")
      .type("?JCC:CONTROLACCOUNT", "5900")
      .type("?JCC:UNITNAME", "ton")
      .type("?JCC:CURRENTBUDGET", "300.00")
      .type("?JCC:UNITNAME", "cy")
      .press("?OK")
      .press("?CANCEL");
  enterLine(s);
  db::CLEAR(JCCOST);
  JCC.RecordID = "J-1       0100      M   ";
  db::GET(JCCOST, JCC_KEYRECORDID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCC.UnitName.clip(), "cy");
  EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), "300.00");
}

TEST_F(LineForm, NotesOfANewLineGoWhenItIsGivenUp) {
  ui::Script s;
  s.window("Adding a Cost Code Budget")
      .type("?JCC:COSTCODE", "0100")
      .key(ui::Key::Pad3, "?COSTTYPE")
      .call([](ui::Window&) {
        db::CLEAR(NOTES);
        NOTE.FileName = "JCCost";
        NOTE.EntityID = tlyjc::LineNoteOwner();
        db::ADD(NOTES);
      })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  db::CLEAR(NOTES);
  NOTE.FileName = "JCCost";
  NOTE.EntityID = "J-10100M";  // another line's note stays
  db::ADD(NOTES);
  startInsert();
  tlytest::fromMenu(UPDATEJCCOST);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(db::RECORDS(NOTES), 1);
}

// Notes of a given-up line that cannot all be read (a damaged page after the
// first) go all or none: every one stays and the failure is told.
TEST_F(LineForm, NotesOfANewLineThatCannotBeReadAllStayAndAreTold) {
  ui::Script s;
  s.window("Adding a Cost Code Budget")
      .type("?JCC:COSTCODE", "0100")
      .key(ui::Key::Pad3, "?COSTTYPE")
      .call([](ui::Window&) {
        for (const char* heading : {"First", "Second"}) {
          db::CLEAR(NOTES);
          NOTE.FileName = "JCCost";
          NOTE.EntityID = tlyjc::LineNoteOwner();
          NOTE.Heading = heading;
          db::ADD(NOTES);
        }
        db::failReads("NOTES", {.after = 1});
      })
      .press("?CANCEL")
      .answer(1, tlytest::kDamagedPage + " (11) Reading Notes\n\nNothing was changed.");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UPDATEJCCOST);
  db::clearReadFaults();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(db::RECORDS(NOTES), 2);
}

}  // namespace

namespace {

// The window furniture the form carries: the description's case rule
// (applied on opening, changed by Ctrl+click), Enter moving to the next
// field, and F10 pressing OK.
TEST_F(LineForm, DescriptionCaseRuleEnterAndF10) {
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());  // the case rules' file
  GETCASE("UPRJCC:Description");
  ui::Script s;
  s.window("Adding a Cost Code Budget")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?JCC:DESCRIPTION")->letterCase(), ui::LetterCase::Upper); })
      .key(ui::Key::Ctrl | ui::Key::MouseLeft, "?JCC:DESCRIPTION")
      .popup(2)
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?JCC:DESCRIPTION")->letterCase(), ui::LetterCase::Capitalize);
        w.select(w.feq("?JCC:COSTCODE"));
      })
      .type("?JCC:COSTCODE", "0100")
      .key(ui::Key::Enter, "?JCC:COSTCODE")
      .call([](ui::Window& w) { EXPECT_NE(w.focus(), w.feq("?JCC:COSTCODE")); })
      .key(ui::Key::Pad1, "?COSTTYPE")
      .key(ui::Key::F10, "?JCC:COSTCODE")
      .expect("?JCC:COSTCODE", "")  // saved; primed for the next line
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UPDATEJCCOST);
  const std::string rule = GETCASE("000JCC:Description");
  std::filesystem::current_path(old);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(rule, "CAP");
  EXPECT_EQ(lines(), 1);
}

}  // namespace
