// Report type M end to end: each line's estimate against its committed
// cost by the company's completion method, the three sections and their
// totals, completed jobs, the profit as a percent of the contract.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "support/Workbook.h"

namespace {

using analysistest::add;
using namespace tlyjc;

class TradeAnalysisTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P531$PROGRESSWINDOW";
    estimateCompany();
    budgetLine("J1", "03-100", "G", "", 300, 100);
    budgetLine("J1", "09-100", "M", "", 1000, 250);
    format_.AnalysisType = "M";
    format_.SelectedAccounts = 1;
    format_.AccountFrom = "09-000";
    format_.AccountTo = "09-999";
  }
  // Sets fields of the stored line of `job` and `code`.
  void change(const char* job, const char* code, const std::function<void()>& set) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (db::NEXT(JCCOST); rt::ERRORCODE() == 0 && JCC.JobID.clip() == job; db::NEXT(JCCOST))
      if (JCC.CostCode.clip() == code) {
        set();
        db::PUT(JCCOST);
        break;
      }
    db::CLOSE(JCCOST);
  }
  void method(int m) {
    db::OPEN(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    SYS.PercentCompleteMethod = rt::Decimal(m);
    db::PUT(SYSTEMS);
    db::CLOSE(SYSTEMS);
  }
};

// Percent complete (method 1): 900.00 at 50 % anticipates 900.00 more;
// 100.00 at 30 % 233.33; no percent: the rest of the budget. Sections in
// order, each with its totals (none for insurance and fees); a job whose
// every line is complete anticipates nothing.
TEST_F(TradeAnalysisTest, SectionsTotalsAndCompletedJobs) {
  change("J1", "01-100", [] { JCC.PercentComplete = 50; });
  change("J1", "01-110", [] {
    JCC.PercentComplete = 30;
    JCC.CostToDate = rt::Decimal(100);
  });
  change("J2", "03-100", [] { JCC.PercentComplete = 100; });
  const auto lines = estimateRun();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Job Cost Trade Analysis");
  EXPECT_EQ(lines[2], "");
  const std::string header2 =
      "Cost Code\tDescription\tContractor\tOriginal\tRevisions\tTotal\tJob Cost\tAnticipated\tTotal\tOverrun (-)";
  const std::vector<std::string> want = {
      "J1  Harbor Tower\t\t",
      "\tTrades\t\t\tEstimate\t\t\tCommitted Cost\t\tSavings (+)",
      header2,
      "01-100L\tLine 01-100\t\t1,200.00\t0.00\t1,200.00\t900.00\t900.00\t1,800.00\t-600.00",
      "01-110M\tLine 01-110\t\t500.00\t0.00\t500.00\t100.00\t233.33\t333.33\t166.67",
      "02-100S\tLine 02-100\tBayside Concrete\t2,000.00\t0.00\t2,000.00\t1,500.00\t500.00\t2,000.00\t0.00",
      "02-200B\tLine 02-200\t\t400.00\t0.00\t400.00\t100.00\t300.00\t400.00\t0.00",
      "\t\tTrade Totals:\t4,100.00\t0.00\t4,100.00\t2,600.00\t1,933.33\t4,533.33\t-433.33",
      "\tGeneral Requirements\t\t\tEstimate\t\t\tCommitted Cost\t\tSavings (+)",
      header2,
      "03-100G\tLine 03-100\t\t300.00\t0.00\t300.00\t100.00\t200.00\t300.00\t0.00",
      "\t\tGeneral Requirements Totals:\t300.00\t0.00\t300.00\t100.00\t200.00\t300.00\t0.00",
      "\tInsurance and Fees",
      "09-100M\tLine 09-100\t\t1,000.00\t0.00\t1,000.00\t250.00\t750.00\t1,000.00\t0.00",
      "Harbor Tower Job Totals:\t\t\t5,400.00\t0.00\t5,400.00\t2,950.00\t2,883.33\t5,833.33\t-433.33",
      // -433.33 of 52,500.00
      "\t\tProfit as a Percent of Final Contract: -0.83%",
      "",
      "",
      "J2  Mill Street\t\tJob has been marked as complete",
      "\tTrades\t\t\tEstimate\t\t\tCommitted Cost\t\tSavings (+)",
      header2,
      "03-100M\tLine 03-100\t\t0.00\t0.00\t0.00\t50.00\t0.00\t50.00\t-50.00",
      "\t\tTrade Totals:\t0.00\t0.00\t0.00\t50.00\t0.00\t50.00\t-50.00",
      "Mill Street Job Totals:\t\t\t0.00\t0.00\t0.00\t50.00\t0.00\t50.00\t-50.00",
      "\t\tProfit as a Percent of Final Contract: 0.00%",
  };
  EXPECT_EQ(from(lines, "J1  Harbor Tower", want.size()), want);
  EXPECT_EQ(find(lines, "J3  Quay Road"), nullptr) << "a job without lines prints nothing";
}

