// Report type K end to end: estimated against actual hours and costs of
// each line, the level percents, the cost types with the composite labour
// rates, the overall burden line, the job's contract position, the grand
// line exported under the extended footer, and the first page.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "rt/Strings.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

class RevisedEstimateTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P566$PROGRESSWINDOW";
    estimateCompany();
    tlytest::nameCostTypes();
    format_.AnalysisType = "K";
  }
  // J4 "Dock Shed": labour 1,000.00 (no hours), burden 200.00, material
  // 500.00 to date.
  void burdenJob() {
    job("J4", "Dock Shed", 1, 0);
    budgetLine("J4", "05-100", "L", "X1", 1000, 1000);
    budgetLine("J4", "05-200", "B", "", 300, 200);
    budgetLine("J4", "05-300", "M", "", 600, 500);
  }
  void companyCaption(const char* labor) {
    db::OPEN(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    SYS.UDCOSTTYPEL = labor;
    db::PUT(SYSTEMS);
    db::CLOSE(SYSTEMS);
  }
};

// Detail mode over every job, every row exactly.
TEST_F(RevisedEstimateTest, DetailRowsExported) {
  const auto all = estimateRun();
  ASSERT_GE(all.size(), 5u);
  expectHeadings(all, "Revised Estimates Job Cost Analysis",
                 "\t\tEstimated\tActual\tHours\tActual\tEstimated\tActual\tCost",
                 "Cost Code\tDescription\tHours\tHours\tVariance\t% Complete\tCosts\tCost To-Date\tVariance");
  const std::vector<std::string> want = {
      "J1  Harbor Tower",
      "01-100 L\tLine 01-100\t40.0\t25.0\t-15.0\t63\t1,200.00\t900.00\t-300.00",
      "\t01-100 Series Subtotal:\t40.0\t25.0\t-15.0\t75\t1,200.00\t900.00\t-300.00",
      "",
      "01-110 M\tLine 01-110\t0.0\t0.0\t0.0\t40\t500.00\t200.00\t-300.00",
      "\t01-110 Series Subtotal:\t0.0\t0.0\t0.0\t40\t500.00\t200.00\t-300.00",
      "",
      // 1,100.00 of a 1,700.00 budget: 64.7 %.
      "01-000 Series Subtotal:\t\t40.0\t25.0\t-15.0\t65\t1,700.00\t1,100.00\t-600.00",
      "",
      "02-100 S\tLine 02-100\t0.0\t0.0\t0.0\t75\t2,000.00\t1,500.00\t-500.00",
      "\t02-100 Series Subtotal:\t0.0\t0.0\t0.0\t75\t2,000.00\t1,500.00\t-500.00",
      "",
      "02-200 B\tLine 02-200\t0.0\t0.0\t0.0\t25\t400.00\t100.00\t-300.00",
      "\t02-200 Series Subtotal:\t0.0\t0.0\t0.0\t25\t400.00\t100.00\t-300.00",
      "",
      "02-000 Series Subtotal:\t\t0.0\t0.0\t0.0\t67\t2,400.00\t1,600.00\t-800.00",
      "",
      "\tTotal Labor\t40.0\t25.0\t-15.0\t75\t1,200.00\t900.00\t-300.00",
      "\tTotal Material\t0.0\t0.0\t0.0\t40\t500.00\t200.00\t-300.00",
      "\tTotal Subcontract\t0.0\t0.0\t0.0\t75\t2,000.00\t1,500.00\t-500.00",
      "\tTotal Burden\t0.0\t0.0\t0.0\t25\t400.00\t100.00\t-300.00",
      // (1,200.00 + 400.00) / 40 hours; (900.00 + 100.00) / 25 hours.
      "\tComposite Rates (Labor & Burden Combined)\t\tEst. Rate: 40.00\t\tActual Rate: 40.00\t1,600.00\t1,000.00",
      "Harbor Tower Job Totals:\t\t40.0\t25.0\t-15.0\t66\t4,100.00\t2,700.00\t-1,400.00",
      "",
      "\t\tEstimate\t\t\tActual\t\t\tWorking",
      "\tContract Amount:\t52,500.00\t\tBilled to Date:\t30,000.00\t\tCurrent Contract:\t52,500.00",
      "\tTotal Budget:\t4,100.00\t\tTotal Costs:\t2,700.00\t\tTotal Costs:\t2,700.00",
      "\tGross Profit:\t48,400.00\t\tGross Profit:\t27,300.00\t\tDifference:\t49,800.00\t\tProfit Margin",
      "\tProfit % of Cost:\t1,180%\t\tProfit % of Cost:\t1,011%\t\t\t\t\t52%",
      "",
      "J2  Mill Street",
      "03-100 M\tLine 03-100\t0.0\t0.0\t0.0\t0\t0.00\t50.00\t50.00",
      // Cost without budget is done.
      "\t03-100 Series Subtotal:\t0.0\t0.0\t0.0\t100\t0.00\t50.00\t50.00",
      "",
      "03-000 Series Subtotal:\t\t0.0\t0.0\t0.0\t100\t0.00\t50.00\t50.00",
      "",
      "\tTotal Material\t0.0\t0.0\t0.0\t0\t0.00\t50.00\t50.00",
      "Mill Street Job Totals:\t\t0.0\t0.0\t0.0\t100\t0.00\t50.00\t50.00",
      "",
      "\t\tEstimate\t\t\tActual\t\t\tWorking",
      "\tContract Amount:\t0.00\t\tBilled to Date:\t0.00\t\tCurrent Contract:\t0.00",
      "\tTotal Budget:\t0.00\t\tTotal Costs:\t50.00\t\tTotal Costs:\t50.00",
      "\tGross Profit:\t0.00\t\tGross Profit:\t-50.00\t\tDifference:\t-50.00\t\tProfit Margin",
      "\tProfit % of Cost:\t0%\t\tProfit % of Cost:\t-100%\t\t\t\t\t0%",
      "",
      // Original budgets 4,100.00; remaining 1,350.00; current variance
      // 150.00 + 50.00; projected 4,390.00 overrunning by 240.00 + 50.00.
      "Grand Totals this Report\t\t40.0\t25.0\tHours\t\t67\t4,100.00\t4,100.00\t1,350.00\t200.00\t2,750.00\t4,390.00\t"
      "290.00",
  };
  EXPECT_EQ(rowsBeforeParameters(all), want);
}

