// Summary type H: the blended grid of one job (the worked example), change
// orders by status and window, grand totals, and the printed page.
#include "ReportFixture.h"
#include "data/tables/GLFISCAL.h"

#include "reports/common/SummaryJobs.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/summary/Blended.h"
#include "reports/summary/SummaryRun.h"
#include "rt/DateTime.h"

#include <array>
#include <tuple>
#include <vector>

namespace {

using namespace summarytest;
using namespace tlyjc::summary;

std::string money(const rt::Decimal& d) { return d.rescaled(2).toString(); }
// Contract, the six costs (M L S E G B), total, gross profit, GP %.
std::string row(const BlendedRow& r) {
  std::string s = money(r.contract);
  for (const auto& c : r.costs) s += " " + money(c);
  return s + " | " + money(r.total) + " " + money(r.gp) + " " + money(r.gpPercent);
}

class BlendedTest : public SummaryReportTest {
 protected:
  void SetUp() override {
    SummaryReportTest::SetUp();
    COSTCODELEN = 6;
    format_.SummaryType = "H";
    job("J1", "Harbor Tower", "");
    changeJob("J1", [] {
      JCH.OriginalContract = rt::Decimal(100000);
      JCH.CurrentContract = rt::Decimal(110000);
      JCH.Billed = rt::Decimal(50000);
      JCH.Retained = rt::Decimal(5000);
      JCH.RetentionReconciled = rt::Decimal(1000);
    });
    budget("J1", "01-100", "L", 48000, 30000);
    budget("J1", "02-200", "M", 40000, 20000);
    changeOrder(1, "J1", "CO-1", "Approved", 10000, "01-100L", 8000, rt::DATE(2, 1, 2026));
    changeOrder(2, "J1", "CO-2", "Pending", 5000, "02-200M", 4000, rt::DATE(3, 20, 2026));
    changeOrder(3, "J1", "CO-3", "Internal", 700, "02-200M", 700, rt::DATE(3, 20, 2026));
  }
  void budget(const char* job, const char* code, const char* type, int current, int cost) {
    line(job, code, type, cost);
    currentBudget(job, code, current);
  }
  void currentBudget(const char* job, const char* code, int current) {
    db::OPEN(JCCOST);
    db::SET(JCCOST);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE()) break;
      if (JCC.JobID.clip() == job && JCC.CostCode.clip() == code) {
        JCC.CurrentBudget = rt::Decimal(current);
        db::PUT(JCCOST);
        break;
      }
    }
    db::CLOSE(JCCOST);
  }
  void changeOrder(std::int32_t id, const char* job, const char* number, const char* status, int amount,
                   const char* code, int revision, rt::Date date) {
    add(JCCOH, [&] {
      JCCOH.COID = id;
      JCCOH.JobID = job;
      JCCOH.ChangeOrderID = number;
      JCCOH.Status = status;
      JCCOH.Description = "Extra work";
      JCCOH.ApprovedAmt = rt::Decimal(amount);
      JCCOH.OriginationDate = date;
    });
    add(JCCOD, [&] {
      JCCOD.COID = id;
      JCCOD.JobID = job;
      JCCOD.CostCode = code;
      JCCOD.BudgetRevisionAmt = rt::Decimal(revision);
    });
  }
  // J1's figures, its lines read both ways (the same figures either way).
  BlendedJob figures() {
    JCLIMITS_Record f = format_;
    tlyjc::CompleteSummaryBounds(f);
    const tlyjc::UnpostedByJob none(0, 0, 0, 0);
    const BlendedChangeOrders changeOrders;
    std::vector<BlendedJob> both;
    for (const bool storedOrder : {false, true}) {
      db::OPEN(JCHEADER);
      db::CLEAR(JCHEADER);
      JCH.JobID = "J1";
      db::GET(JCHEADER, JCH_KEYJOBID);
      db::CLOSE(JCHEADER);
      BlendedLines lines(f, none, storedOrder);
      both.push_back(BlendedFigures(f, changeOrders, lines));
    }
    EXPECT_EQ(rows(both[0]), rows(both[1]));
    return both[0];
  }
  // Every job the run's selection gives with its figures, the lines read in
  // stored order or beside the job walk.
  std::vector<BlendedJob> walk(const JCLIMITS_Record& format, const tlyjc::UnpostedByJob& unposted,
                               bool storedOrder) {
    JCLIMITS_Record f = format;
    tlyjc::CompleteSummaryBounds(f);
    const BlendedChangeOrders changeOrders;
    tlyjc::SummaryJobOptions options;
    options.jobFields = BlendedJobFields();
    tlyjc::SummaryJobs selection(f, 0, options);
    BlendedLines lines(f, unposted, storedOrder);
    std::vector<BlendedJob> jobs;
    while (selection.next()) jobs.push_back(BlendedFigures(f, changeOrders, lines));
    return jobs;
  }
  // The page foots: the original line and the change-order rows add up to
  // the total line, contract and every cost column.
  static void expectFoots(const BlendedJob& j) {
    rt::Decimal contract = j.original.contract, total = j.original.total;
    std::array<rt::Decimal, 6> costs = j.original.costs;
    for (const BlendedRow& co : j.changeOrders) {
      contract = contract + co.contract;
      total = total + co.total;
      for (std::size_t t = 0; t < 6; ++t) costs[t] = costs[t] + co.costs[t];
    }
    EXPECT_EQ(money(contract), money(j.total.contract));
    EXPECT_EQ(money(total), money(j.total.total));
    for (std::size_t t = 0; t < 6; ++t) EXPECT_EQ(money(costs[t]), money(j.total.costs[t])) << "cost column " << t;
  }
  static std::string rows(const BlendedJob& j) {
    std::string s = j.jobId + ": " + row(j.original);
    for (const BlendedRow& co : j.changeOrders) s += "; " + row(co);
    s += "; " + row(j.total) + "; " + row(j.actual) + "; " + row(j.balance);
    return s + "; retainage " + money(j.actual.retainage);
  }
};

