// Level 'D' and 'H' figures on the fixture company (see Fixture.h for the
// rows; each case's comment works its figures out).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "Fixture.h"
#include "LineCases.h"
#include "calc/BudgetLineCalc.h"
#include "calc/CalcQueues.h"

using namespace calctest;
using calc::CalcResults;

namespace {

// Copies the rows out while the queue's lock is held, so the checks that follow work on a private
// snapshot. Queue positions run from 1 to records() inclusive, and an empty queue gives an empty
// vector.
template <class Row>
std::vector<Row> queueRows(rt::SharedQueue<Row>& q) {
  auto guard = q.lock();
  std::vector<Row> v;
  for (std::size_t i = 1; i <= q.records(); ++i) v.push_back(q.at(i));
  return v;
}

// The case's setup must run before the calculation, since it changes the fixture that f.src is
// read from. The results start at zero, so a slot the calculation leaves alone reads 0. The caller
// owns the buffer and can look at the record left in it afterwards. A wrong return code is
// recorded, but the results still come back.
CalcResults runLine(Fixture& f, const LineCase& c, JCCOST_Record& buffer) {
  if (c.setup) c.setup(f);
  CalcResults r{};
  JCLIMITS_Record jcl;
  calc::LineRequest req;
  req.fieldReportsCurrent = c.frc;
  req.recordId = c.recordId;
  req.limitId = c.limit;
  EXPECT_EQ(calc::calculateBudgetLine(f.src, req, buffer, jcl, r), c.result) << c.name;
  return r;
}

// Checks just the slots a case lists; a wrong value in an unlisted slot goes unnoticed. Slots
// count from 1: slot 3, the cost to date, is r[2] of the array.
void expectSlots(const LineCase& c, const CalcResults& r) {
  for (const auto& [n, v] : c.slots) EXPECT_DOUBLE_EQ(calc::slot(r, n), v) << c.name << ", slot " << n;
}

}  // namespace

TEST(BudgetLineFigures, FixtureCases) {
  for (const auto& c : lineCases()) {
    Fixture f;
    // The queue outlives each Fixture, so rows from an earlier case would stay in it without this.
    tlyjc::ChangeOrderDetailQueue.free();
    JCCOST_Record buffer;
    const CalcResults r = runLine(f, c, buffer);
    expectSlots(c, r);
  }
}

TEST(BudgetLineFigures, FailureTouchesOnlyTwoSlots) {
  Fixture f;
  CalcResults r;
  // 7 differs from both values expected below, so the closing loop can tell an untouched slot from
  // one that was cleared.
  r.fill(7);
  JCCOST_Record buffer;
  JCLIMITS_Record jcl;
  calc::LineRequest req;
  const std::string id = rid("0999", "L");
  req.recordId = id;
  EXPECT_EQ(calc::calculateBudgetLine(f.src, req, buffer, jcl, r), 0);
  // The first slot tells which lookup failed: 2 for a missing budget line, where
  // JobFigures.Failures expects 1 for a missing job and 3 for a missing format.
  EXPECT_EQ(r[0], 2);
  EXPECT_EQ(r[1], 35);
  for (std::size_t i = 2; i < r.size(); ++i) EXPECT_EQ(r[i], 7);
}

TEST(BudgetLineFigures, UnpaidAmountLeftInTheBuffer) {
  Fixture f;
  f.formatById(kNoWindow).AnalysisType = "I";
  JCCOST_Record buffer;
  // With no setup and no slots listed, the returned results are ignored; the figure under test
  // comes back in the record buffer.
  LineCase c{"paid versus unpaid", S, kNoWindow, nullptr, {}};
  runLine(f, c, buffer);
  EXPECT_EQ(buffer.UnpaidAmount.value(), D("6100"));
  EXPECT_EQ(buffer.RecordID.str(), S);
}

