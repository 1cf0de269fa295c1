// The budget line's rules on the JCC buffer: defaults with the department
// spliced in, cost types, figures, the key checks, the change log and the
// save with its phase link and cost to complete in one transaction.
#include <gtest/gtest.h>

#include "CodesFixture.h"
#include "db/Connection.h"
#include "db/ErrorClass.h"
#include "frame/HandOver.h"
#include "support/FailingReads.h"
#include "tables/codes/BudgetLine.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace tlyjc;

// Builds an exact decimal from its digits and the number of places, so expected figures never pass
// through a double: dec(713, 2) is 7.13 and dec(125, 1) is 12.5.
rt::Decimal dec(long long raw, int scale) { return rt::Decimal::fromRaw(raw, scale); }

// Runs the line's rules without a form. Each test starts with a blank JCC of job J-1 and
// four-digit cost codes, fills the buffer by hand and calls the rules, which read and write that
// same shared buffer.
class BudgetLine : public codestest::CodesCompany {
 protected:
  void SetUp() override {
    CodesCompany::SetUp();
    for (db::File* f : std::initializer_list<db::File*>{&JCCOST, &JCPHASE, &JCBILLCODE, &JCCOD, &JCCOH, &NOTES})
      db::OPEN(*f);
    // The department is state kept outside the fixture. Blanked here, it cannot carry over from an
    // earlier test and be spliced into this one's default accounts.
    DepartmentSegment.set(rt::FString<5>());
    COSTCODELEN = 4;
    db::CLEAR(JCCOST);
    JCC.JobID = "J-1";
  }
  void TearDown() override {
    for (db::File* f : std::initializer_list<db::File*>{&JCCOST, &JCPHASE, &JCBILLCODE, &JCCOD, &JCCOH, &NOTES})
      db::CLOSE(*f);
    CodesCompany::TearDown();
  }
  // Edits the settings row in place. SET and NEXT must bring the row into the buffer first,
  // because PUT writes back the row last read; fields not named here keep what they held. Segments
  // of 4, 2 and 4 characters cut ABCDEFGHIJ into ABCD, EF and GHIJ, so the letters show which part
  // a department replaced.
  static void settings(std::uint8_t useDepartments, std::uint8_t position) {
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    SYS.UseDepartments = useDepartments;
    SYS.DepartmentPosition = position;
    SYS.AccountSegment1 = 4;
    SYS.AccountSegment2 = 2;
    SYS.AccountSegment3 = 4;
    SYS.MaterialControl = "5200";
    SYS.LaborControl = "ABCDEFGHIJ";
    db::PUT(SYSTEMS);
  }
  // Stores a phase of job J-1 and returns its record id, which a save takes together with the
  // description and number to link the line to it.
  static std::int32_t addPhase(const char* number, const char* description) {
    Access_JCPHASE.PrimeRecord();
    JCP.JobID = "J-1";
    JCP.PhaseNumber = number;
    JCP.Description = description;
    db::ADD(JCPHASE);
    return JCP.RecordID;
  }
  // Counts every row of JCBILLCODE, not just those of one line. That is enough here because each
  // test that asks saves a single line.
  static int links() { return static_cast<int>(db::RECORDS(JCBILLCODE)); }
};

TEST_F(BudgetLine, DefaultAccountsTakeTheDepartmentInItsSegment) {
  struct Case {
    std::uint8_t use, position;
    const char* department;
    const char* account;
  } cases[] = {
      {1, 2, "d1", "ABCDd1GHIJ"},  // middle segment
      {1, 3, "d1", "ABCDEFd1"},    // last segment
      {1, 2, "None", "ABCDEFGHIJ"},
      {1, 2, "", "ABCDEFGHIJ"},
      {0, 2, "d1", "ABCDEFGHIJ"},  // departments not in use
  };
  for (const auto& c : cases) {
    settings(c.use, c.position);
    DepartmentSegment.set(rt::FString<5>(c.department));
    // Code 9999 is not in the dictionary, so account 0 comes from the company's labor control. The
    // department replaces its whole segment without padding: d1 in place of GHIJ shortens the
    // account from ten characters to eight.
    EXPECT_EQ(LoadCodeDefaults("9999").account[0], c.account) << int(c.position) << c.department;
  }
}

