// Inserting a purchase option: the list, ways C and N on the example option,
// a line in another group, an unknown option and the all-or-nothing run.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "tables/budgets/PurchaseOption.h"
#include "db/ErrorClass.h"
#include "support/FailingReads.h"
#include "ui/HeadlessDriver.h"

// Inserts a purchase option into job J1, in some tests through the window and in others by calling
// InsertPurchaseOption. An option is a change order kept under the job name "Options", with its
// items as details. The window takes the option from DECIMALVARIABLE and the job from JCH. Results
// are read back from the cost lines, the change orders and the job's totals through global record
// buffers, so the order of reads matters to the checks. A failed insert must leave nothing behind.
extern "C" void IMPORTPURCHASEOPTION();

namespace {

using budgettest::money;

class PurchaseOption : public budgettest::BudgetCompany {
 protected:
  void SetUp() override {
    BudgetCompany::SetUp();
    addCode("0100", "Framing");
    addLine("J1", "0100", 'L', "", "200.00");
    db::CLEAR(JCCOH);
    JCCOH.JobID = "Options";
    JCCOH.ChangeOrderID = "OPT-7";
    JCCOH.Description = "Deck";
    JCCOH.RequestedAmt = money("2000.00");
    JCCOH.RequestedTime = 3;
    db::ADD(JCCOH);
    // The table gives the number on adding, so it is read after the ADD; the items need it as
    // their link to the option.
    coid = JCCOH.COID;
    item("0100", 'L', "1000.00", "10");
    item("0200", 'M', "500.00", "0");
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    DECIMALVARIABLE = coid;
  }
  // Leaves JCCOD on the record just added; the test that sums items relies on this to alter that
  // record.
  void item(const char* code, char type, const char* amount, const char* quantity) {
    db::CLEAR(JCCOD);
    JCCOD.COID = coid;
    JCCOD.JobID = "Options";
    JCCOD.CostCode = code;
    JCCOD.CostType = std::string(1, type);
    JCCOD.BudgetRevisionAmt = money(amount);
    JCCOD.QuantityRevisionAmt = money(quantity);
    JCCOD.UnitName = "EA";
    JCCOD.VendorID = 42;
    db::ADD(JCCOD);
  }
  // Gives original budget, change orders, current budget and current units. It leaves JCC on the
  // line found, so later checks of JCC fields concern the mask last asked for.
  static std::string figures(const char* mask) {
    if (!line("J1", mask)) return "missing";
    return rt::Decimal(JCC.OriginalBudget).toString() + "/" + rt::Decimal(JCC.ChangeOrders).toString() + "/" +
           rt::Decimal(JCC.CurrentBudget).toString() + "/" + rt::Decimal(JCC.CurrentUnitBudget).toString();
  }
  static int changeOrders() {
    int n = 0;
    db::SET(JCCOH);
    // Counts J1's alone, since the option itself lies in this table under "Options".
    for (db::NEXT(JCCOH); !rt::ERRORCODE(); db::NEXT(JCCOH)) n += JCCOH.JobID.clip() == "J1";
    // The loop ends on a read error at the end of the file, which must not be taken for a failure
    // later.
    rt::clearError();
    return n;
  }
  // Current contract / budget-change total / total budget of J1's row.
  static std::string jobTotals() {
    // Reads through the alias so that JCH, which names the window's job, stays as it is.
    db::CLEAR(JCH1);
    JCH1.JobID = "J1";
    db::GET(JCHEADERALIAS, JCH1_KEYJOBID);
    if (rt::ERRORCODE()) return "missing";
    return rt::Decimal(JCH1.CurrentContract).toString() + "/" + rt::Decimal(JCH1.ChangeOrderBudgetTotal).toString() +
           "/" + rt::Decimal(JCH1.TotalBudget).toString();
  }
  std::int32_t coid = 0;
};

// 0200M has neither a line in J1 nor a dictionary entry, so it is flagged and has no description.
// It still counts in the total: 1,000.00 + 500.00.
TEST_F(PurchaseOption, TheListMarksCodesNotBudgetedAndTotalsTheItems) {
  rt::Decimal total;
  const auto read = tlyjc::budgets::PurchaseOptionLines(coid, "J1", total);
  ASSERT_TRUE(read);
  const auto& lines = *read;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0].notBudgeted);
  EXPECT_EQ(lines[0].costCode, "0100L");
  EXPECT_EQ(lines[0].description, "Framing");
  EXPECT_TRUE(lines[1].notBudgeted);
  EXPECT_EQ(lines[1].description, "");
  EXPECT_EQ(total.toString(), "1500.00");
}

