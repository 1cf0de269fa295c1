// Posting field reports: the save and undo passes by method, quantity
// target and global percentage; the force rules; the global percentage's
// values and the job's estimate; the figures the calculation then reads; a
// line that cannot be written and a company held by another station.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FieldFixture.h"
#include "calc/JobCostCalc.h"
#include "reports/field/FieldPosting.h"
#include "support/ServerRestart.h"
#include "ui/HeadlessDriver.h"

namespace {

using fieldtest::dec;
using tlyjc::field::CompanySettings;
using tlyjc::field::ForceRule;

class Posting : public fieldtest::FieldCompany, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    open(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    job("J1", "Hillside");
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, Posting, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// Each case is a line of its own job, saved under its settings: what stands
// on the line afterwards ("value/flag qty/flag | PC CTC ACTC Extra | UTD IU").
TEST_P(Posting, SaveMovesPendingValuesIntoThePostedFields) {
  struct Case {
    const char* name;
    int method;
    bool installed;
    const char* type;
    const char* value;
    int valueFlag;
    const char* quantity;
    int quantityFlag;
    std::optional<int> applied;
    const char* after;
  } cases[] = {
      {"percent", 1, false, "L", "50", 1, "0", 0, {}, "0/0 0/0 | 50 7 8 9 | 3 4"},
      {"101 on material", 1, false, "M", "101", 1, "0", 0, {}, "0/0 0/0 | 101 7 8 9 | 3 4"},
      {"a zero typed over a percent is never pending", 1, false, "L", "0", 1, "0", 0, {}, "0/1 0/0 | 40 7 8 9 | 3 4"},
      {"an untouched zero does not", 1, false, "L", "0", 0, "0", 0, {}, "0/0 0/0 | 40 7 8 9 | 3 4"},
      {"final cost", 2, false, "L", "2000", 1, "0", 0, {}, "0/0 0/0 | 40 2000 8 9 | 3 4"},
      {"final cost after a global 50 %", 2, false, "L", "2000", 1, "0", 0, 50, "0/0 0/0 | 50 2000 8 9 | 3 4"},
      {"global percent under method 1: the value is the percent", 1, false, "L", "60", 1, "0", 0, 50,
       "0/0 0/0 | 60 7 8 9 | 3 4"},
      {"additional cost", 3, false, "S", "150.25", 1, "0", 0, {}, "0/0 0/0 | 40 7 150.25 9 | 3 4"},
      {"extra cost", 4, false, "G", "-12.5", 0, "0", 0, {}, "0/0 0/0 | 40 7 8 -12.5 | 3 4"},
      {"no method: the value is dropped, the quantity posts", 7, false, "L", "30", 1, "5.5", 1, {},
       "0/0 0/0 | 40 7 8 9 | 5.5 4"},
      {"labor quantity, installed units on", 1, true, "L", "0", 0, "12.25", 1, {}, "0/0 0/0 | 40 7 8 9 | 3 12.25"},
      {"equipment quantity, installed units on", 1, true, "E", "0", 0, "2", 0, {}, "0/0 0/0 | 40 7 8 9 | 3 2"},
      {"material quantity, installed units on", 1, true, "M", "0", 0, "2", 0, {}, "0/0 0/0 | 40 7 8 9 | 2 4"},
      {"labor quantity, installed units off", 1, false, "L", "0", 0, "2", 0, {}, "0/0 0/0 | 40 7 8 9 | 2 4"},
      {"a zero quantity typed over one is never pending", 1, false, "L", "0", 0, "0", 1, {},
       "0/0 0/1 | 40 7 8 9 | 3 4"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "C" + std::to_string(++n);
    job(id.c_str(), c.name);
    line(id.c_str(), "0100", c.type, "1000", "500", [&] {
      JCC.FieldReportValue = dec(c.value);
      JCC.FieldReportValueChanged = static_cast<std::uint8_t>(c.valueFlag);
      JCC.FieldReportQuantity = dec(c.quantity);
      JCC.FieldReportQuantityChanged = static_cast<std::uint8_t>(c.quantityFlag);
      JCC.PercentComplete = 40;
      JCC.CostToCompleteReported = dec("7");
      JCC.AddlCostToCompleteReported = dec("8");
      JCC.ExtraCostReported = dec("9");
      JCC.UnitsToDate = dec("3");
      JCC.InstalledUnits = dec("4");
    });
    const std::string mask = std::string("0100") + c.type;
    const std::int64_t before = version(id.c_str(), mask.c_str());
    EXPECT_TRUE(tlyjc::field::SavePass(id, CompanySettings{c.method, c.installed}, c.applied));
    EXPECT_EQ(figures(id.c_str(), mask.c_str()), c.after);
    const bool pending = std::string(c.value) != "0" || std::string(c.quantity) != "0";
    EXPECT_EQ(version(id.c_str(), mask.c_str()) != before, pending) << "only pending lines are written";
  }
}

TEST_P(Posting, UndoClearsPendingValuesAndLeavesPostedOnes) {
  line("J1", "0100", "L", "1000", "500", [] {
    JCC.FieldReportValue = dec("25");
    JCC.FieldReportValueChanged = 1;
    JCC.FieldReportQuantity = dec("3");
    JCC.PercentComplete = 10;
    JCC.UnitsToDate = dec("1");
  });
  line("J1", "0200", "M", "100", "0", [] { JCC.FieldReportValueChanged = 1; });  // a forced zero
  line("J1", "0300", "M", "100", "0");
  const std::int64_t forced = version("J1", "0200M"), untouched = version("J1", "0300M");
  EXPECT_TRUE(tlyjc::field::HasPending("J1"));
  EXPECT_TRUE(tlyjc::field::UndoPass("J1"));
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 10 0 0 0 | 1 0");
  EXPECT_EQ(figures("J1", "0200M"), "0/1 0/0 | 0 0 0 0 | 0 0") << "a flag with a zero value is not pending";
  EXPECT_EQ(version("J1", "0200M"), forced);
  EXPECT_EQ(version("J1", "0300M"), untouched);
  EXPECT_FALSE(tlyjc::field::HasPending("J1"));
  EXPECT_FALSE(tlyjc::field::HasPending("J9")) << "a job without lines";
}

// The rules on one line, as the Highlighted choice applies them.
TEST(ForceRules, EachRuleSetsItsFields) {
  auto line = [] {
    tlyjc::field::LineFigures l;
    l.currentBudget = dec("1000");
    l.costToDate = dec("400");
    l.value = dec("55");
    l.quantity = dec("6");
    l.quantityChanged = true;
    l.percentComplete = 30;
    l.costToCompleteReported = dec("900");
    l.addlCostToCompleteReported = dec("600");
    l.extraCostReported = dec("20");
    l.unitsToDate = dec("5");
    l.installedUnits = dec("4");
    return l;
  };
  auto show = [](const tlyjc::field::LineFigures& l) {
    auto d = [](const rt::Decimal& v) { return v.normalized().toString(); };
    return d(l.value) + "/" + std::to_string(l.valueChanged) + " " + d(l.quantity) + "/" +
           std::to_string(l.quantityChanged) + " | " + d(rt::Decimal::fromDouble(l.percentComplete, 2)) + " " +
           d(l.costToCompleteReported) + " " + d(l.addlCostToCompleteReported) + " " + d(l.extraCostReported) +
           " | " + d(l.unitsToDate) + " " + d(l.installedUnits);
  };
  struct Case {
    ForceRule rule;
    const char* after;
  } cases[] = {
      {ForceRule::ZeroPercent, "0/0 0/0 | 0 0 0 20 | 5 0"},
      {ForceRule::ZeroAmounts, "0/1 6/1 | 30 0 0 0 | 5 0"},
      {ForceRule::MatchFinalCost, "1000/1 6/1 | 30 900 600 20 | 5 4"},
      {ForceRule::MatchAddlCost, "55/0 6/1 | 30 900 600 20 | 5 4"},  // 1000 - 400 = 600 already
  };
  for (const Case& c : cases) {
    auto l = line();
    tlyjc::field::ForceLine(l, c.rule);
    EXPECT_EQ(show(l), c.after) << static_cast<int>(c.rule);
  }
  auto l = line();
  l.addlCostToCompleteReported = dec("100");
  tlyjc::field::ForceLine(l, ForceRule::MatchAddlCost);
  EXPECT_EQ(l.value, dec("600"));
  EXPECT_TRUE(l.valueChanged);
  l = line();
  l.costToCompleteReported = dec("1000");
  tlyjc::field::ForceLine(l, ForceRule::MatchFinalCost);
  EXPECT_EQ(l.value, dec("55")) << "already matching: the pending value stays";
  EXPECT_FALSE(l.valueChanged);
}

// Forcing every line writes each of them, also one the rule leaves alone;
// a forced zero under methods 2-4 is written into the posted fields at once
// and is then never pending: the save leaves it, flag and all.
TEST_P(Posting, ForcingAllLinesWritesEveryLineAndAForcedZeroIsNeverPending) {
  line("J1", "0100", "L", "1000", "400", [] {
    JCC.CostToCompleteReported = dec("1000");
    JCC.InstalledUnits = dec("3");
  });
  line("J1", "0200", "M", "300", "0", [] { JCC.CostToCompleteReported = dec("250"); });
  const std::int64_t v1 = version("J1", "0100L");
  ASSERT_TRUE(tlyjc::field::ForceAllLines("J1", ForceRule::MatchFinalCost));
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 0 1000 0 0 | 0 3");
  EXPECT_NE(version("J1", "0100L"), v1) << "written though unchanged";
  EXPECT_EQ(figures("J1", "0200M"), "300/1 0/0 | 0 250 0 0 | 0 0");
  ASSERT_TRUE(tlyjc::field::ForceAllLines("J1", ForceRule::ZeroAmounts));
  EXPECT_EQ(figures("J1", "0100L"), "0/1 0/0 | 0 0 0 0 | 0 0");
  EXPECT_EQ(figures("J1", "0200M"), "0/1 0/0 | 0 0 0 0 | 0 0");
  EXPECT_FALSE(tlyjc::field::HasPending("J1"));
  const std::int64_t v2 = version("J1", "0100L");
  ASSERT_TRUE(tlyjc::field::SavePass("J1", CompanySettings{2, false}, std::nullopt));
  EXPECT_EQ(figures("J1", "0100L"), "0/1 0/0 | 0 0 0 0 | 0 0");
  EXPECT_EQ(version("J1", "0100L"), v2) << "nothing to post: not written";
}

// The global percentage's pending values, worked by hand: a line with cost
// to date 1000.00 (budget 5000.00), one with none (budget 500.00), a
// material line with 100.00 (budget 200.00). The job's estimate waits for
// the save.
TEST_P(Posting, GlobalPercentageGivesEachLineItsValueAndLeavesTheEstimate) {
  struct Case {
    int method, percent, material;
    const char *labor, *none, *mat;
  } cases[] = {
      {2, 50, 50, "2000", "500", "200"},      {2, 100, 100, "1000", "0", "100"},
      {3, 50, 50, "1000", "500", "100"},      {3, 3, 3, "32333.33", "500", "3233.33"},
      {3, 100, 100, "0", "0", "0"},           {1, 100, 101, "100", "100", "101"},
      {1, 37, 37, "37", "37", "37"},          {4, 50, 50, "12", "12", "12"},  // method 4: values stay
  };
  line("J1", "0100", "L", "5000", "1000");
  line("J1", "0200", "S", "500", "0");
  line("J1", "0300", "M", "200", "100");
  storeEstimate("J1", "9999");
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.method) + " at " + std::to_string(c.percent);
    for (const char* mask : {"0100L", "0200S", "0300M"})
      change("J1", mask, [] {
        JCC.FieldReportValue = dec("12");
        JCC.FieldReportValueChanged = 0;
      });
    ASSERT_TRUE(tlyjc::field::GlobalPercentPass("J1", c.method, c.percent, c.material)) << at;
    EXPECT_EQ(figures("J1", "0100L"), std::string(c.labor) + "/1 0/0 | 0 0 0 0 | 0 0") << at;
    EXPECT_EQ(figures("J1", "0200S"), std::string(c.none) + "/1 0/0 | 0 0 0 0 | 0 0") << at;
    EXPECT_EQ(figures("J1", "0300M"), std::string(c.mat) + "/1 0/0 | 0 0 0 0 | 0 0") << at;
    EXPECT_EQ(estimate("J1"), "9999.00") << at;
  }
}

// The job's estimate after a global percentage: Undo leaves it as it was;
// the save makes it the projected cost the calculation gives the lines as
// posted, never their cost to date whatever the percentage. The lines as
// above: labor cost 1000.00 (budget 5000.00), subcontract with no cost
// (budget 500.00), material 100.00 (budget 200.00), tolerance 0.
TEST_P(Posting, TheEstimateFollowsWhatTheSavePosts) {
  struct Case {
    const char* name;
    int method, percent;
    bool applied;      // the job was given the percentage
    const char* after;  // the estimate after the save
  } cases[] = {
      // 1000 / 0.50 = 2000; the subcontract stays at its budget, 500; 100 /
      // 0.50 = 200 (the material floor, its budget, is not above it).
      {"percent at 50", 1, 50, true, "2700.00"},
      // The posted completion costs: 2000 + 500 (no cost: the budget) + 200.
      {"final cost at 50", 2, 50, true, "2700.00"},
      // Cost to date plus the posted cost to complete: (1000 + 1000) +
      // (0 + 500) + (100 + 100).
      {"cost to complete at 50", 3, 50, true, "2700.00"},
      // 1000 + 0 (a pending zero posts nothing; none was posted before) + 100.
      {"final cost at 100", 2, 100, true, "1100.00"},
      {"no global percentage", 2, 50, false, "9999.00"},
      {"a method that posts no value", 7, 50, true, "9999.00"},
  };
  line("J1", "0100", "L", "5000", "1000");
  line("J1", "0200", "S", "500", "0");
  line("J1", "0300", "M", "200", "100");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings(c.method, false);
    for (const char* mask : {"0100L", "0200S", "0300M"})
      change("J1", mask, [] {
        JCC.PercentComplete = 0;
        JCC.CostToCompleteReported = JCC.AddlCostToCompleteReported = rt::Decimal();
      });
    storeEstimate("J1", "9999");
    const CompanySettings s{c.method, false};
    const std::optional<int> applied = c.applied ? std::optional<int>(c.percent) : std::nullopt;
    ASSERT_TRUE(tlyjc::field::GlobalPercentPass("J1", c.method, c.percent, c.percent));
    ASSERT_TRUE(tlyjc::field::UndoPass("J1"));
    EXPECT_EQ(estimate("J1"), "9999.00") << "undone: as it was";
    EXPECT_FALSE(tlyjc::field::HasPending("J1"));
    ASSERT_TRUE(tlyjc::field::GlobalPercentPass("J1", c.method, c.percent, c.percent));
    ASSERT_TRUE(tlyjc::field::SavePass("J1", s, applied));
    EXPECT_EQ(estimate("J1"), c.after);
  }
}

