// Report type E end to end: each line's budgets, the revision blank, its
// cost to date and its cost in the company's current fiscal period;
// subtotals, group totals by level, job and grand totals.
#include <gtest/gtest.h>

#include "ReportFixture.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

class BudgetRevisionTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P174$PROGRESSWINDOW";
    estimateCompany();
    db::OPEN(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    SYS.CurrentFP = rt::Decimal(3);
    SYS.CURRENTFPLABEL = "Mar";
    db::PUT(SYSTEMS);
    db::CLOSE(SYSTEMS);
    // 01-100 L's ledger: 120.00 in period 3; 80.00 in period 2 and 55.00
    // of another subsidiary in period 3 do not count.
    const std::string rid = "J1        01-100    L   ";
    struct Row {
      int period;
      const char* subsidiary;
      int amount;
    };
    std::int32_t id = 0;
    for (const Row r : {Row{3, "J", 120}, Row{2, "J", 80}, Row{3, "A", 55}})
      add(GLTRANS, [&] {
        GLT.RecordID = ++id;
        GLT.SubsidiaryID = r.subsidiary;
        GLT.SubsidiaryCode = rid;
        GLT.JobID = "J1";
        GLT.FiscalPeriod = rt::Decimal(r.period);
        GLT.CreditDebit = "D";
        GLT.Amount = rt::Decimal(r.amount);
      });
    format_.AnalysisType = "E";
  }
};

// The heading names the current period; a job without a selected line is
// left out; the period's cost counts the line's own rows of that period.
TEST_F(BudgetRevisionTest, LinesPeriodCostAndTotals) {
  const auto lines = estimateRun();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Budget Revision Worksheet");
  EXPECT_EQ(lines[3], "\t\t\tBudget");
  EXPECT_EQ(lines[4], "Cost Code\tDescription\tEstimate\tCurrent\tRevision\tCost To-Date\tCurrent FP\tMar");
  const std::vector<std::string> want = {
      "J1  Harbor Tower",
      "01-100 L\tLine 01-100\t1,200.00\t1,200.00\t________\t900.00\t120.00\t",
      "01-100 Series Subtotal:\t\t1,200.00\t1,200.00\t________\t900.00\t120.00\t",
      "",
      "01-110 M\tLine 01-110\t500.00\t500.00\t________\t200.00\t0.00\t",
      "01-110 Series Subtotal:\t\t500.00\t500.00\t________\t200.00\t0.00\t",
      "",
      "01-000 Series Subtotal:\t\t1,700.00\t1,700.00\t________\t1,100.00\t120.00\t",
      "",
      "02-100 S\tLine 02-100\t2,000.00\t2,000.00\t________\t1,500.00\t0.00\tBayside Concrete",
  };
  EXPECT_EQ(from(lines, "J1  Harbor Tower", want.size()), want);
  EXPECT_NE(find(lines, "Harbor Tower Job Totals:\t\t4,100.00\t4,100.00\t________\t2,700.00\t120.00\t"), nullptr);
  EXPECT_EQ(find(lines, "J3  Quay Road"), nullptr) << "no line of J3 passes";
  EXPECT_EQ(from(lines, "Grand Totals this Report", 2),
            (std::vector<std::string>{"Grand Totals this Report\t\t4,100.00\t4,100.00\t\t2,750.00\t120.00\t", ""}));
}

// Group order: in detail every group closes with its total; in summary
// only the job's last group does, with its own sums.
TEST_F(BudgetRevisionTest, GroupTotalsByLevel) {
  job("J6", "Pier Six", 1, 0);
  budgetLine("J6", "04-100", "M", "A", 300, 30);
  budgetLine("J6", "04-200", "M", "B", 200, 20);
  format_.PrintOrder = "G";
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J6";
  std::uint32_t id = 5;
  for (const char* level : {"D", "S"}) {
    format_.LimitID = ++id;
    format_.DetailSummary = level;
    const auto lines = estimateRun();
    const bool detail = std::string(level) == "D";
    EXPECT_EQ(find(lines, "Group A Total:\t\t300.00\t300.00\t\t30.00\t") != nullptr, detail) << level;
    EXPECT_NE(find(lines, "Group B Total:\t\t200.00\t200.00\t\t20.00\t"), nullptr) << level;
    EXPECT_EQ(find(lines, "04-100 M A\t") != nullptr, detail) << level;
    EXPECT_EQ(find(lines, "Grand Totals this Report"), nullptr) << "a one-job range";
  }
}

