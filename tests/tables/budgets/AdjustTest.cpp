// Budget adjustment: the two ways on the same line, rounding, lines without
// an import value, refused percentages and the all-or-nothing run.
#include <gtest/gtest.h>

#include <thread>

#include "BudgetsFixture.h"
#include "tables/budgets/Adjust.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "support/FailingReads.h"
#include "support/HelpPages.h"

// Budget adjustments are run through their two windows, or by calling AdjustAllCodes directly, and
// the stored lines are then read back. A script holds the keystrokes and the answers to messages;
// the driver plays it once the procedure starts, and d.ok() tells whether all went as scripted.
// The record buffers and AdjustmentPercent are shared by the fixture, the windows and the checks,
// so SetUp puts them in a known state before each test.
extern "C" void ADJUSTBUDGETS();
extern "C" void ADJUSTBUDGETGLOBAL();

namespace {

using budgettest::money;

class Adjust : public budgettest::BudgetCompany {
 protected:
  void SetUp() override {
    BudgetCompany::SetUp();
    // Budget 900.00, import value 1,000.00 and change orders 50.00, so the current budget starts
    // at 950.00. The next lines bring a value that needs rounding and one with no import value.
    addLine("J1", "0100", 'L', "", "900.00", "1000.00", "50.00");
    addLine("J1", "0200", 'M', "", "20.00", "1.01");
    addLine("J1", "0300", 'S', "", "300.00", "0");
    // Same code and type as J1's first line, so an adjustment that strayed beyond its job would
    // show here.
    addLine("J2", "0100", 'L', "", "5.00", "10.00");
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    // The percentage outlives the window that set it, so it is zeroed to keep one test's entry out
    // of the next.
    tlyjc::budgets::AdjustmentPercent.set(rt::Decimal());
  }
  // Gives original contract, original budget, current budget and percentage, in that order. The
  // line is loaded into JCC, replacing what was there; a line not found gives "missing" instead of
  // figures left in the buffer.
  static std::string figures(const char* mask, const char* job = "J1") {
    if (!line(job, mask)) return "missing";
    return rt::Decimal(JCC.OriginalContract).toString() + "/" + rt::Decimal(JCC.OriginalBudget).toString() + "/" +
           rt::Decimal(JCC.CurrentBudget).toString() + "/" + rt::Decimal(JCC.ModifyPercent).toString();
  }
};

TEST_F(Adjust, InPlaceKeepsChangeOrdersAndTabbingReappliesPercentages) {
  ui::Script s;
  s.window("Adjust Imported Cost Code Budgets")
      .choose("?LIST", 1)
      .press("?CHANGE")
      .editType("?LIST", "75")
      .editKey("?LIST", ui::Key::Tab)   // saved; the next row opens
      .editKey("?LIST", ui::Key::Tab)   // 0200M passed with its 0 %
      .editType("?LIST", "40")          // 0300S has no import value
      .editKey("?LIST", ui::Key::Enter)
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(ADJUSTBUDGETS);
  EXPECT_TRUE(d.ok()) << d.report();
  // 1,000.00 at 75 % is 750.00, and 50.00 of change orders makes 800.00. The original contract is
  // not touched in place.
  EXPECT_EQ(figures("0100L"), "0.00/750.00/800.00/75.00");
  // Tabbing through saves the row as well: 1.01 at 0 % replaces the 20.00 budget with zero.
  EXPECT_EQ(figures("0200M"), "0.00/0.00/0.00/0.00");
  // The percentage is stored, but with no import value to scale the budgets stay.
  EXPECT_EQ(figures("0300S"), "0.00/300.00/300.00/40.00");
  EXPECT_EQ(figures("0100L", "J2"), "0.00/5.00/5.00/0.00");
}

TEST_F(Adjust, AllCodesScalesEveryImportedLineOfTheJobOnly) {
  ui::Script s;
  s.window("ADJUSTBUDGETGLOBAL$WINDOW")
      .call([](ui::Window& w) { EXPECT_EQ(w.title, "Adjust All Codes  (J1 - Main Street)"); })
      .type("?MOD:ADJUSTMENTPERCENT", "50.50").press("?PROCEED").answer(1, "Process Complete");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(ADJUSTBUDGETGLOBAL);
  EXPECT_TRUE(d.ok()) << d.report();
  // 1,000.00 at 50.50 % goes into all three amounts; the 50.00 of change orders is not added,
  // unlike in place.
  EXPECT_EQ(figures("0100L"), "505.00/505.00/505.00/50.50");
  EXPECT_EQ(figures("0200M"), "0.51/0.51/0.51/50.50");  // 0.51005
  // Passed over entirely: even the percentage stays 0.00, where the in-place edit would store it.
  EXPECT_EQ(figures("0300S"), "0.00/300.00/300.00/0.00");
  EXPECT_EQ(figures("0100L", "J2"), "0.00/5.00/5.00/0.00");
  EXPECT_EQ(tlyjc::budgets::AdjustmentPercent.get().toString(), "50.50");
}

TEST_F(Adjust, TheSameLineBothWays) {
  EXPECT_TRUE(tlyjc::budgets::AdjustAllCodes("J1", money("75")));
  // At the same 75 % the in-place edit gives a current budget of 800.00 and leaves the original
  // contract at zero.
  EXPECT_EQ(figures("0100L"), "750.00/750.00/750.00/75.00");
}

TEST_F(Adjust, AllCodesRefusesZeroAndPercentagesThatDoNotFit) {
  // Set beforehand to show that the window opens with the last percentage. Each refusal below
  // leaves the window open for another entry.
  tlyjc::budgets::AdjustmentPercent.set(money("12.5"));
  ui::Script s;
  s.window("ADJUSTBUDGETGLOBAL$WINDOW")
      .expect("?MOD:ADJUSTMENTPERCENT", "12.50%")
      .type("?MOD:ADJUSTMENTPERCENT", "0")
      .press("?PROCEED")
      .answer(1, "No Percentage Entered")
      .type("?MOD:ADJUSTMENTPERCENT", "1000")
      .press("?PROCEED")
      .answer(1, "-999.99 and 999.99")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(ADJUSTBUDGETGLOBAL);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(figures("0100L"), "0.00/900.00/950.00/0.00");
}

TEST_F(Adjust, InPlaceRefusesAPercentageThatDoesNotFit) {
  ui::Script s;
  s.window("Adjust Imported Cost Code Budgets")
      .choose("?LIST", 1)
      .press("?CHANGE")
      .editType("?LIST", "1500")
      .editKey("?LIST", ui::Key::Enter)
      .answer(1, "\"1500\" is too large; the field keeps its value.")
      .editType("?LIST", "10")
      .editKey("?LIST", ui::Key::Enter)
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(ADJUSTBUDGETS);
  EXPECT_TRUE(d.ok()) << d.report();
  // The refused 1500 leaves the row in edit, so 10 is typed over it: 100.00, plus 50.00 of change
  // orders.
  EXPECT_EQ(figures("0100L"), "0.00/100.00/150.00/10.00");
}

// The budgets a percentage gives are checked against their 15.2 fields
// before any is written: 9,000,000,000,000.00 at 200 % is
// 18,000,000,000,000.00, which no such field holds. Nothing is written, and
// the message names the job and the line.
TEST_F(Adjust, BudgetsTheirFieldsCannotHoldAreRefusedNamingJobAndLine) {
  addLine("J1", "0400", 'G', "", "1.00", "9000000000000.00");
  ui::Script s;
  s.window("ADJUSTBUDGETGLOBAL$WINDOW")
      .type("?MOD:ADJUSTMENTPERCENT", "200")
      .press("?PROCEED")
      .answer(1, "Job J1, cost code 0400G: the adjusted budget 18,000,000,000,000.00 is too large for its field.")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(ADJUSTBUDGETGLOBAL);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages().size(), 1u) << "no \"Process Complete\"";
  // 0100L would have fitted at 2,000.00 and comes before 0400G, so its old figures show that one
  // line too large stops the whole run.
  EXPECT_EQ(figures("0100L"), "0.00/900.00/950.00/0.00");
  EXPECT_EQ(figures("0400G"), "0.00/1.00/1.00/0.00");
  // In place: 9,000,000,000,000.00 at 150 % is 13,500,000,000,000.00.
  ui::Script inPlace;
  // 0400G is the job's fourth line, hence row 4. After the refusal the edit is still open and Esc
  // gives it up.
  inPlace.window("Adjust Imported Cost Code Budgets")
      .choose("?LIST", 4)
      .press("?CHANGE")
      .editType("?LIST", "150")
      .editKey("?LIST", ui::Key::Enter)
      .answer(1, "Job J1, cost code 0400G: the original budget 13,500,000,000,000.00 is too large for its field.")
      .editKey("?LIST", ui::Key::Esc)
      .press("?CLOSE");
  ui::HeadlessDriver d2(inPlace);
  tlytest::fromMenu(ADJUSTBUDGETS);
  EXPECT_TRUE(d2.ok()) << d2.report();
  EXPECT_EQ(figures("0400G"), "0.00/1.00/1.00/0.00");
}

