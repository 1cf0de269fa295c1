// Summary type F in a Vantor installation: the cost-code classifier, the
// worked example, and the printed page (overhead percentages in the header,
// a page even when no job is selected).
#include "ReportFixture.h"

#include <cstdio>
#include <fstream>

#include "reports/common/SummaryJobs.h"
#include "reports/summary/VantorCustom.h"

namespace {

using namespace summarytest;
using namespace tlyjc::summary;

TEST(VantorColumn, CostCodeTable) {
  const std::pair<const char*, int> table[] = {
      {"800MO8000", 1}, {"800MO8001", 2}, {"800MO8002", 3}, {"700MO7000", 4}, {"700MO7002", 6},
      {"400XY4000", 7}, {"100AB1001", 8}, {"000ZZ0002", 9}, {"400XY4000Q", 7},  // character 10 is free
      {"400XY5000", 0},                                                        // character 6 differs
      {"500XY5000", 0},                                                        // first character not below 5
      {"410XY4000", 0}, {"400XY4003", 0},
      {"M-5011000", 10}, {"M-5095000", 11}, {"M-5141000", 11}, {"E-5111000", 11}, {"O-5250000", 11},
      {"S-5031000", 12}, {"S-5031001", 0}, {"", 0}};
  for (const auto& [code, column] : table) EXPECT_EQ(VantorColumn(code), column) << code;
}

class VantorTest : public SummaryReportTest {
 protected:
  void SetUp() override {
    SummaryReportTest::SetUp();
    std::ofstream(dir_.file("TYSetup.ini")) << "[Zentrova Tallyra]\nCustomerSummary=Vantor\n";
    tlyjc::ReloadSummaryVariants();
    format_.SummaryType = "F";
    VantorPercents p{};
    p[0] = 10;
    p[9] = 20;
    format_.NameTo = PackVantorPercents(p);
    job("J1", "Harbor Tower", "");
    changeJob("J1", [] {
      JCH.CurrentContract = rt::Decimal(2000);
      JCH.Billed = rt::Decimal(1000);
      JCH.Salesman = "Dana Whitfield-Oakes Jr.";
      JCH.State = "WA";
    });
    costLine("800MO8000", 1000, 20, 600, 12);
    costLine("M-5011000", 500, 0, 250, 0);
    costLine("Z-9999999", 777, 0, 777, 0);
  }
  void costLine(const char* code, int budget, int units, int cost, int hours) {
    line("J1", code, "L", cost);
    db::OPEN(JCCOST);
    db::SET(JCCOST);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE()) break;
      if (JCC.CostCode.clip() == code) {
        JCC.CurrentBudget = rt::Decimal(budget);
        JCC.CurrentUnitBudget = rt::Decimal(units);
        JCC.UnitsToDate = rt::Decimal(hours);
        db::PUT(JCCOST);
        break;
      }
    }
    db::CLOSE(JCCOST);
  }
};

TEST_F(VantorTest, WorkedExample) {
  db::OPEN(JCHEADER);
  db::CLEAR(JCHEADER);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  db::CLOSE(JCHEADER);
  JCLIMITS_Record f = format_;
  tlyjc::CompleteSummaryBounds(f);
  const VantorJob j = VantorFigures(f, UnpackVantorPercents(f.NameTo.str()));
  auto m = [](const rt::Decimal& d) { return d.rescaled(2).toString(); };
  EXPECT_EQ(m(j.costs[1]), "600.00");
  EXPECT_EQ(m(j.costs[10]), "250.00");
  EXPECT_EQ(m(j.costs[13]), "110.00");
  EXPECT_EQ(m(j.costs[14]), "960.00");
  EXPECT_EQ(m(j.costs[15]), "1000.00");
  EXPECT_EQ(m(j.costs[16]), "40.00");
  EXPECT_EQ(m(j.costHours[1]), "12.00");
  EXPECT_EQ(m(j.estimates[1]), "1000.00");
  EXPECT_EQ(m(j.estimates[13]), "200.00");
  EXPECT_EQ(m(j.estimates[14]), "1700.00");
  EXPECT_EQ(m(j.estimates[16]), "300.00");
  EXPECT_EQ(m(j.estimateHours[1]), "20.00");
  EXPECT_EQ(j.salesman, "Dana Whitfield-Oakes") << "cut to 20 characters";
}

TEST_F(VantorTest, PrintedThroughTheDispatcher) {
  const std::string text = pdf("P146$PROGRESSWINDOW", "summary_vantor");
  auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Open Jobs - Costs and Incomes Report"), std::string::npos) << text;
  EXPECT_NE(at("(10%)"), std::string::npos);
  EXPECT_NE(at("(20%)"), std::string::npos);
  EXPECT_NE(at("960.00"), std::string::npos);
  EXPECT_NE(at("1,700.00"), std::string::npos);
  EXPECT_LT(at("Costs-to-Date"), at("Estimated Cost"));
  EXPECT_EQ(at("777.00"), std::string::npos) << "a code outside the table counts nowhere";
}

// More jobs than one read of the report's batch: job k's only line costs
// 1,000 + k to date, so its cost column prints 1,0kk.00 (its overhead
// 10 % of it, the total 1,100.00 + 1.1 k, both above 1,100), each job in id
// order after the one before.
TEST_F(VantorTest, JobsBeyondOneBatchKeepTheirOwnFigures) {
  for (int k = 1; k <= 70; ++k) {
    char id[8], cost[16];
    std::snprintf(id, sizeof id, "K%02d", k);
    std::snprintf(cost, sizeof cost, "1,0%02d.00", k);
    job(id, id, "");
    line(id, "800MO8000", "L", 1000 + k);
  }
  const std::string text = pdf("P146$PROGRESSWINDOW", "summary_vantor_many");
  std::size_t before = 0;
  for (int k = 1; k <= 70; ++k) {
    char id[8], cost[16];
    std::snprintf(id, sizeof id, "K%02d", k);
    std::snprintf(cost, sizeof cost, "1,0%02d.00", k);
    const std::size_t job = text.find(id, before), at = text.find(cost, before);
    ASSERT_NE(job, std::string::npos) << id;
    ASSERT_NE(at, std::string::npos) << id;
    EXPECT_LT(job, at) << id;
    before = at;
  }
}

// In a date window each job's invoice amount is what it billed in the
// window, over more jobs than one batch reads: job k's sales row of 100 + k
// in March counts, its sales row of 5,000 in April and its receipt of 7 in
// March do not (a receipt is received, not billed), so its invoice amount
// prints 1kk.00 (k below 10: 10k.00) and its net income 1kk.00 - 0.00. Job
// K07's row names it in lower case: the job key ignores case.
TEST_F(VantorTest, WindowedInvoiceAmountOfEachJobAcrossBatches) {
  expectWindowedBilledOfEachJob("P146$PROGRESSWINDOW", "summary_vantor_window");
}

// A failed read of the jobs' billing rows stops the report: no page, the
// failure told once.
TEST_F(VantorTest, AFailedBillingReadStopsTheReport) {
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(3, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  job("J2", "Second", "");
  expectFailedReadStops("ARINV", [&](ui::Script s) { print("P146$PROGRESSWINDOW", s); });
}

// No job selected: the page with its header and closing rule still prints.
TEST_F(VantorTest, NoJobStillPrintsThePage) {
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "K1";
  print("P146$PROGRESSWINDOW");
  EXPECT_EQ(preview_->runs, 1);
  EXPECT_EQ(preview_->pages, 1);
}

}  // namespace