// The estimate is written with the lines: a job row that cannot take it
// leaves the lines unposted too, and says why.
TEST_P(Posting, AnEstimateThatCannotBeWrittenLeavesTheLinesUnposted) {
  settings(2, false);
  line("J1", "0100", "L", "5000", "1000");
  ASSERT_TRUE(tlyjc::field::GlobalPercentPass("J1", 2, 50, 50));
  db::OPEN(JCHEADER);
  db::CLEAR(JCHEADER);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  db::DELETE(JCHEADER);
  db::CLOSE(JCHEADER);
  ui::Script s;
  s.answer(1, "Saving JCHeader (J1)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::field::SavePass("J1", CompanySettings{2, false}, 50));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(figures("J1", "0100L"), "2000/1 0/0 | 0 0 0 0 | 0 0");
}

// After a global 50 % under method 2 and the save, the calculation reads
// the posted completion cost: half done, 2000.00 projected.
TEST_P(Posting, TheCalculationReadsWhatWasPosted) {
  settings(2, false);
  line("J1", "0100", "L", "5000", "1000");
  fieldtest::add(JCLIMITS, [] {
    JCL.LimitID = 1;
    JCL.Report = "Job Cost Analysis";
  });
  ASSERT_TRUE(tlyjc::field::GlobalPercentPass("J1", 2, 50, 50));
  ASSERT_TRUE(tlyjc::field::SavePass("J1", CompanySettings{2, false}, 50));
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 50 2000 0 0 | 0 0");
  calc::CalcResults r{};
  const std::string rid = rt::FString<10>("J1").str() + rt::FString<10>("0100").str() + "L   ";
  tlyjc::ResetThreadCalcSource();
  EXPECT_EQ(tlyjc::JCCALC("0", rid, r, "D", 1u), 1);
  EXPECT_DOUBLE_EQ(calc::slot(r, 1), 50.0) << "percent complete: 1000 of 2000";
  EXPECT_DOUBLE_EQ(calc::slot(r, 2), 2000.0) << "projected cost";
}

// A line that cannot be written undoes the whole pass, the job's estimate
// included, and is named.
TEST_P(Posting, ALineThatCannotBeWrittenLeavesEveryLineAndTheJobUntouched) {
  line("J1", "0100", "L", "1000", "400", [] {
    JCC.FieldReportValue = dec("50");
    JCC.FieldReportValueChanged = 1;
  });
  line("J1", "0200", "L", "1000", "400", [] { JCC.FieldReportValue = dec("60"); });
  line("J1", "0300", "L", "1000", "400", [] { JCC.FieldReportValue = dec("70"); });
  refuseLine("0200L");
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    ui::Script s;
    s.answer(1, "Saving JCCost (0200L)");
    ui::HeadlessDriver d(s);
    const bool done = pass == 0   ? tlyjc::field::SavePass("J1", CompanySettings{1, false}, std::nullopt)
                      : pass == 1 ? tlyjc::field::UndoPass("J1")
                                  : tlyjc::field::GlobalPercentPass("J1", 1, 80, 80);
    EXPECT_FALSE(done);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(figures("J1", "0100L"), "50/1 0/0 | 0 0 0 0 | 0 0");
    EXPECT_EQ(figures("J1", "0300L"), "70/0 0/0 | 0 0 0 0 | 0 0");
    EXPECT_EQ(estimate("J1"), "0.00");
  }
}