// The job's total budget follows what the adjustment wrote, in its
// transaction: 505.00 + 0.51 + 300.00 = 805.51 after 50.50 %.
TEST_F(Adjust, TheJobsTotalBudgetFollowsTheAdjustedLines) {
  EXPECT_TRUE(tlyjc::budgets::AdjustAllCodes("J1", money("50.50")));
  // The header is cleared and fetched again, so the total checked is the stored one and not a
  // value left in the buffer.
  db::CLEAR(JCH);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(rt::Decimal(JCH.TotalBudget).toString(), "805.51");
}

// Another station saves 0100L (current 999.00) while its percentage is being
// edited in place; the adjustment computed from the row as read is not saved
// over it: the user is told and B's figures stand.
TEST_F(Adjust, InPlaceAdjustmentOfALineSavedElsewhereIsNotSavedOver) {
  ui::Script s;
  s.window("Adjust Imported Cost Code Budgets")
      .choose("?LIST", 1)
      .press("?CHANGE")
      .editType("?LIST", "75")
      .call([](ui::Window&) {
        // The other station is a thread with a connection of its own, which it closes before it
        // ends.
        std::thread b([] {
          db::OPEN(JCCOST);
          ASSERT_TRUE(line("J1", "0100L"));
          JCC.CurrentBudget = money("999.00");
          db::PUT(JCCOST);
          EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
          db::CLOSE(JCCOST);
          db::Connection::closeThread();
        });
        // Waits for the other save to finish, so that Enter surely comes after it.
        b.join();
      })
      .editKey("?LIST", ui::Key::Enter)
      .answer(1, "Record Was Not Updated")
      .editKey("?LIST", ui::Key::Esc)
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(ADJUSTBUDGETS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(figures("0100L"), "0.00/900.00/999.00/0.00");
}

TEST_F(Adjust, AFailedWriteMidwayLeavesEveryLineAsItWas) {
  // One update goes through and the second is refused. The message names 0200M, so 0100L had
  // already been written and its old figures below show that the write was undone.
  refuseAfter("JCCOST", "UPDATE", 1);
  ui::Script s;
  s.answer(1, "Saving JCCost (0200M)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::AdjustAllCodes("J1", money("75")));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(figures("0100L"), "0.00/900.00/950.00/0.00");
}

// The job's lines damaged under the run, at the first of them or after
// some: Adjust All Codes changes no line and says which table it could not
// read and why, and its window stays for another try.
TEST_F(Adjust, AllCodesOverLinesThatCannotBeReadChangesNothingAndSaysWhy) {
  // With 0 the first read fails; with 1 a line has been read before the failure.
  for (const std::uint64_t after : {0u, 1u}) {
    SCOPED_TRACE(after);
    ui::Script s;
    s.window("ADJUSTBUDGETGLOBAL$WINDOW")
        .type("?MOD:ADJUSTMENTPERCENT", "50.50")
        .call([after](ui::Window&) { db::failReads("JCCOST", {.after = after}); })
        .press("?PROCEED")
        .answer(1, "Reading JCCost")
        .call([](ui::Window&) { db::clearReadFaults(); })
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(ADJUSTBUDGETGLOBAL);
    // Cleared here too, in case the script stopped before its own clearing step; figures() must be
    // able to read the lines.
    db::clearReadFaults();
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].title, "Process Not Completed");
    EXPECT_EQ(d.messages()[0].text,
              tlytest::kDamagedPage + " (11) Reading JCCost (job J1)\n\nNothing was changed.");
    EXPECT_EQ(figures("0100L"), "0.00/900.00/950.00/0.00");
    EXPECT_EQ(figures("0200M"), "0.00/20.00/20.00/0.00");
  }
}