// Chosen as a workbook, each section's two heading rows are bold and the
// sheet stays in view down to the first section's (rows 5 and 6, below the
// job's title on row 4); the lines between them are not bold. The trades
// print four lines (rows 7-10) and their totals (row 11).
TEST_F(TradeAnalysisTest, AWorkbookBoldsAndFreezesItsSectionHeadings) {
  change("J1", "01-110", [] { JCC.CostToDate = rt::Decimal(100); });
  const std::string book = dir_.file("trade.xlsx");
  exportToWorkbook(book, [&] { print(); });
  auto cells = tlytest::workbookCells(book);
  EXPECT_EQ(cells["freeze"], "A7");
  EXPECT_EQ(cells["B5.value"], "'Trades'");
  EXPECT_EQ(cells["A6.value"], "'Cost Code'");
  EXPECT_EQ(cells["B12.value"], "'General Requirements'");
  for (const char* bold : {"A1", "A2", "B5", "E5", "A6", "J6", "B12", "A13"})
    EXPECT_EQ(cells[std::string(bold) + ".bold"], "1") << bold;
  for (const char* plain : {"A4", "A7", "D7", "C11"}) EXPECT_EQ(cells.count(std::string(plain) + ".bold"), 0u) << plain;
  EXPECT_EQ(cells["D7.type"], "n") << "the figures below the headings stay numbers";
}

// Extra cost (method 4): budget and extra, whatever the costs; without a
// reported figure the rest of the budget. Unfinished keeps a line whose
// costs are below what it anticipates.
TEST_F(TradeAnalysisTest, ExtraCostMethodAndUnfinished) {
  method(4);
  change("J1", "01-110", [] {
    JCC.CurrentBudget = rt::Decimal(1000);
    JCC.OriginalBudget = rt::Decimal(1000);
    JCC.CostToDate = rt::Decimal(400);
    JCC.ExtraCostReported = rt::Decimal(200);
  });
  change("J1", "02-200", [] {
    JCC.CurrentBudget = rt::Decimal(1000);
    JCC.OriginalBudget = rt::Decimal(1000);
    JCC.CostToDate = rt::Decimal(400);
  });
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  auto lines = estimateRun();
  EXPECT_NE(find(lines, "01-110M\tLine 01-110\t\t1,000.00\t0.00\t1,000.00\t400.00\t1,200.00\t1,600.00\t-600.00"),
            nullptr);
  EXPECT_NE(find(lines, "02-200B\tLine 02-200\t\t1,000.00\t0.00\t1,000.00\t400.00\t600.00\t1,000.00\t0.00"), nullptr);
  // 02-100 S: 1,500.00 spent of 2,000.00 anticipates 500.00: dropped.
  format_.LimitID = 6;
  format_.Unfinished = 1;
  lines = estimateRun();
  EXPECT_NE(find(lines, "01-110M\t"), nullptr);
  EXPECT_NE(find(lines, "02-200B\t"), nullptr);
  EXPECT_EQ(find(lines, "02-100S\t"), nullptr);
}