TEST_F(BudgetLine, CodesOutsideTheDictionaryTakeTheCompanyDefaultsAndBlankCrafts) {
  settings(0, 0);
  // The check also has to leave the code's row in the JCD buffer: the assignments below change
  // that row and PUT stores it.
  ASSERT_TRUE(codeExists("0100"));
  JCD.WCompCraft = "CARP";
  JCD.LaborControl = "5010";
  JCD.LaborBurden = 7.125;
  db::PUT(JCCODE);
  const CodeDefaults own = LoadCodeDefaults("0100");
  EXPECT_TRUE(own.inDictionary);
  EXPECT_EQ(own.account[0], "5010");
  EXPECT_EQ(own.account[1], "5200");  // the code's own is blank
  // The dictionary's 7.125 is rounded to two places on loading, with the half going up to 7.13.
  EXPECT_EQ(own.burdenPercent[0], dec(713, 2));
  EXPECT_EQ(own.workersComp, "CARP");
  const CodeDefaults none = LoadCodeDefaults("9999");
  EXPECT_FALSE(none.inDictionary);
  EXPECT_EQ(none.account[0], "ABCDEFGHIJ");
  EXPECT_EQ(none.burdenPercent[0], dec(1250, 2));
  EXPECT_EQ(none.workersComp, "");
}

TEST_F(BudgetLine, ACostTypeBringsItsUnitCostAndDefaults) {
  ASSERT_TRUE(codeExists("0100"));
  JCD.AvgLaborRate = dec(42500, 3);
  JCD.UnitCost = dec(31250, 4);
  JCD.MaterialUnit = "CY";
  JCD.WCompCraft = "CARP";
  JCD.LaborBurden = 3.5;
  db::PUT(JCCODE);
  JCC.CostCode = "0100";
  // Loaded after the PUT, so the defaults carry the burden of 3.50 just stored. They are a
  // snapshot that both changes of type below use.
  const CodeDefaults d = LoadCodeDefaults("0100");
  ApplyCostType('L', d);
  EXPECT_EQ(JCC.UnitName, "Hours");
  EXPECT_EQ(JCC.UnitCost.value(), dec(425, 1));
  EXPECT_EQ(JCC.WorkersComp, "CARP");
  EXPECT_EQ(JCC.PercentBurden.value(), dec(350, 2));  // the code's, not the company's
  EXPECT_EQ(JCC.EntryMask, "0100L");
  // Changing the type has to undo what the previous one brought: the labor burden of 3.50 goes
  // back to zero and the unit changes from Hours to the code's material unit.
  ApplyCostType('B', d);
  EXPECT_EQ(JCC.CostType, "B");
  EXPECT_EQ(JCC.ControlAccount, "5900");
  EXPECT_TRUE(JCC.PercentBurden.value().isZero());
  EXPECT_TRUE(JCC.UnitBurden.value().isZero());
  EXPECT_EQ(JCC.UnitName, "CY");
  ApplyCostType('N', d);  // "Select ..." keeps the type
  EXPECT_EQ(JCC.CostType, "B");
}