// Titles keep their characters: the job's name of 30 four-byte letters
// ("(J1) " and 30 characters, 125 bytes) within the title's 80 characters.
TEST_F(BlendedTest, TitlesCountCharacters) {
  std::string name;
  for (int i = 0; i < 30; ++i) name += "\xf0\x9d\x94\xb8";
  changeJob("J1", [&] { JCH.JobName = name; });
  EXPECT_EQ(figures().original.title, "(J1) " + name);
}

TEST_F(BlendedTest, WorkedExampleWithoutATransactionLimit) {
  const BlendedJob j = figures();
  // The original budget: M 40,000 less internal CO-3's 700 = 39,300, L 48,000
  // less CO-1's 8,000 = 40,000; 79,300 in all, 100,000 - 79,300 = 20,700 of
  // gross profit, 20.70%.
  EXPECT_EQ(row(j.original), "100000.00 39300.00 40000.00 0.00 0.00 0.00 0.00 | 79300.00 20700.00 20.70");
  ASSERT_EQ(j.changeOrders.size(), 3u) << "the internal change order has its row too";
  EXPECT_EQ(j.changeOrders[0].title, "Approved: (CO-1) Extra work");
  EXPECT_EQ(row(j.changeOrders[0]), "10000.00 0.00 8000.00 0.00 0.00 0.00 0.00 | 8000.00 2000.00 20.00");
  EXPECT_EQ(row(j.changeOrders[1]), "5000.00 4000.00 0.00 0.00 0.00 0.00 0.00 | 4000.00 1000.00 20.00");
  // CO-3 moves budgets only: no contract, M 700, 0 - 700 = -700 of gross
  // profit, no percent of a contract of 0.
  EXPECT_EQ(j.changeOrders[2].title, "Internal: (CO-3) Extra work");
  EXPECT_EQ(row(j.changeOrders[2]), "0.00 700.00 0.00 0.00 0.00 0.00 0.00 | 700.00 -700.00 0.00");
  // 100,000 + 10,000 + 5,000 + 0; M 39,300 + 4,000 + 700, L 40,000 + 8,000;
  // 79,300 + 8,000 + 4,000 + 700 = 92,000.
  EXPECT_EQ(row(j.total), "115000.00 44000.00 48000.00 0.00 0.00 0.00 0.00 | 92000.00 23000.00 20.00");
  expectFoots(j);
  EXPECT_EQ(row(j.actual), "50000.00 20000.00 30000.00 0.00 0.00 0.00 0.00 | 50000.00 0.00 0.00");
  EXPECT_EQ(money(j.actual.retainage), "4000.00");
  EXPECT_EQ(row(j.balance), "65000.00 24000.00 18000.00 0.00 0.00 0.00 0.00 | 42000.00 23000.00 35.38");
}

