// Forcing a cost code's defaults into its budget lines: which fields each
// option reaches per cost type, the department digits, the blank-craft
// questions and the all-or-nothing run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "BudgetsFixture.h"
#include "support/ServerCompany.h"
#include "tables/budgets/ForceDefaults.h"
#include "ui/HeadlessDriver.h"

namespace {

using budgettest::money;

// Each test fills the global JCD buffer with a cost code, starts the run either directly through
// ForceDefaultsRun or through the scripted ForceDefaults window, and then reads the budget lines
// back as joined strings. JCD is never added to its table here, so the run has to take its
// defaults from that buffer. SetUp therefore has to leave JCD loaded, and a test must not clear it
// before starting the run. The failing runs compare against the values SetUp stored.
class Force : public budgettest::BudgetCompany {
 protected:
  void SetUp() override {
    BudgetCompany::SetUp();
    departmentalCompany();
    db::CLEAR(JCHEADER);
    JCH.JobID = "J2";
    // J2 has a department and J1 is given none here, so the same labour account gives two results:
    // 5000995000 becomes 5000125000 on J2, with 12 in place of the 99, and stays as it is on J1.
    JCH.DepartmentID = "12";
    db::ADD(JCHEADER);
    addLine("J1", "0100", 'L', "", "1.00");
    addLine("J2", "0100", 'L', "", "1.00");
    addLine("J2", "0100", 'B', "", "1.00");
    addLine("J2", "0100", 'M', "", "1.00");
    addLine("J2", "0200", 'L', "", "1.00");
    db::CLEAR(JCD);
    JCD.CostCode = "0100";
    JCD.Description = "Framing";
    JCD.LaborControl = "5000995000";
    JCD.BurdenControl = "5900";
    // One decimal more than the line shows: 12.345 comes back from the line as 12.35.
    JCD.LaborBurden = 12.345;
    JCD.LaborUnitBurden = money("1.50");
    // Blank on purpose: forcing it wipes the line's OLD craft, which is what the window's second
    // question is about.
    JCD.WCompCraft = "";
    JCD.LBID = "GL1";
    JCD.CertCraft = "CARP";
    // Old values go only onto J2's 0100 lines, so a field that an option leaves alone still shows
    // OLD or 1.00. line() loads the record into JCC, and PUT writes that same record back.
    for (const char* mask : {"0100L", "0100B", "0100M"}) {
      line("J2", mask);
      JCC.WorkersComp = "OLD";
      JCC.PercentBurden = money("1");
      JCC.ControlAccount = "OLDACCT";
      db::PUT(JCCOST);
    }
  }
  // Joins account, burden percent, unit burden, workers' comp craft, liability, certified craft
  // and description with bars, in that order. It loads the line into the shared JCC buffer,
  // replacing whatever was there.
  static std::string fields(const char* job, const char* mask) {
    if (!line(job, mask)) return "missing";
    return JCC.ControlAccount.clip() + "|" + rt::Decimal(JCC.PercentBurden).toString() + "|" +
           rt::Decimal(JCC.UnitBurden).toString() + "|" + JCC.WorkersComp.clip() + "|" + JCC.Liability.clip() + "|" +
           JCC.CertifiedCraft.clip() + "|" + JCC.Description.clip();
  }
};

// Called directly with no script, the run puts no question about the blank craft and simply writes
// it over OLD on the labour line.
TEST_F(Force, EachOptionReachesItsFieldsPerCostType) {
  tlyjc::budgets::ForceOptions o;
  o.accounts = o.burdenPercent = o.unitBurden = o.workersComp = o.liability = o.certifiedCraft = true;
  o.department = o.description = true;
  ASSERT_TRUE(tlyjc::budgets::ForceDefaultsRun(o));
  EXPECT_EQ(fields("J2", "0100L"), "5000125000|12.35|1.50||GL1|CARP|Framing");
  EXPECT_EQ(fields("J1", "0100L"), "5000995000|12.35|1.50||GL1|CARP|Framing");  // no department
  // A burden line takes only the account and the description: its 1.00 percent and OLD craft stay.
  EXPECT_EQ(fields("J2", "0100B"), "590012|1.00|0.00|OLD|||Framing");  // a short account gets the digits too
  // A code without a material account or burden still writes them, so OLDACCT turns blank and 1.00
  // turns 0.00.
  EXPECT_EQ(fields("J2", "0100M"), "|0.00|0.00|OLD|||Framing");  // no material account
  EXPECT_EQ(fields("J2", "0200L"), "|0.00|0.00||||Line 0200");
}

TEST_F(Force, TheWindowAsksAndBlankCraftsCanBeWithdrawn) {
  struct Case {
    const char* name;
    std::vector<const char*> checks;
    // A button of "1" stands for the numeric answer of a plain message; other texts name the
    // button to press.
    std::vector<std::pair<const char*, const char*>> answers;  // button, text
    // Also tells how the case ends: null means the window refuses and stays open, otherwise this
    // is the labour line expected after the run.
    const char* labor;
  } cases[] = {
      {"description alone is no process",
       {"?LOC:DESCRIPTION"},
       {{"1", "You must select at least one process to perform"}},
       nullptr},
      {"blank craft kept", {"?LOC:WORKERSCOMP"}, {{"&Yes", "Are you sure"}, {"&Yes", "Force Blank Work Comp?"}},
       "OLDACCT|1.00|0.00||||Line 0100"},
      {"blank craft withdrawn", {"?LOC:WORKERSCOMP"}, {{"&Yes", "Are you sure"}, {"No", "Force Blank Work Comp?"}},
       "OLDACCT|1.00|0.00|OLD|||Line 0100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh company, as an earlier case may have blanked the craft. The
    // calls stay paired because the framework's own SetUp comes before the loop and its TearDown
    // after it.
    TearDown();
    SetUp();
    ui::Script s;
    s.window("Force Defaults (Cost Code 0100)");
    s.call([](ui::Window& w) {
      EXPECT_TRUE(w.shown(w.feq("?LOC:DEPARTMENT")));  // on for a departmentalized company
      EXPECT_EQ(w.control("?LOC:DEPARTMENT")->screen, "1");
    });
    // The box starts on, so it is cleared to leave only the case's own boxes checked.
    s.check("?LOC:DEPARTMENT", false);
    for (const char* box : c.checks) s.check(box, true);
    s.press("?PROCEED");
    for (const auto& [button, text] : c.answers) {
      if (std::string(button) == "1")
        s.answer(1, text);
      else
        s.answer(button, text);
    }
    if (c.labor)
      s.answer(1, "Process Complete");
    else
      s.press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(ForceDefaults);
    EXPECT_TRUE(d.ok()) << d.report();
    if (c.labor) { EXPECT_EQ(fields("J2", "0100L"), c.labor); }
  }
}

TEST_F(Force, AFailedWriteMidwayLeavesEveryLineAsItWas) {
  // Two updates go through before the refusal, so the run has written lines to take back. SetUp
  // made four lines of code 0100.
  refuseAfter("JCCOST", "UPDATE", 2);
  tlyjc::budgets::ForceOptions o;
  o.description = o.accounts = true;
  ui::Script s;
  s.answer(1, "Saving JCCost");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::ForceDefaultsRun(o));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(fields("J1", "0100L"), "|0.00|0.00||||Line 0100");
  EXPECT_EQ(fields("J2", "0100L"), "OLDACCT|1.00|0.00|OLD|||Line 0100");
}

TEST_F(Force, AHeldCompanyChangesNothing) {
  // Holds the company until the end of the test; the lines can still be read meanwhile.
  OtherStation other(companyFile);
  tlyjc::budgets::ForceOptions o;
  o.description = true;
  o.accounts = true;
  ui::Script s;
  s.answer(1, "Nothing was changed");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::ForceDefaultsRun(o));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(fields("J2", "0100L"), "OLDACCT|1.00|0.00|OLD|||Line 0100");
}