TEST_F(BudgetLine, FiguresFollowTheFieldTheUserAccepted) {
  JCC.OriginalUnitBudget = 8;
  JCC.UnitCost = dec(125, 1);
  // 8 units at 12.50 give an original amount of 100.00. The same unit cost has no current quantity
  // to multiply, so the current amount stays at zero.
  FigureAccepted(Figure::UnitCost);
  EXPECT_EQ(JCC.OriginalBudget.value(), dec(10000, 2));
  EXPECT_TRUE(JCC.CurrentBudget.value().isZero());  // no current quantity
  JCC.CurrentBudget = 300;
  // An amount typed without a current quantity cannot be divided into a unit cost, so the 12.50
  // entered before is dropped and not left to contradict the 300.
  FigureAccepted(Figure::CurrentAmount);
  EXPECT_TRUE(JCC.UnitCost.value().isZero());
  // The empty current quantity is filled from the original 8, and the unit cost then follows from
  // the amount already there: 300 / 8 = 37.5.
  FigureAccepted(Figure::OriginalQuantity);
  EXPECT_EQ(JCC.CurrentUnitBudget.value(), rt::Decimal(8));
  EXPECT_EQ(JCC.UnitCost.value(), dec(375, 1));
}

TEST_F(BudgetLine, TheCurrentFigureQuestionDependsOnTheLinesType) {
  JCC.CostType = "M";
  JCC.OriginalBudget = 100;
  // The answer says which original figure could become the current one: 1 for the original budget,
  // 2 for a subcontract's original contract, 0 when there is nothing to ask. Once the current
  // figure is filled, the question is not asked again.
  EXPECT_EQ(CurrentFigureQuestion(), 1);
  SetCurrentFromOriginal();
  EXPECT_EQ(CurrentFigureQuestion(), 0);
  db::CLEAR(JCCOST);
  JCC.CostType = "S";
  JCC.OriginalBudget = 100;  // the estimate does not count on a subcontract
  EXPECT_EQ(CurrentFigureQuestion(), 0);
  JCC.OriginalContract = 90;
  EXPECT_EQ(CurrentFigureQuestion(), 2);
  SetCurrentFromOriginal();
  EXPECT_EQ(JCC.CurrentBudget.value(), rt::Decimal(90));
}

TEST_F(BudgetLine, ChangeOrderTotalsCountOnlyApprovedAndInternalOrders) {
  struct Order {
    const char* status;
    long long amount;
    bool header;
  } orders[] = {{"Approved", 100, true}, {"Internal", 20, true}, {"Pending", 1000, true},
                {"Rejected", 3000, true}, {"Approved", 5000, false}};
  std::int32_t coid = 0;
  for (const auto& o : orders) {
    ++coid;
    if (o.header) {
      db::CLEAR(JCCOH);
      JCCOH.COID = coid;
      JCCOH.JobID = "J-1";
      JCCOH.Status = o.status;
      db::ADD(JCCOH);
    }
    Access_JCCOD.PrimeRecord();
    // The last order's line gets number 105, which no header has, so its 5,000 must stay out
    // although the order is listed as Approved.
    JCCOD.COID = coid + (o.header ? 0 : 100);
    JCCOD.JobID = "J-1";
    // A change order line holds cost code and type in one field, so it belongs to the budget line
    // whose code 0100 and type S join to 0100S.
    JCCOD.CostCode = "0100S";
    JCCOD.BudgetRevisionAmt = rt::Decimal(o.amount);
    JCCOD.QuantityRevisionAmt = 1;
    db::ADD(JCCOD);
  }
  JCC.CostCode = "0100";
  JCC.CostType = "S";
  JCC.CurrentBudget = 1500;
  RecalcSubcontractChangeOrders();
  // 100 approved plus 20 internal make 120. Each line carries one unit, so two units show that
  // exactly two orders were counted, and the original contract is what remains of the current
  // budget: 1,500 - 120 = 1,380.
  EXPECT_EQ(JCC.ChangeOrders.value(), rt::Decimal(120));
  EXPECT_EQ(JCC.ChangeOrderUnits.value(), rt::Decimal(2));
  EXPECT_EQ(JCC.OriginalContract.value(), rt::Decimal(1380));
}