// A return lowers the period's cost: the line, its subtotals, the job and
// the grand totals carry the signed sum of the period's rows.
TEST_F(BudgetRevisionTest, ReturnLowersThePeriodCost) {
  // 01-110 M in period 3: a 5,500.00 debit and a 500.00 return (credit).
  const std::string rid = "J1        01-110    M   ";
  std::int32_t id = 10;
  for (const auto& [side, amount] : {std::pair{"D", 5500}, std::pair{"C", 500}})
    add(GLTRANS, [&] {
      GLT.RecordID = ++id;
      GLT.SubsidiaryID = "J";
      GLT.SubsidiaryCode = rid;
      GLT.JobID = "J1";
      GLT.FiscalPeriod = rt::Decimal(3);
      GLT.CreditDebit = side;
      GLT.Amount = rt::Decimal(amount);
    });
  const auto lines = estimateRun();
  // 5,500.00 - 500.00 = 5,000.00 on the line and its series subtotal.
  EXPECT_NE(find(lines, "01-110 M\tLine 01-110\t500.00\t500.00\t________\t200.00\t5,000.00\t"), nullptr);
  EXPECT_NE(find(lines, "01-110 Series Subtotal:\t\t500.00\t500.00\t________\t200.00\t5,000.00\t"), nullptr);
  // Series 01-000: 120.00 (01-100) + 5,000.00 = 5,120.00; the job and the
  // run the same (02-100 and 02-200 have no row in period 3, J2 none).
  EXPECT_NE(find(lines, "01-000 Series Subtotal:\t\t1,700.00\t1,700.00\t________\t1,100.00\t5,120.00\t"), nullptr);
  EXPECT_NE(find(lines, "Harbor Tower Job Totals:\t\t4,100.00\t4,100.00\t________\t2,700.00\t5,120.00\t"), nullptr);
  EXPECT_NE(find(lines, "Grand Totals this Report\t\t4,100.00\t4,100.00\t\t2,750.00\t5,120.00\t"), nullptr);
}

// A list of several jobs ends with grand totals, whatever its stored
// bounds (blank and equal, as the form leaves them); a list of one job
// ends without, as a one-job range does. The marked cost-to-date heading.
TEST_F(BudgetRevisionTest, GrandTotalsAfterAListOfJobs) {
  format_.SelectedJobs = 2;
  format_.UDJournal1 = 1;
  struct Case {
    std::vector<const char*> jobs;
    bool grand;
  };
  for (const Case& c : {Case{{"J1", "J2"}, true}, Case{{"J1"}, false}}) {
    listJobs(c.jobs);
    const auto lines = estimateRun();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(columns(lines[4])[5], "Cost To-Date*");
    EXPECT_EQ(find(lines, "J2  Mill Street") != nullptr, c.jobs.size() == 2);
    // J1 and J2: estimate and current 1,200 + 500 + 2,000 + 400 + 0 =
    // 4,100.00; cost 900 + 200 + 1,500 + 100 + 50 = 2,750.00; period 3
    // 120.00 (01-100's row).
    const std::string* grand = find(lines, "Grand Totals this Report");
    ASSERT_EQ(grand != nullptr, c.grand) << c.jobs.size() << " jobs";
    if (grand) {
      EXPECT_EQ(*grand, "Grand Totals this Report\t\t4,100.00\t4,100.00\t\t2,750.00\t120.00\t");
    }
  }
}

// The first page as a picture: the revision boxes in their column.
TEST_F(BudgetRevisionTest, FirstPageRendered) {
  format_.CostTypeSummary = 1;
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Budget Revision Worksheet"), std::string::npos) << text;
  EXPECT_NE(at("|__________________|"), std::string::npos);
  EXPECT_LT(at("Estimate"), at("Cost To-Date"));
  EXPECT_NE(at("Labor Subtotal:"), std::string::npos);
  EXPECT_NE(at("Grand Totals for this Report:"), std::string::npos);
  picture(pdf, "budget_revision");
}

}  // namespace
