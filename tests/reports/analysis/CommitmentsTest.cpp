// Report type V: the expected overruns of 15 worked cases, the commitments
// of each budget line from the purchase orders written for its job, the
// export's cells, and the realignment of single-job orders' lines (in one
// transaction, each under its row's version, on a company file and on the
// database server).
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <sqlite3.h>

#include "CommittedFixture.h"
#include "db/Connection.h"
#include "reports/analysis/Commitments.h"
#include "reports/analysis/PurchaseOrderLines.h"
#include "support/ServerCompany.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

TEST(CommitmentRules, ExpectedOverrunsAndProjectedTotals) {
  struct Case {
    int budget, cost, contract, invoiced;
    const char *overrun, *projected, *remaining, *unspent;
  };
  const Case cases[] = {
      {100, 50, 150, 30, "70", "170", "120", "50"},   // over-committed 50, costs to come 20
      {100, 90, 50, 60, "10", "110", "-10", "10"},    // all of it over-invoiced
      {100, 120, 80, 80, "20", "120", "0", "-20"},    // cost already past the budget
      {100, 40, 0, 0, "0", "100", "0", "60"},         // no orders, under budget
      {100, 130, 0, 0, "30", "130", "0", "-30"},      // no orders: cost less budget
      {100, 100, 0, 0, "0", "100", "0", "0"},         // exactly on budget
      {300, 300, 999, 0, "999", "1299", "999", "0"},  // a contract far past the budget
  };
  for (const Case& c : cases) {
    const auto f = analysis::WorkOutCommitments(rt::Decimal(c.budget), rt::Decimal(c.cost), rt::Decimal(c.contract),
                                                rt::Decimal(c.invoiced));
    const std::string at = std::to_string(c.budget) + "/" + std::to_string(c.cost) + "/" +
                           std::to_string(c.contract) + "/" + std::to_string(c.invoiced);
    EXPECT_EQ(f.overrun.normalized().toString(), c.overrun) << at;
    EXPECT_EQ(f.projected.normalized().toString(), c.projected) << at;
    EXPECT_EQ(f.committedRemaining.normalized().toString(), c.remaining) << at;
    EXPECT_EQ(f.remainingBudget.normalized().toString(), c.unspent) << at;
  }
}

// Orders of the fixture's company:
//   PO 1, single-job for J1 100100L: line 1 in line; line 2 of type "Misc";
//     line 3 naming J2 and 100105M; all three count for 100100L (240 / 40).
//   PO 2, ordinary, of J1: its line names J9 and 100105M and counts for
//     J1's 100105M (100 / 120).
//   PO 3, ordinary, of J2: its line names J1 and 100100L and counts for
//     J2's 100100L only (999 / 0).
class CommitmentsTest : public analysistest::CommittedReportTest,
                        public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void beforeRows() override {
    if (GetParam() == tlytest::Backend::Server) moveToServer();
  }
  void SetUp() override {
    CommittedReportTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    progress_ = "P862$PROGRESSWINDOW";
    format_.AnalysisType = "V";
    order(1, "J1", "100100L", 1);
    orderLine(1, 1, 1, "Job", "J1", "100100L", 150, 30);
    orderLine(2, 1, 2, "Misc", "J1", "100100L", 50, 0);
    orderLine(3, 1, 3, "Job", "J2", "100105M", 40, 10);
    order(2, "J1", "", 0);
    orderLine(4, 2, 1, "Job", "J9", "100105M", 100, 120);
    order(3, "J2", "", 0);
    orderLine(5, 3, 1, "Job", "J1", "100100L", 999, 0);
  }

  void order(std::uint32_t id, const char* job, const char* code, int singleJob) {
    add(POMASTER, [&] {
      POM.POID = id;
      POM.JobID = job;
      POM.CostCode = code;
      POM.JobPO = static_cast<std::uint8_t>(singleJob);
    });
  }
  void orderLine(std::int32_t detail, std::uint32_t po, std::int32_t no, const char* type, const char* job,
                 const char* code, int amount, int invoiced) {
    add(PODETAIL, [&] {
      POD.DetailID = detail;
      POD.POID = po;
      POD.LineNo = no;
      POD.LineType = type;
      POD.JobID = job;
      POD.CostCode = code;
      POD.Amount = rt::Decimal(amount);
      POD.AmountInvoiced = rt::Decimal(invoiced);
    });
  }
  // A stored order line: "type|job|code" and its row version.
  std::pair<std::string, std::int64_t> stored(std::int32_t detail) {
    db::OPEN(PODETAIL);
    db::CLEAR(PODETAIL);
    POD.DetailID = detail;
    db::GET(PODETAIL, POD_KEYDETAILID);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    const auto out = std::make_pair(POD.LineType.clip() + "|" + POD.JobID.clip() + "|" + POD.CostCode.clip(),
                                    PODETAIL.currentVersion());
    db::CLOSE(PODETAIL);
    return out;
  }

};