// Change orders or their headers that cannot be read (a damaged page) give
// no totals: the line keeps its figures and the failure is told (before, an
// order whose header could not be read was left out of the sums).
TEST_F(BudgetLine, ChangeOrdersThatCannotBeReadLeaveTheLineAsItWas) {
  for (std::int32_t coid : {1, 2}) {
    db::CLEAR(JCCOH);
    JCCOH.COID = coid;
    JCCOH.JobID = "J-1";
    JCCOH.Status = "Approved";
    db::ADD(JCCOH);
    Access_JCCOD.PrimeRecord();
    JCCOD.COID = coid;
    JCCOD.JobID = "J-1";
    JCCOD.CostCode = "0100S";
    JCCOD.BudgetRevisionAmt = 100;
    db::ADD(JCCOD);
  }
  for (const char* table : {"JCCOD", "JCCOH"}) {
    SCOPED_TRACE(table);
    db::CLEAR(JCCOST);
    JCC.JobID = "J-1";
    JCC.CostCode = "0100";
    JCC.CostType = "S";
    JCC.CurrentBudget = 1500;
    // 7 and 1,493 differ from what the stored orders would give (200 and 1,300), so even a partly
    // written total would show.
    JCC.ChangeOrders = 7;
    JCC.OriginalContract = 1493;
    // Empties the record of errors, so that the count below holds only what this one recalculation
    // reports.
    db::ERRORCLASS::recorded(true);
    {
      // The first read succeeds and the later ones fail, so the recalculation stops with one order
      // already read. The fault ends with this block, before the figures are checked.
      tlytest::FailingReads damaged(table, {.after = 1, .stays = true});
      EXPECT_FALSE(RecalcSubcontractChangeOrders());
    }
    EXPECT_EQ(db::ERRORCLASS::recorded(true).size(), 1u);
    EXPECT_EQ(JCC.ChangeOrders.value(), rt::Decimal(7));
    EXPECT_EQ(JCC.OriginalContract.value(), rt::Decimal(1493));
  }
  EXPECT_TRUE(RecalcSubcontractChangeOrders());
  EXPECT_EQ(JCC.ChangeOrders.value(), rt::Decimal(200));  // 100 + 100
  EXPECT_EQ(JCC.OriginalContract.value(), rt::Decimal(1300));  // 1,500 less 200
}

TEST_F(BudgetLine, KeyChecksAtOkForBothCodeLengths) {
  struct Case {
    int length;
    const char *account, *code, *type;
    KeyCheck want;
  } cases[] = {
      {4, "", "0100", "L", KeyCheck::NoAccount},
      {4, "5000", "", "L", KeyCheck::NoCode},
      {4, "5000", "0100", "", KeyCheck::NoType},
      {4, "5000", "0000", "L", KeyCheck::ZeroCode},
      {10, "5000", "0000000000", "L", KeyCheck::ZeroCode},
      {4, "5000", "01000", "L", KeyCheck::WrongLength},
      {10, "5000", "0100", "L", KeyCheck::WrongLength},
      {4, "5000", "0999", "L", KeyCheck::NotInDictionary},
      {4, "5000", "0100", "L", KeyCheck::Ok},
  };
  for (const auto& c : cases) {
    // The job is blank as well after this, and the last case still passes: the key check does not
    // look at the job.
    db::CLEAR(JCCOST);
    JCC.ControlAccount = c.account;
    JCC.CostCode = c.code;
    JCC.CostType = c.type;
    EXPECT_EQ(CheckBudgetLineKey(c.length), c.want) << c.code << " " << c.length;
  }
  EXPECT_EQ(KeyCheckMessage(KeyCheck::WrongLength, 5), "The cost code number must have 5 digits.");
  // The zeros are built from the length passed in, not from the line: JCC still holds 0100 from
  // the last case.
  EXPECT_EQ(KeyCheckMessage(KeyCheck::ZeroCode, 10), "Cost code 0000000000 is invalid, please select another.");
}

