// One state of the company for a run of reads, on both backends: a second
// station's posting made while the scope reads is wholly out of what it
// reads (a job's contract and its lines' budgets, written in one
// transaction), the scope does not hold the other station back, and it ends
// however it ends; a write or a transaction inside it works and is seen.
#include <stdexcept>
#include <thread>

#include "DbFixture.h"
#include "db/ColumnReader.h"
#include "db/ReadSnapshot.h"

using namespace db;

namespace {

class ReadSnapshotTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    OPEN(TSTJOB);
    OPEN(TSTCOST);
    addJob("J1", "first");
    setContract("1000.00");
    addLine(1, "600.00");
    addLine(2, "400.00");
  }
  static void setContract(const char* amount) {
    CLEAR(TJ);
    TJ.JobID = "J1";
    GET(TSTJOB, TJ_KEYJOBID);
    rt::Decimal d;
    rt::Decimal::parse(amount, d);
    TJ.Contract = d;
    PUT(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  static void addLine(int n, const char* budget) {
    CLEAR(TC);
    TC.JobID = "J1";
    TC.LineNo = n;
    TC.CostCode = "01-" + std::to_string(100 * n);
    TC.CostType = "L";
    rt::Decimal d;
    rt::Decimal::parse(budget, d);
    TC.Budget = d;
    ADD(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  // The job's contract, read alone.
  static std::string contract() {
    std::string out = "unread";
    EXPECT_TRUE(eachKeyRow(TJ_KEYJOBID, {"Contract"}, {rt::Value("J1")},
                           [&](const ColumnRow& r) { out = r.decimal(0).toString(); }));
    return out;
  }
  // The sum of the job's lines' budgets, read by a statement of its own.
  static std::string lineBudgets() {
    rt::Decimal sum;
    EXPECT_TRUE(eachKeyRow(TC_KEYJOBLINE, {"Budget"}, {rt::Value("J1")},
                           [&](const ColumnRow& r) { sum = sum + r.decimal(0); }));
    return sum.toString();
  }
  // A second station, in one transaction: a line of 500 added to J1 and its
  // contract raised by as much.
  static void postElsewhere() {
    bool posted = false;
    std::thread station2([&] {
      OPEN(TSTJOB);
      OPEN(TSTCOST);
      LOGOUT(5, {&TSTJOB, &TSTCOST});
      if (rt::ERRORCODE() == 0) {
        setContract("1500.00");
        addLine(3, "500.00");
        COMMIT();
        posted = rt::ERRORCODE() == 0;
      }
      CLOSE(TSTCOST);
      CLOSE(TSTJOB);
    });
    station2.join();
    ASSERT_TRUE(posted) << "the other station's posting waits for no reader";
  }
};

TLY_BOTH_BACKENDS(ReadSnapshotTest);

TEST_P(ReadSnapshotTest, APostingBetweenTheJobAndItsLinesIsWhollyOutside) {
  std::string before, lines;
  {
    const ReadSnapshot snapshot;
    before = contract();
    postElsewhere();
    lines = lineBudgets();
    // Every later read of the scope sees the same state.
    EXPECT_EQ(contract(), "1000.00");
  }
  EXPECT_EQ(before, "1000.00");
  EXPECT_EQ(lines, "1000.00");
  // Once the scope ends, the posting is read whole.
  EXPECT_EQ(contract(), "1500.00");
  EXPECT_EQ(lineBudgets(), "1500.00");
}

TEST_P(ReadSnapshotTest, WithoutTheScopeTheLinesWouldHoldThePosting) {
  // What the scope is for: read by statements of their own, the job and its
  // lines straddle the other station's posting.
  const std::string before = contract();
  postElsewhere();
  EXPECT_EQ(before, "1000.00");
  EXPECT_EQ(lineBudgets(), "1500.00");
}

TEST_P(ReadSnapshotTest, NestedScopesReadTheOutermostOnesState) {
  const ReadSnapshot outer;
  EXPECT_EQ(contract(), "1000.00");
  {
    const ReadSnapshot inner;
    postElsewhere();
    EXPECT_EQ(lineBudgets(), "1000.00");
  }
  // The inner scope's end is not the outer one's.
  EXPECT_EQ(lineBudgets(), "1000.00");
}

TEST_P(ReadSnapshotTest, AWriteInsideTheScopeIsMadeAndReadAfterIt) {
  const ReadSnapshot snapshot;
  EXPECT_EQ(contract(), "1000.00");
  postElsewhere();
  // A write on its own (no transaction) and one in a transaction: both are
  // made on the latest rows and read back at once.
  addLine(4, "50.00");
  EXPECT_EQ(lineBudgets(), "1550.00");
  LOGOUT(5, {&TSTJOB});
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  setContract("1550.00");
  COMMIT();
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(contract(), "1550.00");
}

TEST_P(ReadSnapshotTest, InsideAWritersTransactionItsReadsAreTheTransactions) {
  LOGOUT(5, {&TSTJOB});
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  setContract("1200.00");
  {
    const ReadSnapshot snapshot;
    EXPECT_EQ(contract(), "1200.00");
  }
  EXPECT_TRUE(inTransaction()) << "the scope's end leaves the writer's transaction open";
  ROLLBACK();
  EXPECT_EQ(contract(), "1000.00");
}

TEST_P(ReadSnapshotTest, AnExceptionEndsTheScope) {
  try {
    const ReadSnapshot snapshot;
    EXPECT_EQ(contract(), "1000.00");
    throw std::runtime_error("the run stops");
  } catch (const std::runtime_error&) {
  }
  postElsewhere();
  EXPECT_EQ(contract(), "1500.00");
  EXPECT_FALSE(inTransaction());
  // The thread can start a transaction of its own at once.
  LOGOUT(1, {&TSTJOB});
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  ROLLBACK();
}

}  // namespace
