// Duplicating budget lines under another group: the three kinds, Keep and
// Zero, the checks of Proceed, copies the group already holds and the
// all-or-nothing run.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "db/ErrorClass.h"
#include "tables/budgets/Duplicate.h"
#include "support/FailingReads.h"
#include "ui/HeadlessDriver.h"

extern "C" void DUPLICATECODES();

namespace {

using budgettest::money;

class Duplicate : public budgettest::BudgetCompany {
 protected:
  void SetUp() override {
    BudgetCompany::SetUp();
    addLine("J1", "0100", 'L', "", "100.00", "0", "10.00");
    addLine("J1", "0200", 'M', "A", "200.00");
    addLine("J1", "0300", 'S', "A", "300.00");
    addLine("J2", "0100", 'L', "", "5.00");
    JOBFIELD = "J1";
  }
  static void run(ui::Script& s) {
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(DUPLICATECODES);
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

TEST_F(Duplicate, KindsChooseTheLinesAndAmountsAreKeptOrZeroed) {
  struct Case {
    const char* name;
    const char* kindRadio;
    const char* source;
    int pickRow;  // kind L: the available row moved across
    const char* amounts;
    std::vector<std::string> masks;
    const char* message;
  } cases[] = {
      {"all, keep", "?KINDA", "", 0, "&Keep Amount", {"0100L", "0100LB", "0200MA", "0200MB", "0300SA", "0300SB"},
       "3 new\nbudget codes"},
      {"group A, zero", "?KINDG", "A", 0, "&Zero Amount", {"0100L", "0200MA", "0200MB", "0300SA", "0300SB"},
       "2 new\nbudget codes"},
      {"chosen, keep", "?KINDL", "", 2, "&Keep Amount", {"0100L", "0200MA", "0200MB", "0300SA"}, "one new\nbudget code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ui::Script s;
    s.window("Duplicate Cost Code Budgets").type("?TARGETGROUP", "B").radio(c.kindRadio);
    if (*c.source) s.type("?SOURCEGROUP", c.source);
    if (c.pickRow) s.choose("?AVAILABLE", c.pickRow).press("?MOVERIGHT");
    s.press("?PROCEED").answer(c.amounts, "which will be B on the").answer(1, c.message).press("?CLOSE");
    run(s);
    EXPECT_EQ(masks("J1"), c.masks);
    EXPECT_EQ(masks("J2"), std::vector<std::string>{"0100L"});
  }
}

TEST_F(Duplicate, ACopyStartsWithoutCostsAndKeepsOrZeroesItsBudgets) {
  tlyjc::budgets::DuplicateRequest r;
  r.job = "J1";
  r.kind = 'A';
  r.targetGroup = "B";
  r.recordIds = {"J1        0100      L   "};
  ui::Script s;
  ui::HeadlessDriver d(s);
  EXPECT_EQ(tlyjc::budgets::DuplicateBudgets(r).created, 1);
  ASSERT_TRUE(line("J1", "0100LB"));
  EXPECT_EQ(JCC.RecordID, "J1        0100      LB  ");
  EXPECT_EQ(JCC.GroupCode, "B");
  EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), "110.00");
  EXPECT_EQ(rt::Decimal(JCC.ChangeOrders).toString(), "10.00");
  EXPECT_TRUE(rt::Decimal(JCC.CostToDate).isZero());
  EXPECT_TRUE(rt::Decimal(JCC.CommittedCosts).isZero());
  EXPECT_TRUE(rt::Decimal(JCC.BilledToDate).isZero());
  EXPECT_EQ(JCC.PercentComplete, 0.0);
  EXPECT_EQ(JCC.Description, "Line 0100");
  r.targetGroup = "C";
  r.zeroAmounts = true;
  EXPECT_EQ(tlyjc::budgets::DuplicateBudgets(r).created, 1);
  ASSERT_TRUE(line("J1", "0100LC"));
  EXPECT_TRUE(rt::Decimal(JCC.CurrentBudget).isZero());
  EXPECT_TRUE(rt::Decimal(JCC.OriginalBudget).isZero());
  EXPECT_TRUE(rt::Decimal(JCC.ChangeOrders).isZero());
}

TEST_F(Duplicate, ProceedChecksInOrder) {
  ui::Script s;
  s.window("Duplicate Cost Code Budgets")
      .press("?PROCEED")  // no target: focus only
      .type("?TARGETGROUP", "A")
      .radio("?KINDG")
      .type("?SOURCEGROUP", "A")
      .press("?PROCEED")
      .answer(1, "Invalid Selections")
      .type("?SOURCEGROUP", "")
      .type("?TARGETGROUP", "B")
      .press("?PROCEED")  // group kind without a source: focus only
      .radio("?KINDL")
      .press("?PROCEED")
      .answer(1, "No Budgets Selected")
      .radio("?KINDA")
      .press("?PROCEED")
      .answer("&Cancel")
      .press("?CLOSE");
  run(s);
  EXPECT_EQ(masks("J1").size(), 3u);
}

TEST_F(Duplicate, CopiesTheGroupAlreadyHoldsAreSkippedAndNamed) {
  ui::Script s;
  s.window("Duplicate Cost Code Budgets")
      .type("?TARGETGROUP", "A")
      .press("?PROCEED")
      .answer("&Keep Amount")
      .answer(1, "one new\nbudget code has been created.\n\nThese budgets were not copied, the group already "
                 "has them:\n   0200MA\n   0300SA")
      .press("?CLOSE");
  run(s);
  EXPECT_EQ(masks("J1"), (std::vector<std::string>{"0100L", "0100LA", "0200MA", "0300SA"}));
}

// The job's lines that cannot all be read (a damaged page after the first)
// would offer "all" as the lines read so far: the window lists none and
// tells the failure, so Proceed copies nothing.
TEST_F(Duplicate, LinesThatCannotBeReadListNoneAndCopyNothing) {
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Duplicate Cost Code Budgets")
      .call([](ui::Window& w) {
        db::clearReadFaults();
        EXPECT_EQ(w.control("?AVAILABLE")->source->rowCount(), 0);
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCost")});
      })
      .type("?TARGETGROUP", "B")
      .press("?PROCEED")
      .answer("&Keep Amount")
      .answer(1, "no new\nbudget codes were created.")
      .press("?CLOSE");
  {
    tlytest::FailingReads damaged("JCCOST", {.after = 1});
    run(s);
  }
  EXPECT_EQ(masks("J1"), (std::vector<std::string>{"0100L", "0200MA", "0300SA"}));
}

// A line damaged under the run: nothing is copied and the run says which
// table it could not read and why, never that the line went meanwhile or
// is no copy to make.
TEST_F(Duplicate, ALineThatCannotBeReadCopiesNothingAndSaysWhy) {
  ui::Script s;
  s.window("Duplicate Cost Code Budgets")
      .type("?TARGETGROUP", "B")
      .call([](ui::Window&) { db::failReads("JCCOST", {.after = 1, .stays = true}); })
      .press("?PROCEED")
      .answer("&Keep Amount")
      .answer(1, "Reading JCCost")
      .call([](ui::Window&) { db::clearReadFaults(); })
      .press("?CLOSE");
  run(s);
  db::clearReadFaults();
  EXPECT_EQ(masks("J1"), (std::vector<std::string>{"0100L", "0200MA", "0300SA"}));
}

// "Duplicate All Budgets" moves the lines across from the last to the first
// and copies them in that order: of two lines whose copies into group B are
// one record (0100L and 0100LA both give 0100LB), the later cost code,
// 0100LA (400.00), is copied and 0100L is named as not copied.
TEST_F(Duplicate, OfTwoLinesGivingOneCopyTheLaterCostCodeIsCopied) {
  addLine("J1", "0100", 'L', "A", "400.00");
  ui::Script s;
  s.window("Duplicate Cost Code Budgets")
      .type("?TARGETGROUP", "B")
      .press("?PROCEED")
      .answer("&Keep Amount")
      .answer(1, "The process has been completed, 3 new\nbudget codes have been created.\n\nThese budgets were not "
                 "copied, the group already has them:\n   0100L\n")
      .press("?CLOSE");
  run(s);
  EXPECT_EQ(masks("J1"),
            (std::vector<std::string>{"0100L", "0100LA", "0100LB", "0200MA", "0200MB", "0300SA", "0300SB"}));
  ASSERT_TRUE(line("J1", "0100LB"));
  EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), "400.00");
}

TEST_F(Duplicate, AFailedInsertMidwayAddsNothing) {
  refuseAfter("JCCOST", "INSERT", 1);
  ui::Script s;
  s.window("Duplicate Cost Code Budgets")
      .type("?TARGETGROUP", "B")
      .press("?PROCEED")
      .answer("&Keep Amount")
      .answer(1, "Inserting JCCost (0200MB)")
      .press("?CLOSE");
  run(s);
  EXPECT_EQ(masks("J1").size(), 3u);
}

TEST_F(Duplicate, AHeldCompanyAddsNothing) {
  OtherStation other(companyFile);
  ui::Script s;
  s.window("Duplicate Cost Code Budgets")
      .type("?TARGETGROUP", "B")
      .press("?PROCEED")
      .answer("&Keep Amount")
      .answer(1, "Nothing was changed")
      .press("?CLOSE");
  run(s);
  EXPECT_EQ(masks("J1").size(), 3u);
}

}  // namespace