// Enough lines of the code over many jobs that the run writes them in
// several batches, on the company file and on the server.
class ForceMany : public budgettest::BudgetCompany, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  // With a labour and a material line on each job, the run has 260 lines to write.
  static constexpr int kJobs = 130;
  std::string location() override {
    if (GetParam() == tlytest::Backend::File) return BudgetCompany::location();
    // Made here because the company needs its location during the base SetUp; schema_ keeps it
    // alive for the whole test.
    schema_ = std::make_unique<tlytest::ServerSchema>();
    return schema_->location();
  }
  void SetUp() override {
    BudgetCompany::SetUp();
    // A skip in the base SetUp does not stop this one, so it must leave before touching any table.
    if (IsSkipped()) return;
    // One transaction takes in all the added lines instead of a separate one for each.
    db::LOGOUT(5, JCCOST);
    for (int j = 1; j <= kJobs; ++j)
      for (char type : {'L', 'M'}) addLine(job(j).c_str(), "0100", type, "", "1.00");
    addLine("J1", "0200", 'L', "", "1.00");
    db::COMMIT();
    db::CLEAR(JCD);
    JCD.CostCode = "0100";
    JCD.Description = "Framing";
    JCD.LaborControl = "5000";
    JCD.MaterialControl = "5100";
  }
  void TearDown() override {
    // The company goes first, while the schema it is located in still exists.
    BudgetCompany::TearDown();
    schema_.reset();
  }
  static std::string job(int j) {
    char id[8];
    // Zero padding gives J001 to J130, so the ids sort in number order and none equals the J1 that
    // holds the 0200 line.
    std::snprintf(id, sizeof id, "J%03d", j);
    return id;
  }
  static std::string accountAndDescription(const std::string& job, const char* mask) {
    if (!line(job.c_str(), mask)) return "missing";
    return JCC.ControlAccount.clip() + "|" + JCC.Description.clip();
  }
  static tlyjc::budgets::ForceOptions accounts() {
    tlyjc::budgets::ForceOptions o;
    o.accounts = o.description = true;
    return o;
  }
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