TEST(BudgetLineFigures, ChangeOrderQueueRows) {
  // Amounts are kept as text and converted with D, so they compare as exact decimals rather than
  // as doubles.
  struct Row {
    std::int32_t codid;
    const char *status, *description, *budget, *units, *cost, *unitsToDate, *committed;
  };
  struct Case {
    const char* name;
    std::uint32_t limit;
    bool separate;
    std::vector<Row> rows;
  } cases[] = {
      {"no window: approved, internal, manual", kNoWindow, false,
       {{1001, "Approved", "Change 11", "800", "10", "0", "0", "0"},
        {1003, "Internal", "Change 13", "100", "0", "0", "0", "0"},
        {0, "Manual", "Manual Budget Change", "100", "0", "0", "0", "0"}}},
      {"costed apart: the detail's own figures", kNoWindow, true,
       {{1001, "Approved", "Change 11", "800", "10", "300", "5", "50"},
        {1003, "Internal", "Change 13", "100", "0", "0", "0", "0"},
        {0, "Manual", "Manual Budget Change", "100", "0", "0", "0", "0"}}},
      // February: both change orders are dated outside; no manual row.
      {"date window", kFebDates, false, {}},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.formatById(c.limit).ChangeOrderDetail = 1;
    // The flag alone makes the difference for change order 1001: off, its row shows cost 0, units
    // 0 and committed 0; on, it shows 300, 5 and 50.
    f.src.sys[0].SeparateChangeOrderCosts = c.separate ? 1 : 0;
    tlyjc::ChangeOrderDetailQueue.free();
    JCCOST_Record buffer;
    LineCase lc{c.name, M, c.limit, nullptr, {}};
    runLine(f, lc, buffer);
    const auto rows = queueRows(tlyjc::ChangeOrderDetailQueue);
    // This has to stop the test, because the loop indexes both vectors by the same i and would run
    // past the shorter one.
    ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(std::string(c.name) + " row " + std::to_string(i));
      const auto& q = rows[i];
      const auto& e = c.rows[i];
      EXPECT_EQ(q.COSTCODE.clip(), "0101M");
      // The expected text ends mid-phrase at 40 characters, which pins how much of the description
      // a row carries.
      EXPECT_EQ(q.COSTCODEDESCRIPTION.clip(), "Masonry supplies for the annex walls and");
      EXPECT_EQ(q.CODID, e.codid);
      EXPECT_EQ(q.STATUS.clip(), e.status);
      EXPECT_EQ(q.DESCRIPTION.clip(), e.description);
      EXPECT_EQ(q.ORIGINALBUDGET.value(), D(e.budget));
      EXPECT_EQ(q.CURRENTBUDGET.value(), D(e.budget));
      EXPECT_EQ(q.UNITBUDGET.value(), D(e.units));
      EXPECT_EQ(q.COSTTODATE.value(), D(e.cost));
      EXPECT_EQ(q.UNITSTODATE.value(), D(e.unitsToDate));
      EXPECT_EQ(q.COMMITTEDCOSTS.value(), D(e.committed));
    }
  }
}

TEST(BudgetLineFigures, WindowCostsMoveToTheirChangeOrder) {
  // A February ledger row of the material line charged to change order 1001
  // (dated inside a window that admits the change order).
  Fixture f;
  f.ledger("0101", "M", day(2024, 2, 12), "150", "D", 2, "3");
  // back() is the ledger row just added, so this must come before anything else is appended.
  f.src.gl.back().CODID = 1001;
  auto& w = f.formatById(kFebDates);
  w.ChangeOrderDetail = 1;
  // The February range by itself admits no change order, as the "date window" case above shows;
  // starting in January lets 1001 in.
  w.DateFrom = day(2024, 1, 1);
  f.src.sys[0].SeparateChangeOrderCosts = 1;
  tlyjc::ChangeOrderDetailQueue.free();
  JCCOST_Record buffer;
  // Jan + Feb material: 1200 + 900 - 100 + 150 = 2150; 150 and 3 units move
  // to the change order's row; slots 13 and 14 keep them.
  LineCase c{"routed", M, kFebDates, nullptr, {{3, 2000}, {4, 45}, {13, 150}, {14, 3}}};
  // The units work the same way as the cost: 25 + 20 + 3 = 48, less the 3 moved, leaves 45 in slot
  // 4.
  expectSlots(c, runLine(f, c, buffer));
  const auto rows = queueRows(tlyjc::ChangeOrderDetailQueue);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].CODID, 1001);
  EXPECT_EQ(rows[0].COSTTODATE.value(), D("150"));
  EXPECT_EQ(rows[0].UNITSTODATE.value(), D("3"));
}