INSTANTIATE_TEST_SUITE_P(Backends, CommitmentsTest,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// Each line's commitments from its job's orders, the figures of its row and
// the levels above it; the misaligned lines rewritten, the others not.
TEST_P(CommitmentsTest, LinesCountTheirJobsOrdersAndTheRowsAreRealigned) {
  const auto versionBefore = stored(1).second;
  const auto lines = run();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Purchase Order Review");
  EXPECT_EQ(lines[4], "Cost Code\tDescription\tFld Rpt\tCalc\tComm\tEstimate\tCurrent\tActual\tCommitted\tTotal\t"
                      "Budget\tCost\tOverrun");
  // 100100 L: R 1,200, T 900, K 240, N 40: nothing over; remaining 200,
  // unspent 300, cost and commitments 1,100.
  EXPECT_EQ(section(lines, "100100 L\tLine 100100\t", "100105", {2, 3, 4}).front(),
            "100100 L\tLine 100100\t*\t*\t*\t1,000.00\t1,200.00\t900.00\t200.00\t1,100.00\t300.00\t1,200.00\t0.00");
  // 100105 M: R 400, T 250, K 100, N 120: 20 over-invoiced.
  EXPECT_EQ(section(lines, "100105 M", "\t", {2, 3, 4}).front(),
            "100105 M\tLine 100105\t*\t*\t*\t500.00\t400.00\t250.00\t-20.00\t230.00\t150.00\t420.00\t20.00");
  // The sub-series of both: cost to date 1,150 and remaining 180 over the
  // projected 1,620: 71.0 % and 82.1 %.
  EXPECT_EQ(*find(lines, "\t100100 Series Subtotal:"),
            "\t100100 Series Subtotal:\t\t71\t82\t1,500.00\t1,600.00\t1,150.00\t180.00\t180.00\t450.00\t1,620.00\t20.00");
  // J2's line counts PO 3 only: K 999 against R 300.
  const std::string* mill = nullptr;
  for (const auto& l : lines)
    if (l.rfind("100100 L\tLine 100100\t", 0) == 0) mill = &l;  // the last: J2's
  ASSERT_NE(mill, nullptr);
  const auto c = columns(*mill);
  ASSERT_EQ(c.size(), 13u);
  EXPECT_EQ(c[8], "999.00");
  EXPECT_EQ(c[10], "Keel Concrete");
  EXPECT_EQ(c[11], "1,299.00");
  EXPECT_EQ(c[12], "999.00");

  EXPECT_EQ(stored(1).first, "Job|J1|100100L");
  EXPECT_EQ(stored(1).second, versionBefore) << "a line in line is not written";
  EXPECT_EQ(stored(2).first, "Job|J1|100100L");
  EXPECT_EQ(stored(3).first, "Job|J1|100100L");
  EXPECT_EQ(stored(4).first, "Job|J9|100105M") << "an ordinary order's line stays";
  EXPECT_EQ(stored(5).first, "Job|J1|100100L");
}

// A row another station changes between the read and the rewrite keeps
// that change and counts as it now stands; the others are rewritten.
TEST_P(CommitmentsTest, ARowChangedMeanwhileKeepsItsChange) {
  std::vector<analysis::PurchaseOrderLine> lines;
  ASSERT_TRUE(analysis::ReadJobOrderLines("J1", lines));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[1].misaligned && lines[2].misaligned);
  EXPECT_EQ(lines[2].costCode, "100100L") << "realigned in memory";
  std::thread other([] {
    db::OPEN(PODETAIL);
    db::CLEAR(PODETAIL);
    POD.DetailID = 3;
    db::GET(PODETAIL, POD_KEYDETAILID);
    POD.CostCode = "100200S";
    db::PUT(PODETAIL);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    db::CLOSE(PODETAIL);
  });
  other.join();
  const analysis::RealignOutcome o = analysis::RewriteMisalignedLines(lines);
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.written, 1);
  EXPECT_EQ(o.changedByOthers, 1);
  EXPECT_EQ(lines[2].costCode, "100200S") << "counts as it now stands";
  EXPECT_EQ(stored(2).first, "Job|J1|100100L");
  EXPECT_EQ(stored(3).first, "Job|J2|100200S");
}

// A write that fails undoes the others of the run and is said; the report
// still counts the lines realigned.
TEST_P(CommitmentsTest, AFailedWriteLeavesEveryRowAsItWas) {
  if (GetParam() != tlytest::Backend::File) GTEST_SKIP() << "the refusing trigger is written for SQLite";
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db::Connection::current()->handle(),
                         "CREATE TRIGGER refuse BEFORE UPDATE ON PODETAIL WHEN new.DetailID = 3 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, &error),
            SQLITE_OK)
      << (error ? error : "");
  ui::Script s;
  s.answer(1, "Nothing was changed.");
  std::filesystem::remove(dir_.file("export.txt"));
  preview_->act = [](report::PreviewSession& p) { p.choose(2); };
  print(s);
  EXPECT_EQ(stored(2).first, "Misc|J1|100100L") << "rolled back";
  EXPECT_EQ(stored(3).first, "Job|J2|100105M");
  const auto lines = exported();
  EXPECT_EQ(columns(*find(lines, "100100 L\tLine 100100\t"))[8], "200.00") << "240 less 40, as realigned";
}

// The first page as a picture and as text.
TEST_P(CommitmentsTest, FirstPageRendered) {
  if (GetParam() != tlytest::Backend::File) GTEST_SKIP();
  expectFirstPage("commitments", "Commitments Job Cost Analysis",
                  {{"Cost Code", "Subcontractor"}, {"Subcontractor", "Overruns"}},
                  {{"Commited Cost", ""}, {"1,299.00", "J2's projected total"}});
}

}  // namespace