TEST_F(BudgetLine, LogTextsNameEachChangedFieldAndNothingWhenUnchanged) {
  JCC.CostCode = "0100";
  JCC.CostType = "S";
  RebuildLineIds();
  JCC.ContractDate = rt::dateFromParts(2026, 3, 4);
  // The texts come from comparing the buffer with this snapshot, so it has to be taken before any
  // field is changed.
  const LineValues before = CurrentLineValues();
  EXPECT_TRUE(BudgetLineLogTexts(false, before, "J-1").empty());
  JCC.VendorNo = 123;
  JCC.CurrentBudget = dec(123456789, 2);
  JCC.ContractDate = rt::dateFromParts(2026, 5, 6);
  JCC.Inactive = 1;
  // The texts follow a fixed order of fields, not the order of the assignments: the vendor was set
  // first but the budget is named first.
  EXPECT_EQ(BudgetLineLogTexts(false, before, "J-1"),
            (std::vector<std::string>{"Job J-1, Cost Code 0100S; Changed Current Budget from 0.00 to 1,234,567.89",
                                      "Job J-1, Cost Code 0100S; Changed Vendor Number from 0 to 123",
                                      "Job J-1, Cost Code 0100S; Changed Contract Date from 3/4/26 to 5/6/26",
                                      "Job J-1, Cost Code 0100S; Marked Inactive"}));
  JCC.VendorNo = 0;
  JCC.CurrentBudget = 0;
  JCC.Inactive = 0;
  JCC.ContractDate = 0;
  // Vendor, budget and the inactive mark are back at their snapshot values and give no text. A
  // date of 0 means none, so the cleared contract date reads as removed, not as changed.
  EXPECT_EQ(BudgetLineLogTexts(false, before, "J-1"),
            std::vector<std::string>{"Job J-1, Cost Code 0100S; Removed Contract Date"});
  const LineValues undated = CurrentLineValues();
  JCC.ContractDate = rt::dateFromParts(2026, 12, 1);
  JCC.Description = std::string(120, 'x');
  const auto texts = BudgetLineLogTexts(false, undated, "J-1");
  ASSERT_EQ(texts.size(), 2u);
  // A log text is cut at 100 characters, which the description of 120 alone would exceed.
  EXPECT_EQ(texts[0].size(), 100u);
  EXPECT_EQ(texts[1], "Job J-1, Cost Code 0100S; Added Contract Date: 12/1/26");
  JCC.OriginalBudget = -5;
  // For a new line the snapshot is not compared: description and date still differ from it, yet
  // the one text about the added budget is all that comes back.
  EXPECT_EQ(BudgetLineLogTexts(true, undated, "J-1"),
            std::vector<std::string>{"Added Budget: Job J-1, Cost Code 0100S, Original Budget: -5.00, Current Budget: 0.00"});
}