TEST(BudgetLineFigures, LaborHoursQueue) {
  Fixture f;
  // Despite its name, this is the one format setting the test changes before it expects an hours
  // row.
  f.formatById(kNoWindow).UsePriorMonthBudgets = 1;
  tlyjc::LaborHoursQueue.free();
  // Three lines run but one row results. The labor line brings the 4000 dollars (1500 + 2500), the
  // burden line adds its 600 (250 + 350) to the same job's row, and the material line adds no row.
  for (const std::string& id : {L, B, M}) {
    JCCOST_Record buffer;
    LineCase c{"hours", id, kNoWindow, nullptr, {}};
    runLine(f, c, buffer);
  }
  const auto rows = queueRows(tlyjc::LaborHoursQueue);
  ASSERT_EQ(rows.size(), 1u);
  const auto& q = rows[0];
  EXPECT_EQ(q.JOBID.clip(), "J100");
  EXPECT_EQ(q.TOTALHOURS.value(), D("40"));
  EXPECT_EQ(q.REGHOURS.value(), D("30"));
  EXPECT_EQ(q.OVTHOURS.value(), D("10"));
  EXPECT_EQ(q.TOTALDOLLARS.value(), D("4000"));
  EXPECT_EQ(q.REGDOLLARS.value(), D("3000"));
  EXPECT_EQ(q.OVTDOLLARS.value(), D("1000"));
  EXPECT_EQ(q.TOTALBURDEN.value(), D("600"));
  EXPECT_EQ(q.REGBURDEN.value(), D("450"));
  EXPECT_EQ(q.OVTBURDEN.value(), D("150"));
}

TEST(JobFigures, FixtureCases) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> limit;
    double billed, received, retained, released;
  } cases[] = {
      {"no format: stored", std::nullopt, 5000, 3000, 500, 100},
      {"no window: stored", kNoWindow, 5000, 3000, 500, 100},
      {"payment dates are no window here", kPaidMarch, 5000, 3000, 500, 100},
      // February: invoice 702 (2000, retention 200, released 25); receipts
      // 2500 of invoice 701 (dated January, its retention January's) and 1500
      // credit less a 200 debit, each received on its own date.
      {"date window", kFebDates, 2000, 3800, 200, 25},
      // Periods 1-2: both invoices; 701 named twice keeps its retention once.
      {"fiscal periods", kPeriods12, 5000, 3800, 500, 75},
  };
  for (const auto& c : cases) {
    Fixture f;
    CalcResults r;
    // -1 is none of the expected figures, so the last loop proves that a job calculation writes
    // the first four slots and no others.
    r.fill(-1);
    JCHEADER_Record job;
    JCLIMITS_Record jcl;
    ASSERT_EQ(calc::calculateJob(f.src, "J100", c.limit, job, jcl, r), 1) << c.name;
    EXPECT_DOUBLE_EQ(r[0], c.billed) << c.name;
    EXPECT_DOUBLE_EQ(r[1], c.received) << c.name;
    EXPECT_DOUBLE_EQ(r[2], c.retained) << c.name;
    EXPECT_DOUBLE_EQ(r[3], c.released) << c.name;
    for (std::size_t i = 4; i < r.size(); ++i) EXPECT_EQ(r[i], -1) << c.name;
  }
}

TEST(JobFigures, Failures) {
  struct Case {
    const char* job;
    std::optional<std::uint32_t> limit;
    // J100 exists, so the second case can fail only on format 999.
    double table;
  } cases[] = {{"NOJOB", kNoWindow, 1}, {"J100", 999u, 3}};
  for (const auto& c : cases) {
    Fixture f;
    CalcResults r{};
    JCHEADER_Record job;
    JCLIMITS_Record jcl;
    EXPECT_EQ(calc::calculateJob(f.src, c.job, c.limit, job, jcl, r), 0);
    EXPECT_EQ(r[0], c.table);
    EXPECT_EQ(r[1], 35);
  }
}