// A change order's lines count by the type letter after the cost code: a
// type outside the grid or a code too short for one counts only in its
// total. The job's rows made into the rows of the job before (as the run
// prints them) are those made afresh, whatever that job held.
TEST_F(BlendedTest, ChangeOrderLinesByTypeAndRowsMadeAgain) {
  struct Line {
    std::int32_t coid;
    const char* code;
    int revision;
  };
  for (const Line& l : {Line{1, "02-200M", 500}, Line{1, "03-300Q", 70}, Line{1, "04", 30}, Line{2, "01-100L", 250}})
    add(JCCOD, [&] {
      JCCOD.COID = l.coid;
      JCCOD.JobID = "J1";
      JCCOD.CostCode = l.code;
      JCCOD.BudgetRevisionAmt = rt::Decimal(l.revision);
    });
  job("J3", "Quay Street", "");
  changeOrder(4, "J3", "CO-9", "Pending", 300, "01-100L", 100, rt::DATE(2, 2, 2026));
  changeJob("J3", [] { JCH.Retained = rt::Decimal(10); });
  add(JCCOH, [&] {
    JCCOH.COID = 5;
    JCCOH.JobID = "J3";
    JCCOH.ChangeOrderID = "CO-10";
    JCCOH.Status = "Approved";
    JCCOH.Description = "A description long enough to run past the sixty characters of the title";
  });

  const BlendedJob j = figures();
  ASSERT_EQ(j.changeOrders.size(), 3u) << "CO-1, CO-2 and the internal CO-3";
  EXPECT_EQ(row(j.changeOrders[0]), "10000.00 500.00 8000.00 0.00 0.00 0.00 0.00 | 8600.00 1400.00 14.00");
  EXPECT_EQ(row(j.changeOrders[1]), "5000.00 4000.00 250.00 0.00 0.00 0.00 0.00 | 4250.00 750.00 15.00");
  // M: 40,000 less CO-1's 500 and internal CO-3's 700 = 38,800; 78,800 in
  // all, 21,200 of gross profit, 21.20%.
  EXPECT_EQ(row(j.original), "100000.00 38800.00 40000.00 0.00 0.00 0.00 0.00 | 78800.00 21200.00 21.20");
  EXPECT_EQ(row(j.total), "115000.00 44000.00 48250.00 0.00 0.00 0.00 0.00 | 92250.00 22750.00 19.78");

  JCLIMITS_Record f = format_;
  tlyjc::CompleteSummaryBounds(f);
  const tlyjc::UnpostedByJob none(0, 0, 0, 0);
  const BlendedChangeOrders changeOrders;
  BlendedLines lines(f, none, true);
  auto inputs = [&](const char* id) {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    db::CLOSE(JCHEADER);
    return BlendedInputsOf(f, lines);
  };
  const BlendedInputs j1 = inputs("J1"), j3 = inputs("J3");
  const BlendedJob fresh3 = BlendedRows(f, changeOrders, j3);
  ASSERT_EQ(fresh3.changeOrders.size(), 2u);
  EXPECT_EQ(fresh3.changeOrders[1].title, "Approved: (CO-10) A description long enough to run past the ");
  BlendedJob reused;
  for (const BlendedInputs* in : {&j1, &j3, &j1, &j3, &j1}) {
    BlendedRows(f, changeOrders, *in, reused);
    const BlendedJob fresh = BlendedRows(f, changeOrders, *in);
    EXPECT_EQ(rows(reused), rows(fresh));
    EXPECT_EQ(reused.original.title, fresh.original.title);
    ASSERT_EQ(reused.changeOrders.size(), fresh.changeOrders.size());
    for (std::size_t i = 0; i < fresh.changeOrders.size(); ++i) {
      EXPECT_EQ(reused.changeOrders[i].title, fresh.changeOrders[i].title);
      EXPECT_EQ(money(reused.changeOrders[i].retainage), "0.00");
    }
  }
  EXPECT_EQ(rows(reused), rows(j));
}

