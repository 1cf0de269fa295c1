// The change-order line form driven headless: the checks of OK, the memo's
// blank lines, schedule delays of a linked activity, and a new line given up.
#include <gtest/gtest.h>

#include "ChangeOrderFixture.h"
#include "frame/CallByName.h"
#include "support/FailingReads.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void UpdateJCCOD();

using cotest::dec;

namespace {

class ChangeOrderLineForm : public cotest::ChangeOrderCompany {
 protected:
  void SetUp() override {
    ChangeOrderCompany::SetUp();
    tlyjc::SetMessageHandler({});
    for (db::File* f : {static_cast<db::File*>(&JCACT), static_cast<db::File*>(&JCACTLNK)}) db::OPEN(*f);
    linkActivity("Erect steel");
    coid_ = addChangeOrder("CO-1", "Pending", "0", {});
  }
  // An activity of the job linked to the steel budget line; its id.
  static std::uint32_t linkActivity(const char* description) {
    db::CLEAR(JCACT);
    JCA.JobID = "J1";
    JCA.Description = description;
    db::ADD(JCACT);
    db::CLEAR(JCACTLNK);
    JCAL.JobID = "J1";
    JCAL.CostCode = "01000S";
    JCAL.ActivityID = JCA.ActivityID;
    db::ADD(JCACTLNK);
    return JCA.ActivityID;
  }
  void TearDown() override {
    for (db::File* f : {static_cast<db::File*>(&JCACT), static_cast<db::File*>(&JCACTLNK)}) db::CLOSE(*f);
    ChangeOrderCompany::TearDown();
  }
  void startInsert() {
    db::CLEAR(JCCOH);
    JCCOH.COID = coid_;
    db::GET(JCCOH, JCCOH_KEYCOID);
    db::CLEAR(JCCOD);
    JCCOD.COID = coid_;
    classlib::RequestGlobal() = classlib::InsertRecord;
  }
  std::int32_t coid_ = 0;
};

TEST_F(ChangeOrderLineForm, OkChecksTheCodeAndMarksBlankLines) {
  ui::Script s;
  s.window("Adding Change Order Detail  (New)")
      .press("?OK")  // blank code: back to the field, no message
      .type("?JCCOD:COSTCODE", "01000")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.shown(w.feq("?ACTIVITYLIST")));
        EXPECT_FALSE(w.control(w.feq("?EDITSUB"))->disabled);
        JCCOD.Specs = "A\r\n\r\n\r\nB";
      })
      .press("?OK");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UpdateJCCOD);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  const std::string nb = "\xc2\xa0";  // U+00A0
  db::CLEAR(JCCOD);
  JCCOD.COID = coid_;
  db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
  db::NEXT(JCCOD);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCCOD.CostCode.clip(), "01000S");
  EXPECT_EQ(JCCOD.JobID.clip(), "J1");
  EXPECT_EQ(JCCOD.ChangeOrderID.clip(), "CO-1");
  EXPECT_EQ(JCCOD.Specs.clip(), "A\r\n" + nb + "\r\n" + nb + "\r\nB");
  EXPECT_EQ(count(JCACTCO), 1);
}

// A cost code typed without its type letter: "02000" is the job's only line
// of that code, its framing labour (02000L), and is taken as it; "03000",
// held as material and equipment but not as a subcontract, opens the lookup
// on the first line of that code (03000E, third by entry mask after 01000S
// and 02000L), not on the job's first line.
TEST_F(ChangeOrderLineForm, ACodeWithoutItsTypeTakesItsOnlyLineOrOpensTheLookupBesideIt) {
  addLine("03000", 'M', "Concrete material", "800", "0", 0);
  addLine("03000", 'E', "Concrete pump", "300", "0", 0);
  ui::Script s;
  s.window("Adding Change Order Detail  (New)")
      .type("?JCCOD:COSTCODE", "02000")
      .expect("?JCCOD:COSTCODE", "02000L")
      .type("?JCCOD:COSTCODE", "03000")
      .window("BROWSEJCCOST$WINDOW")
      .call([](ui::Window& w) { EXPECT_EQ(w.control(w.feq("?CODELIST"))->selected, 3); })
      .press("?SELECT")
      .expect("?JCCOD:COSTCODE", "03000E")
      .press("?OK");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UpdateJCCOD);
  EXPECT_TRUE(d.ok()) << d.report();
  db::CLEAR(JCCOD);
  JCCOD.COID = coid_;
  db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
  db::NEXT(JCCOD);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCCOD.CostCode.clip(), "03000E");
}