// Burden on labour and burden (33) at 10 %: 1,200.00 of base, 120.00 added
// to the job's costs (1,700.00 + 120.00) and the report's, not to the type
// totals.
TEST_F(RevisedEstimateTest, BurdenLineAddsToTheJobsCosts) {
  burdenJob();
  format_.GJournal = 33;
  format_.AmountFrom = rt::Decimal(10);
  format_.SelectedJobs = 1;
  format_.JobFrom = "J4";
  format_.JobTo = "J4";
  const auto r = estimateRows();
  const std::string* burden = find(r, "Cost of Doing Business");
  ASSERT_NE(burden, nullptr);
  EXPECT_EQ(*burden, "Cost of Doing Business ( 10.0%) applied to Labor and Burden cost types.\t\t\t\t\t\t\t120.00");
  EXPECT_EQ(columns(*find(r, "Dock Shed Job Totals:"))[7], "1,820.00");
  EXPECT_EQ(columns(*find(r, "\tTotal Labor"))[7], "1,000.00");
  EXPECT_EQ(columns(*find(r, "\tTotal Burden"))[7], "200.00");
  EXPECT_EQ(columns(*find(r, "\tTotal Material"))[7], "500.00");
  // No hours: both composite rates are 0.
  EXPECT_EQ(*find(r, "\tComposite Rates"),
            "\tComposite Rates (Labor & Burden Combined)\t\tEst. Rate: 0.00\t\tActual Rate: 0.00\t1,300.00\t1,200.00");
  EXPECT_EQ(find(r, "Grand Totals"), nullptr) << "one job's report";

  // Every job: Harbor Tower's base is 900.00 + 100.00, so the report's
  // costs gain 100.00 and 120.00.
  format_.LimitID = 6;
  format_.SelectedJobs = 0;
  const auto all = estimateRows();
  EXPECT_EQ(columns(*find(all, "Grand Totals this Report"))[11], "4,670.00");
}