// Under a date limit the costs come from the ledger, the billed amount from
// the receivables invoices, and every listed change order raises the
// contract; one that originated after the window is not listed.
TEST_F(BlendedTest, DateLimit) {
  const rt::Date mar1 = rt::DATE(3, 1, 2026), mar15 = rt::DATE(3, 15, 2026);
  format_.SelectedDates = 1;
  format_.DateFrom = mar1;
  format_.DateTo = mar15;
  for (const auto& [type, cd, amount] : {std::tuple<const char*, const char*, int>{"L", "D", 700}, {"L", "C", 200},
                                         {"", "D", 999}, {"Q", "D", 50}})
    add(GLTRANS, [&] {
      GLT.JobID = "J1";
      GLT.SubsidiaryID = "J";
      GLT.CostType = type;
      GLT.CreditDebit = cd;
      GLT.Amount = rt::Decimal(amount);
      GLT.TransDate = mar1 + 2;
      GLT.Posted = 1;
    });
  add(ARINV, [&] {
    ARI.JobID = "J1";
    ARI.InvoiceDate = mar1 + 3;
    ARI.InvoiceAmount = rt::Decimal(1200);
  });
  const BlendedJob j = figures();
  ASSERT_EQ(j.changeOrders.size(), 1u) << "CO-2 originated after the window";
  EXPECT_EQ(row(j.actual), "1200.00 0.00 500.00 0.00 0.00 0.00 0.00 | 550.00 650.00 54.17");
  EXPECT_EQ(money(j.total.contract), "110000.00") << "original contract and the approved change order";
  EXPECT_EQ(money(j.actual.retainage), "4000.00");
}

// Under a limit the budgets are those as of its end: the approved CO-4 and
// the internal CO-3 made after it come off both the original and the total
// lines (the lines' stored budget holds them), and the original budget is
// also without the approved CO-1 made before the window's start. L holds
// CO-1's 8,000 and CO-4's 2,500: 50,500 stored, 48,000 as of 3/15, 40,000
// original; M holds CO-3's 700: 40,000 stored, 39,300 both as of 3/15 and
// original. Contract: 100,000 + CO-1's 10,000 = 110,000.
TEST_F(BlendedTest, ALimitsBudgetsAreThoseAsOfItsEnd) {
  changeOrder(4, "J1", "CO-4", "Approved", 3000, "01-100L", 2500, rt::DATE(4, 1, 2026));
  currentBudget("J1", "01-100", 50500);
  add(GLFISCAL, [] {
    GLF.FiscalPeriod = 3;
    GLF.EndDate = rt::DATE(3, 15, 2026);
  });
  const struct {
    int dates, periods;
  } limits[] = {{1, 0}, {0, 1}};
  for (const auto& l : limits) {
    SCOPED_TRACE(l.dates ? "dates" : "periods");
    format_.SelectedDates = l.dates;
    format_.DateFrom = rt::DATE(3, 1, 2026);
    format_.DateTo = rt::DATE(3, 15, 2026);
    // Period 3 ends on 3/15 in this company's calendar.
    format_.SelectedFP = l.periods;
    format_.FPFrom = 1;
    format_.FPTo = 3;
    const BlendedJob j = figures();
    ASSERT_EQ(j.changeOrders.size(), 1u) << "only CO-1 made by the end";
    EXPECT_EQ(j.changeOrders[0].title, "Approved: (CO-1) Extra work");
    expectFoots(j);
    // 79,300 of budget: 20,700 of gross profit, 20.70%.
    EXPECT_EQ(row(j.original), "100000.00 39300.00 40000.00 0.00 0.00 0.00 0.00 | 79300.00 20700.00 20.70");
    // 87,300 of budget: 110,000 - 87,300 = 22,700, 20.636..% = 20.64%.
    EXPECT_EQ(row(j.total), "110000.00 39300.00 48000.00 0.00 0.00 0.00 0.00 | 87300.00 22700.00 20.64");
  }
}

