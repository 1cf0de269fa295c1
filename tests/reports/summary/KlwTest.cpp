// Summary type F in a KLW installation: the figures of one job (stored and
// in a window with its cut-off), signed whole percentages, and the sheet.
#include "ReportFixture.h"

#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/tables/GLFISCAL.h"
#include "data/tables/GLTRANS.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/summary/Klw.h"
#include "rt/DateTime.h"

namespace {

using namespace summarytest;
using namespace tlyjc::summary;

std::string m(const rt::Decimal& d) { return d.rescaled(2).toString(); }

class KlwTest : public SummaryReportTest {
 protected:
  void SetUp() override {
    SummaryReportTest::SetUp();
    seed();
  }
  // J1 of contract 1,000.00 and budget lines of 680.00 (labor 500.00 and
  // burden 100.00 of 12 hours, general 50.00, an unknown letter 30.00).
  void seed() {
    COSTCODELEN = 6;
    format_.SummaryType = "F";
    job("J1", "Harbor Tower", "");
    changeJob("J1", [] {
      JCH.CurrentContract = rt::Decimal(1000);
      JCH.Billed = rt::Decimal(400);
      JCH.LaborCostToDate = rt::Decimal(300);
      JCH.BurdenCostToDate = rt::Decimal(30);
      JCH.GeneralCostToDate = rt::Decimal(70);
      JCH.LaborHoursToDate = rt::Decimal(12);
      JCH.TotalCostToDate = rt::Decimal(900);
    });
    budgetLine("01-100", "L", 500, 10);
    budgetLine("01-100", "B", 100, 2);
    budgetLine("09-900", "G", 50, 0);
    budgetLine("09-901", "X", 30, 0);
  }
  void budgetLine(const char* code, const char* type, int budget, int units) {
    add(JCCOST, [&] {
      JCC.JobID = "J1";
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.RecordID = rt::FString<10>("J1").str() + rt::FString<10>(code).str() + type + "   ";
      JCC.CurrentBudget = rt::Decimal(budget);
      JCC.CurrentUnitBudget = rt::Decimal(units);
    });
  }
  KlwJob figures() {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    db::CLOSE(JCHEADER);
    JCLIMITS_Record f = format_;
    tlyjc::CompleteSummaryBounds(f);
    const tlyjc::UnpostedByJob none(0, 0, 0, 0);
    return KlwFigures(f, none);
  }
};

// Stored costs (labor with burden, the total as stored), budgets by type
// (burden in labor and its hours, general and unknown letters in other),
// whole percentages: a loss is negative, percent complete stops at 100.
TEST_F(KlwTest, StoredFigures) {
  const KlwJob j = figures();
  EXPECT_EQ(m(j.laborBudget), "600.00");
  EXPECT_EQ(m(j.hoursBudget), "12.00");
  EXPECT_EQ(m(j.otherBudget), "80.00");
  EXPECT_EQ(m(j.totalBudget), "680.00");
  EXPECT_EQ(m(j.laborCost), "330.00");
  EXPECT_EQ(m(j.otherCost), "70.00");
  EXPECT_EQ(m(j.totalCost), "900.00");
  EXPECT_EQ(m(j.grossProfitEstimate), "320.00");
  EXPECT_EQ(m(j.grossProfit), "-500.00");
  EXPECT_EQ(m(j.percentProfitEstimate), "32.00");
  EXPECT_EQ(m(j.percentProfit), "-125.00") << "a loss prints negative";
  EXPECT_EQ(m(j.percentComplete), "100.00") << "capped at 100";
}

// On the file and on the server.
class KlwOnBackend : public KlwTest, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    SummaryReportTest::SetUp();
    if (GetParam() == tlytest::Backend::Server) moveToServer();
    if (IsSkipped() || HasFatalFailure()) return;
    seed();
  }
};