TEST_P(ForceMany, EveryLineOfTheCodeIsWrittenAndAnEarlierReaderIsRefused) {
  ASSERT_TRUE(line("J077", "0100L"));  // another station has this line open
  ASSERT_TRUE(tlyjc::budgets::ForceDefaultsRun(accounts()));
  // JCC still holds the line as read before the run. Were this PUT accepted, it would put the old
  // blank account back over 5000. Nothing between the read and this line may load another JCCOST
  // record, or the check loses its meaning.
  db::PUT(JCCOST);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
  // The refusal was expected; its error code must not carry over into the reads below.
  rt::clearError();
  for (int j = 1; j <= kJobs; ++j) {
    SCOPED_TRACE(job(j));
    EXPECT_EQ(accountAndDescription(job(j), "0100L"), "5000|Framing");
    EXPECT_EQ(accountAndDescription(job(j), "0100M"), "5100|Framing");
  }
  EXPECT_EQ(accountAndDescription("J1", "0200L"), "|Line 0200");
}

TEST_P(ForceMany, ARefusedLineInTheMiddleIsNamedAndNothingIsWritten) {
  // The refusal is tied to one line's values rather than to a count, so the message must name
  // exactly that line even though lines are written in batches. The loop below then checks the
  // jobs on both sides of J063.
  refuseUpdatesOf("JCCOST", {{"JobID", "J063"}, {"CostType", "L"}});
  ui::Script s;
  s.answer(1, "Saving JCCost (J063 0100L)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::ForceDefaultsRun(accounts()));
  EXPECT_TRUE(d.ok()) << d.report();
  for (int j = 1; j <= kJobs; ++j) {
    SCOPED_TRACE(job(j));
    EXPECT_EQ(accountAndDescription(job(j), "0100L"), "|Line 0100");
    EXPECT_EQ(accountAndDescription(job(j), "0100M"), "|Line 0100");
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ForceMany, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