// A period window without a last period runs to the calendar's last period
// (period 4, ending 4/30): CO-1 (2/1), CO-2 (3/20, pending) and the internal
// CO-3 (3/20) were made by its end and are listed; the approved CO-4 of 5/10
// was not, and comes off L's stored 50,500 (CO-1's 8,000 and CO-4's 2,500
// in it): 48,000 as of 4/30, 40,000 original. M's stored 40,000 holds
// CO-3's 700: 39,300 original, and 40,000 + CO-2's pending 4,000 = 44,000
// in all. Contract: 100,000 + CO-1's 10,000 + CO-2's 5,000 = 115,000.
TEST_F(BlendedTest, APeriodWindowWithoutALastPeriodRunsToTheCalendarsLast) {
  changeOrder(4, "J1", "CO-4", "Approved", 3000, "01-100L", 2500, rt::DATE(5, 10, 2026));
  currentBudget("J1", "01-100", 50500);
  for (const auto& [period, end] : {std::pair{3, rt::DATE(3, 15, 2026)}, std::pair{4, rt::DATE(4, 30, 2026)}})
    add(GLFISCAL, [&] {
      GLF.FiscalPeriod = static_cast<std::uint16_t>(period);
      GLF.EndDate = end;
    });
  format_.SelectedFP = 1;
  format_.FPFrom = 1;
  format_.FPTo = 0;
  const BlendedJob j = figures();
  ASSERT_EQ(j.changeOrders.size(), 3u) << "CO-1, CO-2 and CO-3, made by 4/30";
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NE(j.changeOrders[i].title.find("(CO-" + std::to_string(i + 1) + ")"), std::string::npos)
        << j.changeOrders[i].title;
  expectFoots(j);
  EXPECT_EQ(money(j.original.costs[1]), "40000.00");
  EXPECT_EQ(money(j.total.costs[1]), "48000.00");
  EXPECT_EQ(money(j.original.costs[0]), "39300.00");
  EXPECT_EQ(money(j.total.costs[0]), "44000.00");
  EXPECT_EQ(money(j.total.contract), "115000.00");
}

// The run's walk: the jobs read narrowly and every job's lines summed once
// in stored order or read beside them: a job left out by the selection and
// lines without a job are passed over, lines kept under the job id in other
// case count.
TEST_F(BlendedTest, EachJobGetsItsOwnLines) {
  job("J2", "Closed Job", "", 1, 1);
  budget("J2", "01-100", "L", 900, 900);
  line("J25", "01-100", "L", 25);
  job("J3", "Quay Street", "");
  changeJob("J3", [] {
    JCH.OriginalContract = rt::Decimal(7000);
    JCH.CurrentContract = rt::Decimal(7500);
    JCH.Billed = rt::Decimal(3000);
    JCH.Retained = rt::Decimal(300);
  });
  budget("J3", "01-100", "L", 2000, 1500);
  budget("j3", "03-300", "S", 4000, 2500);
  const tlyjc::UnpostedByJob none(0, 0, 0, 0);
  for (const bool storedOrder : {false, true}) {
    SCOPED_TRACE(storedOrder ? "stored order" : "job order");
    const std::vector<BlendedJob> jobs = walk(format_, none, storedOrder);
    ASSERT_EQ(jobs.size(), 2u) << "the closed job is left out";
    EXPECT_EQ(row(jobs[0].actual), "50000.00 20000.00 30000.00 0.00 0.00 0.00 0.00 | 50000.00 0.00 0.00");
    EXPECT_EQ(jobs[1].original.title, "(J3) Quay Street");
    EXPECT_EQ(row(jobs[1].original), "7000.00 0.00 2000.00 4000.00 0.00 0.00 0.00 | 6000.00 1000.00 14.29");
    EXPECT_EQ(row(jobs[1].actual), "3000.00 0.00 1500.00 2500.00 0.00 0.00 0.00 | 4000.00 -1000.00 -33.33");
    EXPECT_EQ(money(jobs[1].total.contract), "7500.00");
    EXPECT_EQ(money(jobs[1].actual.retainage), "300.00");
  }
}