// The script picks no way, so this also shows that the change order is the window's default. The
// original budget stays at 200.00 and the item goes to change orders: 200.00 + 1,000.00 =
// 1,200.00.
TEST_F(PurchaseOption, WayCMakesAnApprovedChangeOrder) {
  ui::Script s;
  s.window("Confirm Insert of Purchase Option (Deck)").expect("?JCCOH1:REQUESTEDAMT", "2,000.00").press("?PROCEED");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTPURCHASEOPTION);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(figures("0100L"), "200.00/1000.00/1200.00/10.0000");
  EXPECT_EQ(figures("0200M"), "0.00/500.00/500.00/0.0000");
  EXPECT_EQ(JCC.VendorNo, 42);
  EXPECT_EQ(JCC.UnitName, "EA");
  db::CLEAR(JCCOH);
  JCCOH.JobID = "J1";
  db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
  db::NEXT(JCCOH);
  ASSERT_EQ(JCCOH.JobID, "J1");
  EXPECT_EQ(JCCOH.Status, "Approved");
  EXPECT_EQ(JCCOH.ChangeOrderID, "OPT-7");
  EXPECT_EQ(rt::Decimal(JCCOH.ApprovedAmt).toString(), "2000.00");
  EXPECT_EQ(rt::Decimal(JCCOH.BudgetAmt).toString(), "1500.00");
  std::vector<std::string> details;
  db::CLEAR(JCCOD);
  JCCOD.COID = JCCOH.COID;
  db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
  // The key order runs on into other change orders, so the COID test ends the walk.
  for (db::NEXT(JCCOD); !rt::ERRORCODE() && JCCOD.COID == JCCOH.COID; db::NEXT(JCCOD))
    details.push_back(JCCOD.CostCode.clip() + "|" + JCCOD.CostType.clip());
  // The new details carry code and type together in CostCode and leave CostType empty, unlike the
  // option's own items.
  EXPECT_EQ(details, (std::vector<std::string>{"0100L|", "0200M|"}));
  // The approved change order in the job's totals: contract 0 + 2,000.00,
  // budget changes 0 + 1,500.00, lines 1,200.00 + 500.00.
  EXPECT_EQ(jobTotals(), "2000.00/1500.00/1700.00");
}

TEST_F(PurchaseOption, WayNRaisesOriginalBudgetsWithoutAChangeOrder) {
  ui::Script s;
  s.window("Confirm Insert of Purchase Option (Deck)").radio("?WAYN").press("?PROCEED");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTPURCHASEOPTION);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(figures("0100L"), "1200.00/0.00/1200.00/10.0000");
  EXPECT_EQ(figures("0200M"), "500.00/0.00/500.00/0.0000");
  EXPECT_EQ(changeOrders(), 0);
  EXPECT_EQ(jobTotals(), "0.00/0.00/1700.00") << "no change order: the contract stays";
}

TEST_F(PurchaseOption, OnlyTheBlankGroupLineIsMatched) {
  db::CLEAR(JCC);
  // Loads the blank group line into JCC for the DELETE. Only group A is left then, so the insert
  // has to make a new 0100L line of 1,000.00 and leave group A's 200.00 alone.
  line("J1", "0100L");
  db::DELETE(JCCOST);
  addLine("J1", "0100", 'L', "A", "200.00");
  EXPECT_TRUE(tlyjc::budgets::InsertPurchaseOption(coid, 'N', "J1"));
  EXPECT_EQ(figures("0100LA"), "200.00/0.00/200.00/0.0000");
  EXPECT_EQ(figures("0100L"), "1000.00/0.00/1000.00/10.0000");
  EXPECT_EQ(JCC.Description, "Framing");
}

TEST_F(PurchaseOption, AnUnknownOptionWritesNothing) {
  ui::Script s;
  s.answer(1, "Purchase Option Not Found");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::InsertPurchaseOption(coid + 99, 'C', "J1"));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(changeOrders(), 0);
}

// 0100L has a line and needs only an update, so 0200M is the first insert into JCCOST and the one
// refused. Neither the change order nor the raise of 0100L may remain.
TEST_F(PurchaseOption, AFailedWriteMidwayLeavesNoChangeOrderAndNoBudget) {
  refuseAfter("JCCOST", "INSERT", 0);
  ui::Script s;
  s.answer(1, "Inserting JCCost (0200M)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::InsertPurchaseOption(coid, 'C', "J1"));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(changeOrders(), 0);
  EXPECT_EQ(figures("0100L"), "200.00/0.00/200.00/0.0000");
}

// Items that cannot be read (a damaged page): the option's window does not
// open, and an insert writes no change order and no budget, saying which
// table and why. Before, the option went in without the items it could not
// read.
TEST_F(PurchaseOption, ItemsThatCannotBeReadInsertNothingAndSayWhy) {
  {
    // One read succeeds before the failure, so this covers an option whose items were partly read.
    tlytest::FailingReads damaged("JCCOD", {.after = 1});
    ui::Script s;
    s.answer(1, "Nothing was changed.");
    ui::HeadlessDriver d(s);
    EXPECT_FALSE(tlyjc::budgets::InsertPurchaseOption(coid, 'C', "J1"));
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text, tlytest::kDamagedPage + " (11) Reading JCCOD (option " + std::to_string(coid) +
                                        ")\n\nNothing was changed.");
  }
  {
    tlytest::FailingReads damaged("JCCOD");
    db::ERRORCLASS::recorded(true);
    ui::HeadlessDriver d;
    tlytest::fromMenu(IMPORTPURCHASEOPTION);
    // The call to front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(d.windowsOpened().empty()) << d.windowsOpened().front();
    const auto told = db::ERRORCLASS::recorded();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, tlytest::toldReading("JCCOD"));
  }
  EXPECT_EQ(changeOrders(), 0);
  EXPECT_EQ(figures("0100L"), "200.00/0.00/200.00/0.0000");
}