// A format saved with "Exclude the Following Groups" (1): the group list
// leaves its lines out and the burden, at the stored percent, falls on
// labour; a company calling its labour "LABOR" has no composite rates.
TEST_F(RevisedEstimateTest, ExcludeGroupsFormatBurdensLabour) {
  burdenJob();
  budgetLine("J4", "05-400", "L", "", 100, 80);
  companyCaption("LABOR");
  format_.GJournal = 1;
  format_.SelectedGroups = "1";
  format_.Groups = "X1";
  format_.SelectedJobs = 1;
  format_.JobFrom = "J4";
  format_.JobTo = "J4";
  const auto r = estimateRows();
  EXPECT_EQ(find(r, "05-100 L"), nullptr);
  EXPECT_NE(find(r, "05-400 L"), nullptr);
  EXPECT_EQ(*find(r, "Cost of Doing Business"),
            "Cost of Doing Business (  0.0%) applied to Labor cost types.\t\t\t\t\t\t\t0.00");
  EXPECT_EQ(find(r, "\tComposite Rates"), nullptr);
  EXPECT_EQ(columns(*find(r, "\tTotal LABOR"))[6], "100.00");
}

// A date window: an approved change order made after it lowers the line's budget
// and every level's, not the type's budget or the hours; under the
// extended footer the grand line is still exported, before the panel.
TEST_F(RevisedEstimateTest, DateWindowAndExtendedFooter) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  estimateLedger("J1", rt::DATE(3, 15, 2026));
  estimateChangeOrder(1, "J1", "01-100L", "12", "Approved", 200, 10, to + 5, 200);
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  format_.CRJournal = 1;
  format_.ChangeOrderDetail = 1;
  format_.ECJournal = 1;
  const auto all = estimateRun();
  EXPECT_EQ(all[4], "Cost Code\tDescription\tHours\tHours\tVariance\t% Complete\tCosts\tCost To-Date*\tVariance");
  const auto line = columns(*find(all, "01-100 L"));
  EXPECT_EQ(line[2], "30.0");
  EXPECT_EQ(line[6], "1,000.00");
  EXPECT_EQ(columns(*find(all, "\t01-100 Series Subtotal:"))[2], "40.0");
  EXPECT_EQ(columns(*find(all, "\t01-100 Series Subtotal:"))[6], "1,000.00");
  EXPECT_EQ(columns(*find(all, "\tTotal Labor"))[6], "1,200.00");
  EXPECT_EQ(columns(*find(all, "Harbor Tower Job Totals:"))[6], "3,900.00");
  // The contract lost the approved change order made after the window.
  EXPECT_EQ(columns(*find(all, "\tContract Amount:"))[2], "52,300.00");
  const std::string* grand = find(all, "Grand Totals this Report");
  ASSERT_NE(grand, nullptr);
  EXPECT_EQ(columns(*grand).size(), 14u);
  EXPECT_EQ(columns(*grand)[8], "3,900.00");
  EXPECT_EQ(*(grand + 1), "");
  EXPECT_EQ(*(grand + 2), "\t\t\t\t\tEstimate\t\t\tActual\t\t\tProjected");
  EXPECT_EQ(columns(*(grand + 4))[1], "Total Change Orders(0):");
}

TEST_F(RevisedEstimateTest, FirstPageRendered) {
  burdenJob();
  format_.GJournal = 33;
  format_.AmountFrom = rt::Decimal::fromRaw(125, 1);
  format_.JCJournal = 1;
  format_.CRJournal = 1;
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Revised Estimates Job Cost Analysis"), std::string::npos) << text;
  for (const char* t : {"Estimated", "% Compl", "Cost To-Date", "Harbor Tower", "-15.0", "Total Labor",
                        "Composite Rates (Labor & Burden Combined)", "Cost of Doing Business ( 12.5%)",
                        "Job Totals:", "Working", "Difference:", "4,100.00"})
    EXPECT_NE(at(t), std::string::npos) << t;
  EXPECT_LT(at("% Compl"), at("Cost To-Date"));
  EXPECT_LT(at("Total Labor"), at("Composite Rates"));
  EXPECT_LT(at("Composite Rates"), at("Cost of Doing Business"));
  picture(pdf, "revised_estimate");
}

}  // namespace