// Under a date window (March) the costs come from the ledger and the
// estimate is as of the window's end, by the rule every family's budget
// follows: of three change orders, each 100.00 of contract and a labor
// revision of 40.00 and 1 hour, the approved one made after March 31 comes
// out of contract and budgets, the internal one made after it out of the
// budgets only (the contract never held it), the approved one of March 31
// stays. Contract 1,000.00 - 100.00 = 900.00; labor 600.00 - 40.00 - 40.00
// = 520.00 of 12 - 1 - 1 = 10 hours; total 680.00 - 80.00 = 600.00.
TEST_P(KlwOnBackend, DateWindowCutOff) {
  if (IsSkipped()) return;
  const rt::Date mar1 = rt::DATE(3, 1, 2026), mar31 = rt::DATE(3, 31, 2026);
  format_.SelectedDates = 1;
  format_.DateFrom = mar1;
  format_.DateTo = mar31;
  add(GLTRANS, [&] {
    GLT.SubsidiaryCode = "J1        01-100    B   ";
    GLT.CostType = "B";
    GLT.CreditDebit = "D";
    GLT.Amount = rt::Decimal(80);
    GLT.SubsidiaryQuantity = rt::Decimal(3);
    GLT.TransDate = mar1 + 1;
  });
  for (const auto& [id, status, date] : {std::tuple<int, const char*, rt::Date>{1, "Approved", mar31 + 5},
                                         {2, "Approved", mar31}, {3, "Internal", mar31 + 5}}) {
    add(JCCOH, [&] {
      JCCOH.COID = id;
      JCCOH.JobID = "J1";
      JCCOH.Status = status;
      JCCOH.ApprovedAmt = rt::Decimal(100);
      JCCOH.OriginationDate = date;
    });
    add(JCCOD, [&] {
      JCCOD.COID = id;
      JCCOD.JobID = "J1";
      JCCOD.CostCode = "01-100L";
      JCCOD.BudgetRevisionAmt = rt::Decimal(40);
      JCCOD.QuantityRevisionAmt = rt::Decimal(1);
    });
  }
  const KlwJob j = figures();
  EXPECT_EQ(m(j.contract), "900.00");
  EXPECT_EQ(m(j.laborBudget), "520.00");
  EXPECT_EQ(m(j.hoursBudget), "10.00");
  EXPECT_EQ(m(j.totalBudget), "600.00");
  EXPECT_EQ(m(j.grossProfitEstimate), "300.00");
  EXPECT_EQ(m(j.laborCost), "80.00");
  EXPECT_EQ(m(j.hours), "3.00");
  EXPECT_EQ(m(j.totalCost), "80.00");
}

INSTANTIATE_TEST_SUITE_P(Backends, KlwOnBackend, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& i) { return tlytest::backendName(i.param); });

// A period window without a last period runs to the calendar's last period
// (period 2, ending 2/28): the approved order of 3/10 was made after it and
// comes out of the estimate, 1,000.00 - 100.00 = 900.00 of contract; the
// one of 2/10 stays.
TEST_F(KlwTest, APeriodWindowWithoutALastPeriodRunsToTheCalendarsLast) {
  for (const auto& [period, end] : {std::pair{1, rt::DATE(1, 31, 2026)}, std::pair{2, rt::DATE(2, 28, 2026)}})
    add(GLFISCAL, [&] {
      GLF.FiscalPeriod = static_cast<std::uint16_t>(period);
      GLF.EndDate = end;
    });
  for (const auto& [id, date] : {std::pair{1, rt::DATE(3, 10, 2026)}, std::pair{2, rt::DATE(2, 10, 2026)}})
    add(JCCOH, [&] {
      JCCOH.COID = id;
      JCCOH.JobID = "J1";
      JCCOH.Status = "Approved";
      JCCOH.ApprovedAmt = rt::Decimal(100);
      JCCOH.OriginationDate = date;
    });
  format_.SelectedFP = 1;
  format_.FPFrom = 1;
  format_.FPTo = 0;
  EXPECT_EQ(m(figures().contract), "900.00");
}

// In a date window each sheet's billed figure is what its job billed in the
// window, over more jobs than one batch reads: job Kk's sales row of 100 + k
// in March counts, its sales row of 5,000 in April and its receipt of 7 in
// March do not, so its sheet prints 1kk.00 (k below 10: 10k.00) before the
// next job's. Job K07's row names it in lower case: the job key ignores case.
TEST_F(KlwTest, WindowedBilledOfEachJobAcrossBatches) {
  expectWindowedBilledOfEachJob("P305$PROGRESSWINDOW", "summary_klw_window");
}