// Both reads of the lines give every job the same figures, whatever the
// case of the ids on the job, its lines and its unposted entries, with
// job-less and orphan lines, a closed job, committed costs and a line of a
// type outside the grid; with unposted costs and under a date window.
TEST_F(BlendedTest, StoredOrderSumsMatchTheJobOrderWalk) {
  job("J2", "Closed Job", "", 1, 1);
  budget("J2", "01-100", "L", 900, 900);
  line("J25", "01-100", "L", 25);
  line("", "01-100", "L", 40);
  job("j3", "Quay Street", "");
  budget("J3", "01-100", "L", 2000, 1500);
  budget("j3", "03-300", "S", 4000, 2500);
  line("J3", "04-400", "Q", 60);
  add(JCCOST, [] {  // a line of another type under the L line's mask takes its unposted costs too
    JCC.JobID = "J3";
    JCC.CostCode = "01-100";
    JCC.CostType = "X";
    JCC.RecordID = "J3        01-100    X   ";
    JCC.EntryMask = "01-100L";
    JCC.CostToDate = rt::Decimal(8);
  });
  job("K9", "Pier Road", "");
  line("k9", "01-100", "E", 70);
  line("J1", "05-500", "B", 10);
  db::OPEN(JCCOST);
  db::SET(JCCOST);
  for (;;) {  // committed costs on two lines
    db::NEXT(JCCOST);
    if (rt::ERRORCODE()) break;
    if (JCC.CostCode.clip() == "03-300" || JCC.CostCode.clip() == "05-500") {
      JCC.CommittedCosts = rt::Decimal(5);
      db::PUT(JCCOST);
    }
  }
  db::CLOSE(JCCOST);
  // Unposted: a timesheet line of j3 under a lower-case mask, a payables
  // detail of J3, a subcontract invoice of J1 counted whole, and entries of
  // the closed job and of a job without lines.
  add(PRBATCH, [] { PRB.BatchID = 1; });
  add(PRTIMHD, [] {
    PRTH.TimesheetID = 1;
    PRTH.BatchID = "1";
  });
  for (const auto& [job, code, amount] : {std::tuple<const char*, const char*, int>{"j3", "01-100l", 100},
                                          {"J2", "01-100L", 7}, {"Z9", "01-100L", 3}, {"J3", "04-400Q", 11}})
    add(PRTIMDET, [&] {
      PRTD.TimesheetID = 1;
      PRTD.DetailType = "Job";
      PRTD.JobID = job;
      PRTD.CostCode = code;
      PRTD.RegularAmount = rt::Decimal(amount);
    });
  add(APBATCH, [] { APB.BatchID = 2; });
  add(APINVB, [] {
    APIB.InvoiceID = 1;
    APIB.BatchNo = "2";
    APIB.Kind = "S";
    APIB.JobID = "j1";
    APIB.CodeTypeGroup = "02-200M";
    APIB.Amount = rt::Decimal(300);
  });
  add(APINVB, [] {
    APIB.InvoiceID = 2;
    APIB.BatchNo = "2";
    APIB.Kind = "M";
  });
  add(APDETB, [] {
    APDB.InvoiceID = 2;
    APDB.DetailType = "Job";
    APDB.JobID = "J3";
    APDB.CodeTypeGroup = "03-300S";
    APDB.Amount = rt::Decimal(40);
  });
  const tlyjc::UnpostedByJob unposted(1, 1, 0, 0);

  JCLIMITS_Record costs = format_;
  costs.UDJournal1 = costs.UDJournal2 = 1;
  costs.ECJournal = 1;
  JCLIMITS_Record window = format_;
  window.SelectedDates = 1;
  window.DateFrom = rt::DATE(1, 1, 2026);
  window.DateTo = rt::DATE(12, 31, 2026);
  for (const JCLIMITS_Record* f : {&costs, &window}) {
    SCOPED_TRACE(f == &costs ? "unposted and committed costs" : "date window");
    const std::vector<BlendedJob> byJob = walk(*f, unposted, false), stored = walk(*f, unposted, true);
    ASSERT_EQ(byJob.size(), 3u);
    ASSERT_EQ(stored.size(), byJob.size());
    for (std::size_t i = 0; i < byJob.size(); ++i) EXPECT_EQ(rows(stored[i]), rows(byJob[i]));
  }
  // The figures themselves: J1's M line carries its subcontract invoice and
  // its B line 5 committed; j3's L line 100 unposted, its S line 40 unposted
  // and 5 committed, its Q line 11 unposted and its X line 100, both only in
  // the total; K9 its E line.
  const std::vector<BlendedJob> jobs = walk(costs, unposted, true);
  EXPECT_EQ(row(jobs[0].actual), "50000.00 20300.00 30000.00 0.00 0.00 0.00 15.00 | 50315.00 -315.00 -0.63");
  EXPECT_EQ(row(jobs[1].actual), "0.00 0.00 1600.00 2545.00 0.00 0.00 0.00 | 4324.00 -4324.00 0.00");
  EXPECT_EQ(row(jobs[2].actual), "0.00 0.00 0.00 0.00 70.00 0.00 0.00 | 70.00 -70.00 0.00");
  EXPECT_EQ(row(jobs[1].original), "0.00 0.00 2000.00 4000.00 0.00 0.00 0.00 | 6000.00 -6000.00 0.00");
}