// Another station holds the company: after the 5-second wait nothing is
// written and the user is told.
TEST_P(Posting, ACompanyHeldElsewhereWritesNothing) {
  line("J1", "0100", "L", "1000", "400", [] {
    JCC.FieldReportValue = dec("50");
    JCC.FieldReportValueChanged = 1;
  });
  std::unique_ptr<db::Connection> other;
  sqlite3* file = nullptr;
  if (server()) {
    other = db::openConnection(schema_->location());
    ASSERT_TRUE(other && other->exec("BEGIN; SELECT pg_advisory_xact_lock(7405, hashtext(current_schema()))"));
  } else {
    ASSERT_EQ(sqlite3_open(dir_.file("c.tly").c_str(), &file), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(file, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ui::Script s;
  s.answer(1, "Nothing was changed");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::field::SavePass("J1", CompanySettings{1, false}, std::nullopt));
  EXPECT_TRUE(d.ok()) << d.report();
  if (file) {
    sqlite3_exec(file, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(file);
  }
  other.reset();
  EXPECT_EQ(figures("J1", "0100L"), "50/1 0/0 | 0 0 0 0 | 0 0");
}

// On a server another station may change a line while the pass runs: the
// pass waits for its row, gives up and undoes everything.
TEST_P(Posting, ALineChangedElsewhereMidPassUndoesThePass) {
  if (!server()) GTEST_SKIP() << "a company file is held whole by the pass: see ACompanyHeldElsewhereWritesNothing";
  twoPendingLines();
  auto other = db::openConnection(schema_->location());
  ASSERT_TRUE(other && other->exec("BEGIN; UPDATE jccost SET costtodate = 99 WHERE entrymask = '0200L'"));
  ui::Script s;
  s.answer(1, "(0200L)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::field::SavePass("J1", CompanySettings{1, false}, std::nullopt));
  EXPECT_TRUE(d.ok()) << d.report();
  other->exec("ROLLBACK");
  other.reset();
  EXPECT_EQ(figures("J1", "0100L"), "50/1 0/0 | 0 0 0 0 | 0 0");
  EXPECT_EQ(figures("J1", "0200L"), "60/1 0/0 | 0 0 0 0 | 0 0");
}

// Two stations on a server: another station changes a line the pass has
// read and commits while the pass waits to write it. The pass does not write
// over that change: it stops with 89 naming the line and leaves nothing of
// itself. (A company file is held whole by a pass: there the other station
// waits for it, see ACompanyHeldElsewhereWritesNothing.)
TEST_P(Posting, AChangeCommittedElsewhereAfterTheReadIsNotOverwritten) {
  if (!server()) GTEST_SKIP() << "a company file is held whole by the pass: no station commits inside it";
  twoPendingLines();
  auto other = db::openConnection(schema_->location());
  ASSERT_TRUE(other && other->exec("BEGIN; UPDATE jccost SET fieldreportvalue = fieldreportvalue * 2, tly_ver = "
                                   "tly_ver + 1 WHERE entrymask = '0200L'"));
  // The other station commits once the pass waits for its line.
  std::thread station2([&] {
    for (int i = 0; i < 3000; ++i) {
      auto st = other->prepareOnce("SELECT count(*) FROM pg_stat_activity WHERE pg_backend_pid() = ANY(pg_blocking_pids(pid))");
      if (st && st->step() == db::Stmt::Row && st->int64At(0) > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    other->exec("COMMIT");
  });
  ui::Script s;
  s.answer(1, "Record Changed By Another Station Saving JCCost (0200L)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::field::SavePass("J1", CompanySettings{1, false}, std::nullopt));
  station2.join();
  EXPECT_TRUE(d.ok()) << d.report();
  other.reset();
  EXPECT_EQ(figures("J1", "0100L"), "50/1 0/0 | 0 0 0 0 | 0 0");
  EXPECT_EQ(figures("J1", "0200L"), "120/1 0/0 | 0 0 0 0 | 0 0") << "the other station's change stands";
  // Read again, the pass goes through.
  {
    ui::HeadlessDriver again;
    EXPECT_TRUE(tlyjc::field::SavePass("J1", CompanySettings{1, false}, std::nullopt));
  }
  EXPECT_EQ(figures("J1", "0200L"), "0/0 0/0 | 120 0 0 0 | 0 0");
}

// A list of the job's lines is open (a walk left on its first line) when
// another station changes 0200L's pending value to 70 and commits: the pass
// posts 70, the value as stored, not the 60 the open walk's snapshot holds.
TEST_P(Posting, APassPostsWhatAnotherStationCommittedWhileAListWasOpen) {
  twoPendingLines();
  db::OPEN(JCCOST);  // the list's, open for the whole test
  db::CLEAR(JCCOST);
  JCC.JobID = "J1";
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  db::NEXT(JCCOST);
  ASSERT_EQ(JCC.EntryMask.clip(), "0100L");
  std::thread station2([] {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = "J1";
    JCC.EntryMask = "0200L";
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    JCC.FieldReportValue = dec("70");
    if (rt::ERRORCODE() == 0) db::PUT(JCCOST);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    db::CLOSE(JCCOST);
    db::Connection::closeThread();
  });
  station2.join();
  ui::HeadlessDriver d;
  EXPECT_TRUE(tlyjc::field::SavePass("J1", CompanySettings{1, false}, std::nullopt));
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 50 0 0 0 | 0 0");
  EXPECT_EQ(figures("J1", "0200L"), "0/0 0/0 | 70 0 0 0 | 0 0");
  db::CLOSE(JCCOST);
}

// A posting on a company whose server stops (a server of the test's own):
// started while it is down, or cut in the middle, it says the connection
// was lost, and nothing of it stays; the next one, once the server is back,
// posts.
class PostingOnAStoppingServer : public tlytest::WithPrivateServer<fieldtest::FieldCompany> {
 protected:
  void SetUp() override {
    if (server().uri().empty()) GTEST_SKIP() << server().why();
    open(tlytest::Backend::Server, server().uri());
    if (IsSkipped() || HasFatalFailure()) return;
    job("J1", "Hillside");
  }
};

TEST_F(PostingOnAStoppingServer, AStoppedServerIsToldAsALostConnectionAndNothingOfThePassStays) {
  twoPendingLines();
  const std::string kAgain = "\n\nThe program connects to the server again at your next step; try again once the server "
                             "is back.";
  {
    ASSERT_TRUE(server().down());
    ui::Script s;
    s.answer(1, "The connection to the company's server was lost while the run was starting.  Nothing was saved.\n"
                "The server cannot be reached yet (");
    ui::HeadlessDriver d(s);
    EXPECT_FALSE(tlyjc::field::SavePass("J1", CompanySettings{1, false}, std::nullopt));
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].title, "Connection Lost");
    ASSERT_TRUE(server().up());
  }
  {
    // The server ends the connection while the second line is written.
    ASSERT_TRUE(db::Connection::current()->exec(
        "CREATE FUNCTION tly_cut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); RETURN NEW; END $$; "
        "CREATE TRIGGER tly_cut BEFORE UPDATE ON jccost FOR EACH ROW WHEN (rtrim(OLD.entrymask) = '0200L') "
        "EXECUTE FUNCTION tly_cut()"))
        << rt::FILEERROR();
    ui::Script s;
    s.answer(1, "The connection to the company's server was lost while the run was writing.  Nothing of the change "
                "was saved: the server undid all of it." + kAgain);
    ui::HeadlessDriver d(s);
    EXPECT_FALSE(tlyjc::field::SavePass("J1", CompanySettings{1, false}, std::nullopt));
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(figures("J1", "0100L"), "50/1 0/0 | 0 0 0 0 | 0 0");
    EXPECT_EQ(figures("J1", "0200L"), "60/1 0/0 | 0 0 0 0 | 0 0");
    ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER tly_cut ON jccost; DROP FUNCTION tly_cut()"));
  }
  EXPECT_TRUE(tlyjc::field::SavePass("J1", CompanySettings{1, false}, std::nullopt));
  // Method 1 posts each pending value as the line's percent complete.
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 50 0 0 0 | 0 0");
  EXPECT_EQ(figures("J1", "0200L"), "0/0 0/0 | 60 0 0 0 | 0 0");
}

}  // namespace
