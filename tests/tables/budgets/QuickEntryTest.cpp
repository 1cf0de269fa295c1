// Quick budget entry driven headless: the ways to add a line, its defaults
// with and without the job's department, duplicates, vendor names, burden
// lines, deletes and the log row.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "BudgetsFixture.h"
#include "db/ErrorClass.h"
#include "db/ReadFailure.h"
#include "frame/HandOver.h"
#include "support/ServerCompany.h"
#include "tables/budgets/QuickEntry.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

// Runs the quick budget entry window from scripted keys, clicks and answers, then reads the job's
// lines back from JCCOST to see what was written. The job reaches the window through the shared
// JCH buffer, which SetUp fills last and some tests adjust before the start. A test builds its
// script, constructs the driver on it and then calls the procedure; steps run in script order, so
// checks placed inside a script see the window as it stands at that moment. The two-station tests
// repeat the setup on a file and on a server, with a second thread adding a line in between.
extern "C" void QUICKBUDGETENTRY();

namespace {

using budgettest::money;

// The department in JCH decides whether a test must answer the segment question: with "12" the
// scripts answer it at the first line, with "CON" they have no answer for it.
class QuickEntry : public budgettest::BudgetCompany {
 protected:
  void SetUp() override {
    BudgetCompany::SetUp();
    db::OPEN(JCACTLNK);
    GLO.LOGUSERACTIVITY = 2;
    departmentalCompany();
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    nameCostTypes();
    // The company has a material account, yet the material lines below are expected with a blank
    // one: a dictionary code without its own account does not fall back on this.
    SYS.MaterialControl = "6000";
    db::PUT(SYSTEMS);
    Access_JCCODE.PrimeRecord();
    JCD.CostCode = "0100";
    JCD.Description = "Framing";
    JCD.Active = 1;
    // Twelve characters in groups of 4, 2, 4 and 2. Characters five and six are the ones the
    // department replaces, so 99 here and 12 in the job make the change visible.
    JCD.LaborControl = "500099500011";
    JCD.BurdenControl = "590099000022";
    JCD.LaborBurden = 10.0;
    JCD.LaborUnitBurden = money("2.00");
    JCD.WCompCraft = "CARP";
    JCD.LBID = "GL1";
    JCD.CertCraft = "C1";
    JCD.MaterialUnit = "EA";
    ASSERT_EQ(Access_JCCODE.Insert(), 0);
    addCode("0200", "Old demolition", 0);
    // The names come in two pairs. "Acme" matches two vendors but one active, so it resolves at
    // once; "Best" matches two active ones and needs the lookup.
    vendor(1, "Acme Supply", 1);
    vendor(2, "Acme Tools", 0);
    vendor(3, "Best Build", 1);
    vendor(4, "Best Concrete", 1);
    // JCH is filled in memory and not added here, and it comes last so that no earlier step can
    // disturb what the window starts from.
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    JCH.JobName = "Main Street";
    JCH.DepartmentID = "12";
  }
  void TearDown() override {
    db::CLOSE(JCACTLNK);
    BudgetCompany::TearDown();
  }
  static void vendor(std::uint32_t id, const char* name, int active) {
    db::CLEAR(APV);
    APV.VendorID = id;
    APV.VendorName = name;
    APV.Active = static_cast<std::uint8_t>(active);
    db::ADD(APVENDOR);
  }
  // Joins the defaulted fields into one text: account, burden percent, unit burden, the three
  // craft and liability codes run together, budget, vendor, unit and quantity source. It leaves
  // the line it found in JCC, and callers go on to read further fields from there.
  static std::string lineText(const char* mask) {
    if (!line("J1", mask)) return "missing";
    return JCC.ControlAccount.clip() + "|" + rt::Decimal(JCC.PercentBurden).toString() + "|" +
           rt::Decimal(JCC.UnitBurden).toString() + "|" + JCC.WorkersComp.clip() + JCC.Liability.clip() +
           JCC.CertifiedCraft.clip() + "|" + rt::Decimal(JCC.CurrentBudget).toString() + "|" +
           std::to_string(JCC.VendorNo) + "|" + JCC.UnitName.clip() + "|" + JCC.QuantitySource.clip();
  }
};

// Adds three lines by double click, Right key and drag onto the budget list. In the entry window
// Pad1 gives type L, Pad9 gives B and Pad2 gives M. The second window first tries L again and is
// refused, then stays open for B.
TEST_F(QuickEntry, AddsLinesEachWayWithTheirDefaults) {
  ui::Script s;
  s.window("Quick Budget Entry")
      .call([](ui::Window& w) { EXPECT_EQ(w.title, "Quick Budget Entry for Job J1  Main Street"); })
      .doubleClick("?DICTIONARY", 1)
      .answer("&Yes", "Automatically Assign Department Segment?")  // asked once, at the first line
      .window("QUICKBUDGETENTRYDETAIL$WINDOW")
      .expect("?MOD:SELECTEDDESCRIPTION", "0100  Framing")
      .key(ui::Key::Pad1, "?MOD:COSTTYPE")
      .type("?MOD:BUDGET", "1250")
      .type("?MOD:QUANTITY", "10")
      .type("?ENTEREDVENDOR", "acme")  // one active vendor of two
      .expect("?LOC:VENDORNAME", "Acme Supply")
      .press("?OK")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BUDGET")->selected, 1); })
      .key(ui::Key::Right, "?DICTIONARY")
      .window("QUICKBUDGETENTRYDETAIL$WINDOW")
      .key(ui::Key::Pad1, "?MOD:COSTTYPE")
      .press("?OK")
      .answer(1, "A budget for cost code 0100L has already been")
      .key(ui::Key::Pad9, "?MOD:COSTTYPE")
      .press("?OK")
      .drop("?BUDGET", "CostCode", "1")
      .window("QUICKBUDGETENTRYDETAIL$WINDOW")
      .press("?OK")  // no type: stays open
      .key(ui::Key::Pad2, "?MOD:COSTTYPE")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(QUICKBUDGETENTRY);
  EXPECT_TRUE(d.ok()) << d.report();
  // With department 12 the account 500099500011 becomes 5000, 12, 5000 and loses its last two
  // characters: 5000125000.
  EXPECT_EQ(lineText("0100L"), "5000125000|10.00|2.00|CARPGL1C1|1250.00|1|EA|I");
  // A burden line takes the burden account, 590099000022 turned into 5900120000, but no burden
  // rates, craft or liability codes; the unit is still the code's EA.
  EXPECT_EQ(lineText("0100B"), "5900120000|0.00|0.00||0.00|0|EA|I");
  EXPECT_EQ(lineText("0100M"), "|0.00|0.00||0.00|0|EA|I");  // the code has no material account
  // JCC still holds 0100M from the lineText call above, and no quantity was typed for it.
  EXPECT_EQ(rt::Decimal(JCC.CurrentUnitBudget).toString(), "0.0000");
  line("J1", "0100L");
  EXPECT_EQ(rt::Decimal(JCC.OriginalUnitBudget).toString(), "10.0000");
  EXPECT_EQ(JCC.RecordID, "J1        0100      L   ");
  EXPECT_EQ(JCC.Description, "Framing");
  // SET and NEXT read the first log row, which belongs to the first line entered, 0100L.
  db::SET(USERLOG);
  db::NEXT(USERLOG);
  EXPECT_EQ(ULG.Area.clip(), "JC Job Setup");
  EXPECT_EQ(ULG.Description.clip(), "Quick Budget Entry: Job J1, Cost Code 0100L, Current Budget: 1,250.00");
}

TEST_F(QuickEntry, WithoutTheDepartmentAllTwelveCharactersAreKept) {
  ui::Script s;
  s.window("Quick Budget Entry")
      .choose("?DICTIONARY", 1)
      .press("?ADD")
      .answer("&No", "Automatically Assign Department Segment?")
      .window("QUICKBUDGETENTRYDETAIL$WINDOW")
      .key(ui::Key::Pad1, "?MOD:COSTTYPE")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(QUICKBUDGETENTRY);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(lineText("0100L"), "500099500011|10.00|2.00|CARPGL1C1|0.00|0|EA|I");
  // Answering No is remembered as "None", a value distinct from a chosen segment.
  EXPECT_EQ(tlyjc::DepartmentSegment.get().clip(), "None");
}

// The company's settings and the dictionary give the new line its
// defaults, and the check inside the insert finds a line the job has
// already: a read there that fails would add a line without its defaults,
// or a second one. OK adds nothing, tells the failure and the entry stays.
TEST_F(QuickEntry, ARowThatCannotBeReadAddsNoLineAndIsTold) {
  JCH.DepartmentID = "CON";  // no question
  // The table damaged, and as the message names it.
  for (const auto& [table, named] : {std::pair{"SYSTEMS", "Systems"}, {"JCCODE", "JCCode"}, {"JCCOST", "JCCost"}}) {
    SCOPED_TRACE(table);
    const std::string name = table, told = tlytest::toldReading(named);
    // Turns recording on and drops what is returned, so that the list taken after OK can be held
    // to exactly one message.
    db::ERRORCLASS::recorded(true);
    ui::Script s;
    s.window("Quick Budget Entry")
        .doubleClick("?DICTIONARY", 1)
        .window("QUICKBUDGETENTRYDETAIL$WINDOW")
        .key(ui::Key::Pad1, "?MOD:COSTTYPE")
        .type("?MOD:BUDGET", "1250")
        .call([&](ui::Window&) { db::failReads(name); })
        .press("?OK")
        .call([&](ui::Window&) {
          // Reads must work again before the window is used further. The fault is set after the
          // entry window has opened, so it strikes the reads made by OK and not those that fill
          // the window.
          db::clearReadFaults();
          const auto recorded = db::ERRORCLASS::recorded(true);
          ASSERT_EQ(recorded.size(), 1u);
          EXPECT_EQ(recorded[0].text, told);
        })
        .expect("?MOD:BUDGET", "1,250.00")  // the entry is kept
        .press("?CANCEL")
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(QUICKBUDGETENTRY);
    // Cleared once more in case the script stopped before its own step did so; otherwise lineText
    // would fail for the wrong reason.
    db::clearReadFaults();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(lineText("0100L"), "missing");
  }
}

// An inactive code asks at every attempt: No leaves the list as it was, Yes opens the entry
// window. "BEST" in capitals finds both "Best" vendors.
TEST_F(QuickEntry, InactiveCodesAskAndVendorPrefixesOfTwoOpenTheLookup) {
  JCH.DepartmentID = "CON";  // no question
  ui::Script s;
  s.window("Quick Budget Entry")
      .check("?SHOWINACTIVE", true)
      .doubleClick("?DICTIONARY", 2)
      .answer("&No", "marked Inactive")
      .doubleClick("?DICTIONARY", 2)
      .answer("&Yes", "marked Inactive")
      .window("QUICKBUDGETENTRYDETAIL$WINDOW")
      .key(ui::Key::Pad2, "?MOD:COSTTYPE")
      .type("?ENTEREDVENDOR", "BEST")
      .window("Select a Vendor")
      .call([](ui::Window&) { EXPECT_EQ(APV.VendorID, 3u); })  // on the first of them
      .choose("?BROWSE:1", 4)
      .press("?SELECT")
      .expect("?LOC:VENDORNAME", "Best Concrete")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(QUICKBUDGETENTRY);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(lineText("0200M"), "|0.00|0.00||0.00|4||I");  // the dictionary has no material account
}

TEST_F(QuickEntry, LinesWithPostedCostStayAndOthersGoWithTheirActivityLinks) {
  addLine("J1", "0100", 'L', "", "5.00");  // 12.50 posted
  addLine("J1", "0100", 'M', "", "5.00");
  line("J1", "0100M");
  // Without posted cost the M line may be deleted, while L keeps its 12.50 and is refused, after
  // the confirmation rather than before it.
  JCC.CostToDate = 0;
  db::PUT(JCCOST);
  db::CLEAR(JCACTLNK);
  JCAL.JobID = "J1";
  // The link names the line by its entry mask, code and type together, so deleting 0100M must take
  // this row along.
  JCAL.CostCode = "0100M";
  JCAL.ActivityID = 7;
  db::ADD(JCACTLNK);
  JCH.DepartmentID = "";
  ui::Script s;
  s.window("Quick Budget Entry")
      .choose("?BUDGET", 1)
      .press("?DELETE")
      .answer("&Yes", "Confirm Delete")
      .answer(1, "Cost code 0100L already has posted costs")
      .choose("?BUDGET", 2)
      .key(ui::Key::Delete, "?BUDGET")
      .answer("&Yes", "Confirm Delete")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(QUICKBUDGETENTRY);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(masks("J1"), std::vector<std::string>{"0100L"});
  EXPECT_EQ(db::RECORDS(JCACTLNK), 0);
}

// The job number arrives padded to ten characters and is clipped in the text; -1234567.5 gains
// commas and a second decimal.
TEST(QuickEntryLog, TheAmountIsWrittenWithCommasAndItsSign) {
  EXPECT_EQ(tlyjc::budgets::QuickEntryLogText("J1        ", "0100L", money("-1234567.5")),
            "Quick Budget Entry: Job J1, Cost Code 0100L, Current Budget: -1,234,567.50");
}

// Two stations: B adds line 0100L while A's detail window is open on code
// 0100 with the list of the job's lines showing; A's OK finds B's line, says
// so and adds nothing, on a file (whose open list keeps a read snapshot) and
// on the server alike.
class QuickEntryStations : public QuickEntry, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  // Chooses where the fixture's company lives: the base's own location for the file run, a fresh
  // schema for the server run.
  std::string location() override {
    if (GetParam() == tlytest::Backend::File) return QuickEntry::location();
    schema_ = std::make_unique<tlytest::ServerSchema>();
    return schema_->location();
  }
  // The base closes its tables first, while the schema still exists. On a file there is no schema
  // and the reset does nothing.
  void TearDown() override {
    QuickEntry::TearDown();
    schema_.reset();
  }
  // Station B, on its own thread and connection.
  static void lineAddedElsewhere() {
    std::thread b([] {
      db::OPEN(JCCOST);
      Access_JCCOST.PrimeRecord();
      JCC.JobID = "J1";
      JCC.CostCode = "0100";
      JCC.CostType = "L";
      JCC.EntryMask = "0100L";
      // Job padded to ten, code padded to ten, type, then a blank group of three. It has to match
      // the key that A's own line would get, or the two would not collide.
      JCC.RecordID = "J1        0100      L   ";
      JCC.CurrentBudget = money("777.00");
      EXPECT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
      db::CLOSE(JCCOST);
      db::Connection::closeThread();
    });
    // Waiting here puts B's insert before A's OK, so the outcome does not depend on thread timing.
    b.join();
  }
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

INSTANTIATE_TEST_SUITE_P(Backends, QuickEntryStations,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(QuickEntryStations, ALineAnotherStationAddedMeanwhileIsNotAddedAgain) {
  addLine("J1", "0900", 'G', "", "10.00");  // the job's list shows a line
  ui::Script s;
  s.window("Quick Budget Entry")
      .doubleClick("?DICTIONARY", 1)
      .answer("&No", "Automatically Assign Department Segment?")
      .window("QUICKBUDGETENTRYDETAIL$WINDOW")
      .key(ui::Key::Pad1, "?MOD:COSTTYPE")
      .type("?MOD:BUDGET", "1250")
      .call([](ui::Window&) { lineAddedElsewhere(); })
      .press("?OK")
      .answer(1, "A budget for cost code 0100L has already been")
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(QUICKBUDGETENTRY);
  EXPECT_TRUE(d.ok()) << d.report();
  // One 0100L in the list shows that A added no second line.
  EXPECT_EQ(masks("J1"), (std::vector<std::string>{"0100L", "0900G"}));
  ASSERT_TRUE(line("J1", "0100L"));
  EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), "777.00") << "B's line stands";
}

}  // namespace