// In a date window each sheet's budgets, costs and hours are its own job's,
// over more jobs than one batch reads. Job Kk has a labor line of 600 + 2k
// budget and 40 + k hours, and an approved change order made after the
// window's end that revised the line by k and 1 hour: 600 + k of labor
// budget and 39 + k hours as of the window. Its ledger row of 200 + k and
// k hours in March counts, its row of 900 in April does not: 200 + k of
// labor cost. Job K07's line names it in lower case: the job key ignores
// case.
TEST_F(KlwTest, WindowedLinesLedgerAndChangeOrdersOfEachJobAcrossBatches) {
  marchWindow("K01", "K70");
  for (int k = 1; k <= 70; ++k) {
    const std::string id = numberedJob('K', k);
    job(id.c_str(), id.c_str(), "");
    const std::string record = rt::FString<10>(id).str() + rt::FString<10>("01-100").str() + "L   ";
    add(JCCOST, [&] {
      JCC.JobID = k == 7 ? "k07" : id;
      JCC.CostCode = "01-100";
      JCC.CostType = "L";
      JCC.RecordID = record;
      JCC.CurrentBudget = rt::Decimal(600 + 2 * k);
      JCC.CurrentUnitBudget = rt::Decimal(40 + k);
    });
    for (const auto& [amount, hours, date] : {std::tuple{200 + k, k, rt::DATE(3, 10, 2026)},
                                              std::tuple{900, 50, rt::DATE(4, 10, 2026)}})
      add(GLTRANS, [&] {
        GLT.SubsidiaryCode = record;
        GLT.CostType = "L";
        GLT.CreditDebit = "D";
        GLT.Amount = rt::Decimal(amount);
        GLT.SubsidiaryQuantity = rt::Decimal(hours);
        GLT.TransDate = date;
      });
    add(JCCOH, [&] {
      JCCOH.COID = 100 + k;
      JCCOH.JobID = id;
      JCCOH.Status = "Approved";
      JCCOH.ApprovedAmt = rt::Decimal(0);
      JCCOH.OriginationDate = rt::DATE(4, 2, 2026);
    });
    add(JCCOD, [&] {
      JCCOD.COID = 100 + k;
      JCCOD.JobID = id;
      JCCOD.CostCode = "01-100L";
      JCCOD.BudgetRevisionAmt = rt::Decimal(k);
      JCCOD.QuantityRevisionAmt = rt::Decimal(1);
    });
  }
  const std::string text = pdf("P305$PROGRESSWINDOW", "summary_klw_window_lines");
  expectEachJobsOwn(text, 70, [](int k) { return std::vector<int>{600 + k, 39 + k, 200 + k}; });
  EXPECT_EQ(text.find("1,1"), std::string::npos) << "April's row is outside the window";
}

// Under a window with a cut-off, a failed read of the jobs' lines, their
// ledger rows, their change orders or those orders' lines (each one read for
// the batch) stops the report: no page, the failure told once.
TEST_F(KlwTest, AFailedReadOfABatchStopsTheReport) {
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(3, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  add(GLTRANS, [&] {
    GLT.SubsidiaryCode = "J1        01-100    L   ";
    GLT.CostType = "L";
    GLT.CreditDebit = "D";
    GLT.Amount = rt::Decimal(80);
    GLT.TransDate = rt::DATE(3, 2, 2026);
  });
  add(JCCOH, [&] {
    JCCOH.COID = 1;
    JCCOH.JobID = "J1";
    JCCOH.Status = "Approved";
    JCCOH.OriginationDate = rt::DATE(4, 2, 2026);
  });
  add(JCCOD, [&] {
    JCCOD.COID = 1;
    JCCOD.JobID = "J1";
    JCCOD.CostCode = "01-100L";
    JCCOD.BudgetRevisionAmt = rt::Decimal(40);
  });
  for (const char* table : {"JCCOST", "GLTRANS", "JCCOH", "JCCOD"})
    expectFailedReadStops(table, [&](ui::Script s) { print("P305$PROGRESSWINDOW", s); });
}

TEST_F(KlwTest, SheetRendered) {
  changeJob("J1", [] {
    JCH.ProjectManager = "Dana Whitlow";
    JCH.EstimatedCompletionDate = rt::DATE(9, 30, 2027);
    JCH.LaborHoursToDate = rt::Decimal(37);
  });
  const std::string text = pdf("P305$PROGRESSWINDOW", "summary_klw");
  auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("KLW Report"), std::string::npos) << text;
  EXPECT_LT(at("Estimate to Date"), at("K L W"));
  EXPECT_LT(at("Projected"), at("Cost to Date"));
  EXPECT_LT(at("Contract Amount"), at("GROSS PROFIT"));
  EXPECT_NE(at("$1,000.00"), std::string::npos);
  EXPECT_NE(at("-125"), std::string::npos);
  EXPECT_NE(at("Comments:"), std::string::npos);
  // What the sheet takes of the job as the walk read it: its manager,
  // completion date and stored hours to date beside the budget's 12.
  EXPECT_NE(at("Dana Whitlow"), std::string::npos);
  EXPECT_NE(at("9/30/27"), std::string::npos);
  const std::size_t hours = at("Labor Hours");
  ASSERT_NE(hours, std::string::npos);
  const std::string hoursLine = text.substr(hours, text.find('\n', hours) - hours);
  EXPECT_NE(hoursLine.find("12.00"), std::string::npos) << hoursLine;
  EXPECT_NE(hoursLine.find("37.00"), std::string::npos) << hoursLine;
}

}  // namespace