TEST_F(Adjust, AHeldCompanyChangesNothing) {
  // Holds the company until the end of the test, so it has to be created before the run. The lines
  // can still be read meanwhile.
  OtherStation other(companyFile);
  ui::Script s;
  s.answer(1, "Nothing was changed");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::AdjustAllCodes("J1", money("75")));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(figures("0100L"), "0.00/900.00/950.00/0.00");
}

}  // namespace

// A header sort is kept: the browse opens again in it. Help opens the
// window's page.
TEST_F(Adjust, HeaderSortIsKeptForTheNextOpeningAndHelpOpensItsPage) {
  // HELPNAME is shared by the whole program, so its value is put back after the last window.
  const auto oldHelp = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened help;
  // Joins the first column of the list's rows from top to bottom, so one comparison checks both
  // content and order.
  auto firstCodes = [](ui::Window& w) {
    const auto* l = w.control("?LIST")->source;
    std::string out;
    for (int r = 1; r <= l->rowCount(); ++r) out += rt::CLIP(l->cell(r, 1)) + " ";
    return out;
  };
  {
    ui::Script s;
    s.window("Adjust Imported Cost Code Budgets")
        .call([&](ui::Window& w) { EXPECT_EQ(firstCodes(w), "0100L 0200M 0300S "); })
        .header("?LIST", 5)  // Current Budget, smallest first
        .call([&](ui::Window& w) { EXPECT_EQ(firstCodes(w), "0200M 0300S 0100L "); })
        .press("?HELP")
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(ADJUSTBUDGETS);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // The second opening has a new script and driver; the first pair has ended with its block, so
  // only the stored sort can carry over.
  ui::Script s;
  s.window("Adjust Imported Cost Code Budgets")
      .call([&](ui::Window& w) {
        EXPECT_EQ(firstCodes(w), "0200M 0300S 0100L ");
        // Columns count from 0 here and from 1 in the script, so this is the header clicked as
        // column 5.
        EXPECT_NE(w.control("?LIST")->columns[4].header.find("[+]"), std::string::npos);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(ADJUSTBUDGETS);
  HELPNAME = oldHelp;
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(help.topics(), std::vector<std::string>{"html/JC_Cost_Code_Budget.htm#adjust_imported_budgets"});
}