TEST_F(PurchaseOption, AHeldCompanyWritesNothing) {
  // Has to live through the insert, which must meet the company while the other station holds it.
  OtherStation other(companyFile);
  ui::Script s;
  s.answer(1, "Nothing was changed");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::InsertPurchaseOption(coid, 'N', "J1"));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(figures("0100L"), "200.00/0.00/200.00/0.0000");
}

// Items of one line go into it together; a new line takes its first item's
// unit and vendor.
TEST_F(PurchaseOption, ItemsOfOneLineAreSummedIntoIt) {
  // 0100L gets 1,000.00 + 50.00 on top of 200.00, making 1,250.00, and 10 + 2 units. 0200M gets
  // 500.00 + 25.00 = 525.00 and 0 + 1 unit. The way decides only whether the sum lands in original
  // budgets or change orders.
  struct Case {
    char way;
    const char *existing, *added;
  } cases[] = {
      {'N', "1250.00/0.00/1250.00/12.0000", "525.00/0.00/525.00/1.0000"},
      {'C', "200.00/1050.00/1250.00/12.0000", "0.00/525.00/525.00/1.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    // Builds a fresh company for each way; otherwise the second case would add to the first one's
    // budgets.
    TearDown();
    SetUp();
    item("0100", 'L', "50.00", "2");
    item("0200", 'M', "25.00", "1");
    // JCCOD still holds the 25.00 item just added. Giving it another vendor and unit makes the
    // checks for 42 and EA prove that the first item decides.
    JCCOD.VendorID = 7;
    JCCOD.UnitName = "BOX";
    db::PUT(JCCOD);
    ASSERT_TRUE(tlyjc::budgets::InsertPurchaseOption(coid, c.way, "J1"));
    EXPECT_EQ(figures("0100L"), c.existing);
    EXPECT_EQ(figures("0200M"), c.added);
    EXPECT_EQ(JCC.VendorNo, 42);
    EXPECT_EQ(JCC.UnitName, "EA");
  }
}

TEST_F(PurchaseOption, ALineChangedByAnotherStationAfterTheListingKeepsThatChange) {
  rt::Decimal total;
  const auto lines = tlyjc::budgets::PurchaseOptionLines(coid, "J1", total);
  ASSERT_TRUE(lines);
  ASSERT_FALSE((*lines)[0].notBudgeted);
  // The stored amount is in hundredths, so 10000 adds 100.00. The insert must build on the line as
  // it now stands: 200.00 + 100.00 + 1,000.00 = 1,300.00, while the original budget reaches
  // 1,200.00.
  otherStationWrites(companyFile,
                     "UPDATE JCCOST SET CurrentBudget = CurrentBudget + 10000, tly_ver = tly_ver + 1 WHERE EntryMask = '0100L'");
  ASSERT_TRUE(tlyjc::budgets::InsertPurchaseOption(coid, 'N', "J1"));
  EXPECT_EQ(figures("0100L"), "1200.00/0.00/1300.00/10.0000");
}

TEST_F(PurchaseOption, ARefusedLineInTheMiddleIsNamedAndNothingIsWritten) {
  // Both codes get lines beforehand, so their items are updates and the refusal of 0300L falls
  // between other items.
  for (const char* code : {"0300", "0400"}) {
    addLine("J1", code, 'L', "", "10.00");
    item(code, 'L', "5.00", "1");
  }
  refuseUpdatesOf("JCCOST", {{"EntryMask", "0300L"}});
  ui::Script s;
  s.answer(1, "Saving JCCost (0300L)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::InsertPurchaseOption(coid, 'C', "J1"));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(changeOrders(), 0);
  EXPECT_EQ(figures("0100L"), "200.00/0.00/200.00/0.0000");
  EXPECT_EQ(figures("0300L"), "10.00/0.00/10.00/0.0000");
  EXPECT_EQ(figures("0400L"), "10.00/0.00/10.00/0.0000");
  // This line would have been new, so its absence shows that inserts are undone as well as
  // updates.
  EXPECT_FALSE(line("J1", "0200M"));
}

}  // namespace