TEST_F(BlendedTest, GrandTotalsFromTheSums) {
  BlendedJob a, b;
  a.original.contract = rt::Decimal(100);
  a.original.total = rt::Decimal(50);
  b.original.contract = rt::Decimal(300);
  b.original.total = rt::Decimal(350);
  const BlendedJob g = BlendedGrandTotals({a, b});
  EXPECT_EQ(g.original.title, "Grand Totals for All Jobs:");
  EXPECT_EQ(money(g.original.gp), "0.00");
  EXPECT_EQ(money(g.original.gpPercent), "0.00");
  EXPECT_EQ(money(g.balance.gpPercent), "0.00") << "a zero base gives 0";
}

rt::Decimal dec(const char* text) {
  rt::Decimal d;
  EXPECT_TRUE(rt::Decimal::parse(text, d)) << text;
  return d;
}

// The grand totals are what Decimal's own additions of the jobs' rows give,
// value and scale: scales mixed in any order, and sums past 31 digits.
TEST_F(BlendedTest, GrandTotalsAreTheDecimalSumsAtEveryScale) {
  const std::vector<std::vector<const char*>> cases = {
      {"100.00", "0.5", "-3", "12.3456", "0"},
      {"0", "0", "0"},
      {"-0.01", "0.01"},
      {"5"},
      {"1.5", "2.25", "0.125", "1000000000000.1"},
      {"9999999999999999999999999999.99", "9999999999999999999999999999.99", "0.001"},
      {"999999999999999999999999999", "0.0001", "1"},
      {"-9999999999999999999999999999.99", "-9999999999999999999999999999.99", "7.77"}};
  for (const auto& values : cases) {
    std::vector<BlendedJob> jobs;
    rt::Decimal want;
    for (std::size_t i = 0; i < values.size(); ++i) {
      BlendedJob& j = jobs.emplace_back();
      const rt::Decimal v = dec(values[i]);
      // Each figure of each row, some negated so that rows differ.
      for (BlendedRow* r : {&j.original, &j.total, &j.actual, &j.balance}) {
        r->contract = r->retainage = r->total = (i % 2 ? -v : v);
        r->costs.fill(v);
      }
      want = want + v;
    }
    rt::Decimal wantAlternating;
    for (std::size_t i = 0; i < values.size(); ++i) wantAlternating = wantAlternating + (i % 2 ? -dec(values[i]) : dec(values[i]));
    const BlendedJob g = BlendedGrandTotals(jobs);
    for (const BlendedRow* r : {&g.original, &g.total, &g.actual, &g.balance}) {
      for (const rt::Decimal& c : r->costs) {
        EXPECT_EQ(c.raw(), want.raw()) << values[0];
        EXPECT_EQ(c.scale(), want.scale()) << values[0];
      }
      for (const rt::Decimal* d : {&r->contract, &r->retainage, &r->total}) {
        EXPECT_EQ(d->raw(), wantAlternating.raw()) << values[0];
        EXPECT_EQ(d->scale(), wantAlternating.scale()) << values[0];
      }
      BlendedRow finished;
      finished.contract = wantAlternating;
      finished.total = wantAlternating;
      finished.finish();
      EXPECT_EQ(r->gpPercent.raw(), finished.gpPercent.raw());
    }
  }
}

