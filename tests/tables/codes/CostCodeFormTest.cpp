// The cost-code form: company defaults on insert, heading codes, lookups of
// unknown values, log rows only for real changes, and the user's rights.
#include <gtest/gtest.h>

#include "CodesFixture.h"
#include "db/ErrorClass.h"
#include "support/FailingReads.h"
#include "support/OpensNothing.h"
#include "tables/codes/CostCodes.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace {

using Form = codestest::CodesCompany;

// The groups the form hides while Heading is ticked, each checked in turn so that a failure names
// the control concerned.
const char* const kDefaultGroups[] = {"?CRAFTGROUP", "?GLACCOUNTSGROUP", "?BURDENGROUP", "?USAGERATESGROUP",
                                      "?ITEMGROUP", "?FORCEDEFAULTS"};

// The code is typed as " 0400a" and kept as 0400A: the leading blank goes and the letter is
// raised, and the same value reaches the file and the log.
TEST_F(Form, InsertTakesTheCompanyDefaultsAndLogsTheNewCode) {
  ui::Script s;
  s.window("Adding a Cost Code  (New)")
      .call([](ui::Window&) { EXPECT_EQ(JCD.Active, 1); })
      .expect("?JCD:LABORCONTROL", "5000")
      .expect("?JCD:BURDENCONTROL", "5900")
      .expect("?JCD:LABORBURDEN", "12.50")
      .expect("?JCD:GENERALUNITBURDEN", "1.25")
      .type("?JCD:COSTCODE", " 0400a")
      .expect("?JCD:COSTCODE", "0400A")  // as the code editor keeps it
      .type("?JCD:DESCRIPTION", "Masonry")
      .press("?OK");
  ui::HeadlessDriver d(s);
  classlib::RequestGlobal() = classlib::InsertRecord;
  tlytest::fromMenu(UPDATEJCCODE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  // codeExists reloads JCD from the file, so the checks below see what was stored and not what the
  // form left in the buffer.
  ASSERT_TRUE(codeExists("0400A"));
  EXPECT_EQ(JCD.LaborControl, "5000");
  EXPECT_EQ(JCD.Active, 1);
  EXPECT_EQ(logRows(), std::vector<std::string>{"JC Cost Codes|Added cost code (0400A) Masonry"});
}

// A settings row that cannot be read (a damaged page) gives no defaults: a
// new code without them would pass for one with the company's (before, the
// form opened with blank accounts and burdens), so the form does not open,
// told once, and nothing is added.
TEST_F(Form, SettingsThatCannotBeReadOpenNoNewCode) {
  const auto before = logRows();
  EXPECT_EQ(tlytest::toldOpeningNothing("SYSTEMS", {},
                                        [] {
                                          classlib::RequestGlobal() = classlib::InsertRecord;
                                          tlytest::fromMenu(UPDATEJCCODE);
                                        }),
            std::vector<std::string>{tlytest::toldReading("Systems")});
  // Only completion is ruled out here; the comparison above already requires exactly one message.
  EXPECT_NE(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(logRows(), before);
}

TEST_F(Form, HeadingHidesTheDefaultGroupsAndClearingItShowsThemAgain) {
  ASSERT_TRUE(codeExists("0100"));
  // 5100 differs from the company's 5000, so finding it after Heading is cleared shows that the
  // code's own account survived and was not replaced by the default.
  JCD.LaborControl = "5100";
  db::PUT(JCCODE);
  ui::Script s;
  s.window("Changing a Cost Code  (Site work)")
      .call([](ui::Window& w) {
        for (const char* g : kDefaultGroups) EXPECT_FALSE(w.control(g)->hidden) << g;
      })
      .check("?JCD:HEADING", true)
      .call([](ui::Window& w) {
        for (const char* g : kDefaultGroups) EXPECT_TRUE(w.control(g)->hidden) << g;
      })
      .check("?JCD:HEADING", false)
      .call([](ui::Window& w) {
        for (const char* g : kDefaultGroups) EXPECT_FALSE(w.control(g)->hidden) << g;
      })
      .expect("?JCD:LABORCONTROL", "5100")
      .press("?OK");
  ui::HeadlessDriver d(s);
  classlib::RequestGlobal() = classlib::ChangeRecord;
  // The form changes the record held in JCD, so codeExists must have loaded it before the file is
  // handed over.
  tlytest::fromCaller(UPDATEJCCODE, {&JCCODE});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(logRows().empty());  // nothing changed in the end
}

// Three values are tried in turn: CARP is on file and opens nothing; XX opens the lookup and stays
// after a cancel; ZZ is replaced by the chosen row. The fixture stores one class, so row 1 is
// CARP.
TEST_F(Form, AnUnknownCraftOpensItsLookupAndAKnownOneDoesNot) {
  ASSERT_TRUE(codeExists("0100"));
  ui::Script s;
  s.window("Changing a Cost Code  (Site work)")
      .type("?JCD:WCOMPCRAFT", "CARP")  // on file: no lookup
      .type("?JCD:WCOMPCRAFT", "XX")
      .window("Select a Workers' Compensation Class")
      .press("?CLOSE")  // cancelled: the typed value stays
      .expect("?JCD:WCOMPCRAFT", "XX")
      .type("?JCD:WCOMPCRAFT", "ZZ")
      .window("Select a Workers' Compensation Class")
      .choose("?BROWSE:1", 1)
      .press("?SELECT")
      .expect("?JCD:WCOMPCRAFT", "CARP")
      .press("?OK");
  ui::HeadlessDriver d(s);
  classlib::RequestGlobal() = classlib::ChangeRecord;
  tlytest::fromCaller(UPDATEJCCODE, {&JCCODE});
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(codeExists("0100"));
  EXPECT_EQ(JCD.WCompCraft, "CARP");
  // The craft, which the fixture did not set, is now CARP, so the save counts as a change and logs
  // one row.
  EXPECT_EQ(logRows(), std::vector<std::string>{"JC Cost Codes|Changed cost code (0100) Site work"});
}

TEST_F(Form, WithoutTheRightInsertChangeAndDeleteAreRefusedButViewOpens) {
  setRights(0, 1);
  ASSERT_TRUE(codeExists("0100"));
  ui::Script s;
  // The three refusals show only a box, with no form window opened, so the script answers them
  // before it expects the viewing form.
  for (int i = 0; i < 3; ++i)
    s.answer(ui::Button::Ok, "to make changes to Cost Codes.");
  s.window("Viewing a Cost Code").press("?OK");
  ui::HeadlessDriver d(s);
  // Code 0100 stays loaded and is handed over on each pass; the request in the failure text tells
  // which one was not refused.
  for (int request : std::initializer_list<int>{classlib::InsertRecord, classlib::ChangeRecord, classlib::DeleteRecord}) {
    classlib::RequestGlobal() = static_cast<std::uint8_t>(request);
    tlytest::fromCaller(UPDATEJCCODE, {&JCCODE});
    EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCancelled) << request;
  }
  classlib::RequestGlobal() = classlib::ViewRecord;
  tlytest::fromCaller(UPDATEJCCODE, {&JCCODE});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(codeExists("0100"));
  EXPECT_TRUE(logRows().empty());
}

}  // namespace