// The window dates only the extended heading: a line prints its budget as
// stored, as its cost is. 01-100 L's stored 1,200.00 holds CO-9's 200.00,
// approved 6/01/26, after the window's end: the line still reads 1,200.00
// original, 0.00 revisions (its stored change orders), 1,200.00 total; job
// cost 900.00, the rest of the budget 1,200.00 - 900.00 = 300.00 to come,
// 900.00 + 300.00 = 1,200.00 committed, nothing saved or overrun.
TEST_F(TradeAnalysisTest, WindowLeavesTheBudgetAsStored) {
  estimateChangeOrder(9, "J1", "01-100L", "CO-9", "Approved", 200, 0, rt::DATE(6, 1, 2026));
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  const auto lines = estimateRun();
  EXPECT_NE(find(lines, "01-100L\tLine 01-100\t\t1,200.00\t0.00\t1,200.00\t900.00\t300.00\t1,200.00\t0.00"),
            nullptr);
}

// Under a window the job's totals show its stored contract figures, as its
// lines show their stored budgets and costs. J1 holds 52,500.00 of
// contract with CO-9's 2,500.00, approved 6/01/26, after the window's end,
// and 30,000.00 billed with an invoice of 4,000.00 of 5/01/26, also
// outside it. 01-100 L at 50 % anticipates 900.00 more, 1,800.00 committed
// of 1,200.00, 600.00 overrun; the other lines commit their budgets.
// Budget 5,400.00, cost 3,050.00, committed 6,000.00: -600 / 52,500 =
// -1.14 % (not -600 / 50,000 = -1.20 %). Extended totals: estimated gross
// 52,500 - 5,400 = 47,100.00, 872.22 % of the budget, 89.71 % of the
// contract; actual 30,000 - 3,050 = 26,950.00, 883.61 %, 51.33 %;
// projected 52,500 - 6,000 = 46,500.00, 775.00 %, 88.57 %; unbilled
// 52,500 - 30,000 = 22,500.00. J1 closes at J2's break, J2 at the end.
TEST_F(TradeAnalysisTest, WindowedJobTotalsShowTheStoredContract) {
  change("J1", "01-100", [] { JCC.PercentComplete = 50; });
  estimateChangeOrder(9, "J1", "01-100L", "CO-9", "Approved", 0, 0, rt::DATE(6, 1, 2026), 2500);
  estimateInvoice("J1", 1, 4000, 0, rt::DATE(5, 1, 2026));
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  format_.CRJournal = 1;
  const auto lines = estimateRun();
  const std::vector<std::string> want = {
      "Harbor Tower Job Totals:\t\t\t5,400.00\t0.00\t5,400.00\t3,050.00\t2,950.00\t6,000.00\t-600.00",
      "\t\tProfit as a Percent of Final Contract: -1.14%",
      "",
      "",
      "\t\t\t\t\tEstimate\t\t\tActual\t\t\tProjected",
      "\tOriginal Contract:\t50,000.00\t\tContract Amount:\t52,500.00\t\tBilled to Date:\t30,000.00\t\t"
      "Contract Amount:\t52,500.00",
      "\tTotal Change Orders(0):\t0.00\t\tBudget:\t5,400.00\t\tTotal Costs:\t3,050.00\t\tProjected Costs:\t6,000.00",
      "\tRevised Contract:\t52,500.00\t\tGross Profit:\t47,100.00\t\tGross Profit:\t26,950.00\t\t"
      "Gross Profit:\t46,500.00",
      "\tActual Billed to Date:\t30,000.00\t\tProfit % of Cost:\t872.22%\t\tProfit % of Cost:\t883.61%\t\t"
      "Profit % of Cost:\t775.00%",
      "\tUnbilled Balance:\t22,500.00\t\tProfit Margin:\t89.71%\t\tProfit Margin:\t51.33%\t\t"
      "Profit Margin:\t88.57%",
  };
  EXPECT_EQ(from(lines, "Harbor Tower Job Totals:", want.size()), want);
  EXPECT_NE(find(lines, "J2  Mill Street\t\t"), nullptr) << "J1 closed at the next job's break";
}