TEST_F(ChangeOrderLineForm, ZeroCodeIsRefusedAndANewLineGivenUpTakesItsDelays) {
  ui::Script s;
  s.window("Adding Change Order Detail  (New)")
      .type("?JCCOD:COSTCODE", "01000")  // its delay row is written at once
      .call([](ui::Window& w) {
        JCCOD.CostCode = "0000000000";  // as a lookup could leave it: OK's pass does not look it up
        w.display();
      })
      .press("?OK")
      .answer(ui::Button::Ok, "Cost code 0000000000 is invalid, please modify.")
      .expect("?JCCOD:COSTCODE", "")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UpdateJCCOD);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count(JCCOD), 0);
  EXPECT_EQ(count(JCACTCO), 0);
}

// The line's code is linked to two activities; the first already has its
// delay row (3 days). Rows that cannot be read (a damaged page) are neither
// left out nor taken for missing: no delay row is written, the table told,
// and OK refuses while they still cannot be read. Read again, OK writes the
// second activity's row and keeps the first's delay.
TEST_F(ChangeOrderLineForm, DelaysOverRowsThatCannotBeReadAreToldAndNotWritten) {
  struct Case {
    const char* table;
    db::ReadFault fault;
    std::string told;
  };
  const Case cases[] = {
      {"JCACT", {.after = 1, .stays = true}, tlytest::toldReading("JCAct")},       // the second activity
      {"JCACTLNK", {.after = 1, .stays = true}, tlytest::toldReading("JCActLnk")},  // the second link
      {"JCACTCO", {.stays = true}, tlytest::toldReading("JCActCO")},               // the stored delay
  };
  const std::uint32_t first = 1, second = linkActivity("Deck");  // "Erect steel" is the first
  ASSERT_NE(first, second);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::vector<std::string> toldTyping, toldRefused;
    ui::Script s;
    s.window("Adding Change Order Detail  (New)")
        .call([&](ui::Window&) {
          const JCCOD_Record line = JCCOD;
          Access_JCACTCO.PrimeRecord();
          JCAC.CODID = line.CODID;
          JCAC.ActivityID = first;
          JCAC.Delay = 3;
          ASSERT_EQ(Access_JCACTCO.Insert(), 0);
          tlytest::toldSinceLastLook();
          db::failReads(c.table, c.fault);
        })
        .type("?JCCOD:COSTCODE", "01000")
        .call([&](ui::Window&) { toldTyping = tlytest::toldSinceLastLook(); })
        .press("?OK")
        .call([&](ui::Window&) {
          toldRefused = tlytest::toldSinceLastLook();
          db::clearReadFaults();
          EXPECT_EQ(count(JCACTCO), 1);  // only the row stored before
          EXPECT_EQ(count(JCCOD), 1);    // the line as primed, not saved
        })
        .press("?OK");
    ui::HeadlessDriver d(s);
    startInsert();
    tlytest::fromMenu(UpdateJCCOD);
    db::clearReadFaults();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(toldTyping, std::vector<std::string>{c.told});
    EXPECT_EQ(toldRefused, std::vector<std::string>{c.told});
    EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
    EXPECT_EQ(count(JCCOD), 1);
    ASSERT_EQ(count(JCACTCO), 2);
    db::CLEAR(JCACTCO);
    JCAC.CODID = JCCOD.CODID;
    JCAC.ActivityID = first;
    db::GET(JCACTCO, JCAC_KEYCOACT);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    EXPECT_EQ(JCAC.Delay, 3);
    // the next case starts from no line
    db::EMPTY(JCCOD);
    db::EMPTY(JCACTCO);
  }
}

// Ctrl+' puts back the last saved line's value, but only in the fields the
// form registers for it (the unit cost is not one).
TEST_F(ChangeOrderLineForm, HistoryKeyRecallsTheLastSavedLineInItsFieldsOnly) {
  constexpr int kHistory = ui::Key::Ctrl | ui::Key::Apostrophe;
  ui::Script s;
  s.window("Adding Change Order Detail  (New)")
      .type("?JCCOD:COSTCODE", "01000")
      .type("?UNITCOST", "12.5")
      .type("?JCCOD:VARIANCEREASON", "Owner request")
      .press("?OK")
      .window("Adding Change Order Detail  (New)")
      .key(kHistory, "?JCCOD:VARIANCEREASON")
      .expect("?JCCOD:VARIANCEREASON", "Owner request")
      .key(kHistory, "?UNITCOST")
      .expect("?UNITCOST", "")
      .key(kHistory, "?JCCOD:COSTCODE")
      .expect("?JCCOD:COSTCODE", "01000S")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UpdateJCCOD);
  startInsert();
  tlytest::fromMenu(UpdateJCCOD);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count(JCCOD), 1);
}

}  // namespace
