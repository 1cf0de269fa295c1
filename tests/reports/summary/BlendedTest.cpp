// Summary type H: the blended grid of one job (the worked example), change
// orders by status and window, grand totals, and the printed page.
#include "ReportFixture.h"

#include "reports/common/SummaryJobs.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/summary/Blended.h"
#include "rt/DateTime.h"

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
  BlendedJob figures() {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    db::CLOSE(JCHEADER);
    JCLIMITS_Record f = format_;
    tlyjc::CompleteSummaryBounds(f);
    const tlyjc::UnpostedByJob none(0, 0, 0, 0);
    const tlyjc::ChangeOrdersByJob changeOrders(true);
    return BlendedFigures(f, none, changeOrders, *BlendedLines());
  }
};

TEST_F(BlendedTest, WorkedExampleWithoutATransactionLimit) {
  const BlendedJob j = figures();
  EXPECT_EQ(row(j.original), "100000.00 40000.00 40000.00 0.00 0.00 0.00 0.00 | 80000.00 20000.00 20.00");
  ASSERT_EQ(j.changeOrders.size(), 2u) << "internal change orders print no line";
  EXPECT_EQ(j.changeOrders[0].title, "Approved: (CO-1) Extra work");
  EXPECT_EQ(row(j.changeOrders[0]), "10000.00 0.00 8000.00 0.00 0.00 0.00 0.00 | 8000.00 2000.00 20.00");
  EXPECT_EQ(row(j.changeOrders[1]), "5000.00 4000.00 0.00 0.00 0.00 0.00 0.00 | 4000.00 1000.00 20.00");
  EXPECT_EQ(row(j.total), "115000.00 44000.00 48000.00 0.00 0.00 0.00 0.00 | 92000.00 23000.00 20.00");
  EXPECT_EQ(row(j.actual), "50000.00 20000.00 30000.00 0.00 0.00 0.00 0.00 | 50000.00 0.00 0.00");
  EXPECT_EQ(money(j.actual.retainage), "4000.00");
  EXPECT_EQ(row(j.balance), "65000.00 24000.00 18000.00 0.00 0.00 0.00 0.00 | 42000.00 23000.00 35.38");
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

// The run's walk: the jobs read narrowly, and every job's lines from one
// cursor beside them: a job left out by the selection and lines without a
// job are passed over, lines kept under the job id in other case count.
TEST_F(BlendedTest, EachJobGetsItsOwnLinesInOneWalk) {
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
  JCLIMITS_Record f = format_;
  tlyjc::CompleteSummaryBounds(f);
  const tlyjc::UnpostedByJob none(0, 0, 0, 0);
  const tlyjc::ChangeOrdersByJob changeOrders(true);
  tlyjc::SummaryJobOptions walk;
  walk.jobFields = BlendedJobFields();
  tlyjc::SummaryJobs selection(f, 0, walk);
  const auto lines = BlendedLines();
  std::vector<BlendedJob> jobs;
  while (selection.next()) jobs.push_back(BlendedFigures(f, none, changeOrders, *lines));
  ASSERT_EQ(jobs.size(), 2u) << "the closed job is left out";
  EXPECT_EQ(row(jobs[0].actual), "50000.00 20000.00 30000.00 0.00 0.00 0.00 0.00 | 50000.00 0.00 0.00");
  EXPECT_EQ(jobs[1].original.title, "(J3) Quay Street");
  EXPECT_EQ(row(jobs[1].original), "7000.00 0.00 2000.00 4000.00 0.00 0.00 0.00 | 6000.00 1000.00 14.29");
  EXPECT_EQ(row(jobs[1].actual), "3000.00 0.00 1500.00 2500.00 0.00 0.00 0.00 | 4000.00 -1000.00 -33.33");
  EXPECT_EQ(money(jobs[1].total.contract), "7500.00");
  EXPECT_EQ(money(jobs[1].actual.retainage), "300.00");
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