// A ten-character code keeps its type letter: two types of the code stay
// apart.
TEST_F(TradeAnalysisTest, TenCharacterCodeKeepsItsType) {
  COSTCODELEN = 10;
  budgetLine("J2", "04-100-001", "M", "", 100, 10);
  budgetLine("J2", "04-100-001", "S", "", 200, 20);
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J2";
  const auto lines = estimateRun();
  COSTCODELEN = 6;
  EXPECT_NE(find(lines, "04-100-001M\t"), nullptr);
  EXPECT_NE(find(lines, "04-100-001S\t"), nullptr);
}

// No line passes: the report still closes with empty totals.
TEST_F(TradeAnalysisTest, NoLineStillPrintsTheClosingTotals) {
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "K1";
  const auto lines = estimateRun();
  EXPECT_NE(find(lines, "\t\tTrade Totals:\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00"), nullptr);
  EXPECT_NE(find(lines, " Job Totals:\t\t\t0.00"), nullptr);
}

// The first page as a picture: the three sections' headings and totals,
// the extended job totals of the stored contract under a window.
TEST_F(TradeAnalysisTest, FirstPageRendered) {
  format_.ChangeOrderDetail = 1;
  format_.CRJournal = 1;
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  estimateChangeOrder(1, "J1", "01-100L", "CO-1", "Pending", 150, 0, rt::DATE(3, 1, 2026));
  estimateChangeOrder(9, "J1", "02-100S", "CO-9", "Approved", 0, 0, rt::DATE(6, 1, 2026), 2500);
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Job Cost Trade Analysis"), std::string::npos) << text;
  EXPECT_LT(at("Trades"), at("General Requirements"));
  EXPECT_LT(at("General Requirements Totals:"), at("Insurance and Fees"));
  EXPECT_NE(at("CO-1"), std::string::npos);
  EXPECT_NE(at("Profit as a Percent of Final Contract:"), std::string::npos);
  EXPECT_NE(at("52,500.00"), std::string::npos) << text;
  // The actual margin of the extended totals: 30,000 - 3,050 of 52,500.
  EXPECT_NE(at("51.33%"), std::string::npos) << text;
  picture(pdf, "trade_analysis");
}

// What each job's lines report of their completion is read beside the job
// walk, a batch of jobs a statement: on a company file and on a server each
// job's line takes its own percent (method 1). 500.00 spent at 50 %
// anticipates 500.00 more, at 25 % 1,500.00; at 100 % the job is complete
// and anticipates nothing.
class TradeAnalysisJobs : public analysistest::AnalysisOnBackend {
 protected:
  void SetUp() override {
    AnalysisOnBackend::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    progress_ = "P531$PROGRESSWINDOW";
    estimateSystems();
    for (const auto& [id, percent] : std::vector<std::pair<const char*, double>>{{"T1", 50}, {"T2", 25}, {"T3", 100}}) {
      job(id, (std::string("Job ") + id).c_str(), 1, 0);
      add(JCCOST, [&] {
        tlytest::budgetKeys(id, "01-100", "L");
        JCC.Description = "Line 01-100";
        JCC.OriginalBudget = JCC.CurrentBudget = rt::Decimal(1000);
        JCC.CostToDate = rt::Decimal(500);
        JCC.PercentComplete = percent;
      });
    }
    format_.AnalysisType = "M";
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, TradeAnalysisJobs, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(TradeAnalysisJobs, EveryJobTakesItsOwnLinesPercent) {
  const auto lines = estimateRun();
  std::vector<std::string> got;
  for (const std::string& l : lines)
    if (l.rfind("T", 0) == 0 || l.rfind("01-100L\t", 0) == 0) got.push_back(l);
  const std::vector<std::string> want = {
      "T1  Job T1\t\t",
      "01-100L\tLine 01-100\t\t1,000.00\t0.00\t1,000.00\t500.00\t500.00\t1,000.00\t0.00",
      "T2  Job T2\t\t",
      "01-100L\tLine 01-100\t\t1,000.00\t0.00\t1,000.00\t500.00\t1,500.00\t2,000.00\t-1,000.00",
      "T3  Job T3\t\tJob has been marked as complete",
      "01-100L\tLine 01-100\t\t1,000.00\t0.00\t1,000.00\t500.00\t0.00\t500.00\t500.00",
  };
  EXPECT_EQ(got, want);
}

}  // namespace