// The gross-profit percent is Decimal's own quotient of part times 100 by
// the whole, to the digit and scale, and a row's percent that quotient of
// its gross profit to the cent.
TEST_F(BlendedTest, GrossProfitPercentIsTheDecimalQuotient) {
  // Halves at the 16th decimal and at the cent, quotients past 31 digits,
  // values past 64 bits, scales past 15.
  const char* parts[] = {"0", "1", "-1", "0.01", "2000.00", "-315.00", "12345678901.23", "-99999999999999.99",
                         "0.005", "1.000000000000001", "9999999999999999999999999.99", "33.333", "0.125",
                         "-0.00000000000000005", "1.0000000000000000005"};
  const char* wholes[] = {"1", "3", "-3", "0.01", "7", "10000.00", "-0.07", "92233720368547758.07",
                          "9223372036854775807", "123456789012345678901.5", "0.0000001", "6", "800", "-16",
                          "0.00000000000000001", "1.5"};
  for (const char* p : parts)
    for (const char* w : wholes) {
      const rt::Decimal part = dec(p), whole = dec(w);
      rt::clearDecimalOverflow();
      const rt::Decimal want = part * rt::Decimal(100) / whole;
      const bool overflowed = rt::decimalOverflow();
      rt::clearDecimalOverflow();
      const rt::Decimal got = PercentOf(part, whole);
      EXPECT_EQ(rt::decimalOverflow(), overflowed) << p << " / " << w;
      EXPECT_EQ(got.raw(), want.raw()) << p << " / " << w;
      EXPECT_EQ(got.scale(), want.scale()) << p << " / " << w;

      BlendedRow r;
      r.contract = whole;
      r.total = whole - part;
      r.finish();
      const rt::Decimal gp = (whole - (whole - part)).rescaled(2);
      const rt::Decimal percent = whole.isZero() ? rt::Decimal() : gp * rt::Decimal(100) / whole;
      EXPECT_EQ(r.gp.raw(), gp.raw()) << p << " / " << w;
      EXPECT_EQ(r.gpPercent.raw(), percent.rescaled(2).raw()) << p << " / " << w;
      EXPECT_EQ(r.gpPercent.scale(), percent.rescaled(2).scale()) << p << " / " << w;
    }
  EXPECT_TRUE(PercentOf(dec("5"), dec("0.00")).isZero());
}

// Under a window a failed read of a job's ledger rows or invoices (one
// batch) stops the report: no page, the failure told once.
TEST_F(BlendedTest, AFailedLedgerOrInvoiceReadStopsTheReport) {
  for (const char* table : {"GLTRANS", "ARINV"}) {
    format_.SelectedDates = 1;
    format_.DateFrom = rt::DATE(3, 1, 2026);
    format_.DateTo = rt::DATE(3, 15, 2026);
    expectFailedReadStops(table, [&](ui::Script s) { print("P284$PROGRESSWINDOW", s); });
  }
}

TEST_F(BlendedTest, FirstPageRendered) {
  job("J2", "Mill Street", "");
  changeJob("J2", [] { JCH.OriginalContract = rt::Decimal(1000); });
  format_.ColorBars = 1;
  format_.BarColor = 14155735;
  UDCOSTTYPEL = "Labor";
  UDCOSTTYPEM = "Material";
  const std::string text = pdf("P284$PROGRESSWINDOW", "summary_blended");
  auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Job Summary Blended Report"), std::string::npos) << text;
  EXPECT_LT(at("Material"), at("Labor")) << "material stands first on this report";
  EXPECT_LT(at("(J1) Harbor Tower"), at("Approved: (CO-1) Extra work"));
  EXPECT_LT(at("Approved: (CO-1)"), at("Balance to Finish:"));
  EXPECT_NE(at("35.38%"), std::string::npos);
  EXPECT_NE(at("Grand Totals for All Jobs:"), std::string::npos);
  EXPECT_EQ(at("Export This Report"), std::string::npos);
}

}  // namespace