TEST_F(BudgetLine, SaveLinksThePhaseAndMovesTheCostToComplete) {
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.PercentCompleteMethod = 2;
  db::PUT(SYSTEMS);
  const std::int32_t p10 = addPhase("10", "Foundations");
  const std::int32_t p20 = addPhase("20", "Framing");
  const std::int32_t pNone = addPhase("30", "None");
  JCC.CostCode = "0100";
  JCC.CostType = "L";
  JCC.ControlAccount = "5000";
  JCC.CurrentBudget = 1000;
  JCC.CostToCompleteReported = 500;
  ASSERT_EQ(SaveBudgetLine(true, {"Foundations", "10", p10}, rt::Decimal(1000), {}, "J-1"), 0);
  EXPECT_EQ(links(), 1);
  EXPECT_EQ(LinkedPhase().recordId, p10);

  const LineValues before = CurrentLineValues();
  JCC.CurrentBudget = 1200;
  // The third argument is the current budget before the edit. The cost to complete moves by the
  // difference, 500 + (1,200 - 1,000) = 700, and the link to phase 10 is replaced, not joined by a
  // second one.
  ASSERT_EQ(SaveBudgetLine(false, {"Framing", "20", p20}, rt::Decimal(1000), before, "J-1"), 0);
  EXPECT_EQ(JCC.CostToCompleteReported.value(), rt::Decimal(700));
  EXPECT_EQ(links(), 1);
  EXPECT_EQ(LinkedPhase().phaseNumber, "20");
  // A phase described as None counts as no phase even though it has a row and an id, so the
  // existing link is removed.
  ASSERT_EQ(SaveBudgetLine(false, {"None", "30", pNone}, rt::Decimal(1200), before, "J-1"), 0);
  EXPECT_EQ(links(), 0);

  JCC.CostToCompleteReported = 0;
  // With no cost to complete reported, the line takes the whole current budget of 1,200, although
  // the budget itself did not move in this save.
  ASSERT_EQ(SaveBudgetLine(false, {}, rt::Decimal(1200), before, "J-1"), 0);
  EXPECT_EQ(JCC.CostToCompleteReported.value(), rt::Decimal(1200));
  // One text for the insert and one for each of the three changes: they all pass the first
  // snapshot, so each finds the budget moved from 1,000 to 1,200.
  EXPECT_EQ(logRows().size(), 4u);
  EXPECT_EQ(logRows()[0], "JC Job Setup|Added Budget: Job J-1, Cost Code 0100L, Original Budget: 0.00, Current Budget: 1,000.00");
}

TEST_F(BudgetLine, ARefusedWriteLeavesNoLinkLogOrCostToCompleteAndTheRetryAppliesOnce) {
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.PercentCompleteMethod = 2;
  db::PUT(SYSTEMS);
  const std::int32_t p10 = addPhase("10", "Foundations");
  JCC.CostCode = "0100";
  JCC.CostType = "M";
  JCC.ControlAccount = "5000";
  JCC.CurrentBudget = 1000;
  JCC.CostToCompleteReported = 500;
  ASSERT_EQ(SaveBudgetLine(true, {}, rt::Decimal(1000), {}, "J-1"), 0);
  const LineValues before = CurrentLineValues();
  // The trigger makes the database refuse each update of JCCOST from here on. It is set after the
  // insert, which had to succeed, and being temporary it belongs to this connection alone.
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON JCCOST BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  JCC.CurrentBudget = 1200;
  EXPECT_NE(SaveBudgetLine(false, {"Foundations", "10", p10}, rt::Decimal(1000), before, "J-1"), 0);
  EXPECT_EQ(links(), 0);
  EXPECT_EQ(logRows().size(), 1u);  // the insert's only
  // The buffer must be put back too, not only the tables: had it kept 700, the retry would add the
  // 200 again and reach 900.
  EXPECT_EQ(JCC.CostToCompleteReported.value(), rt::Decimal(500));
  ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER refuse"));
  ASSERT_EQ(SaveBudgetLine(false, {"Foundations", "10", p10}, rt::Decimal(1000), before, "J-1"), 0);
  EXPECT_EQ(JCC.CostToCompleteReported.value(), rt::Decimal(700));
  EXPECT_EQ(links(), 1);
  EXPECT_EQ(logRows().size(), 2u);
}

TEST_F(BudgetLine, NotesOfALineGiveUpGoAndOthersStay) {
  // The first id is the beginning of the second, so the removal has to match the whole owner. The
  // owner joins job, code, type and group, here J-1, 0100, M and A1, and only that note may go.
  for (const char* id : {"J-10100M", "J-10100MA1", "J-10100L"}) {
    db::CLEAR(NOTES);
    NOTE.FileName = "JCCost";
    NOTE.EntityID = id;
    db::ADD(NOTES);
  }
  JCC.CostCode = "0100";
  JCC.CostType = "M";
  JCC.GroupCode = "A1";
  EXPECT_EQ(LineNoteOwner(), "J-10100MA1");
  RemoveLineNotes();
  EXPECT_EQ(db::RECORDS(NOTES), 2);
}

}  // namespace
