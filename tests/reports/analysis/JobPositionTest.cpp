// Report type F end to end: each line's earned value, the series preceded
// by their cost types, the job totals with six type rows, the exception
// filters after the calculation, the report's contract panel and the
// first page.
#include <gtest/gtest.h>

#include <algorithm>

#include "ReportFixture.h"
#include "rt/Strings.h"
#include "support/PageText.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

class JobPositionTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P629$PROGRESSWINDOW";
    estimateCompany();
    format_.AnalysisType = "F";
  }
  // A line's stored cost to date in cents ("1099.99").
  void cost(const char* job, const char* code, const char* text) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOST);
      ASSERT_EQ(rt::ERRORCODE(), 0) << code;
      if (JCC.CostCode.clip() == code) break;
    }
    rt::Decimal d;
    ASSERT_TRUE(rt::Decimal::parse(text, d));
    JCC.CostToDate = d;
    db::PUT(JCCOST);
    db::CLOSE(JCCOST);
  }
};

// Detail mode over every job, every row exactly: 1,200.00 budgeted for 40
// hours is 30.00 an hour, 900.00 for 25 hours 36.00; earned 900.00 - 150.00
// = 750.00; 300.00 remains.
TEST_F(JobPositionTest, DetailRowsExported) {
  const auto all = estimateRun();
  ASSERT_GE(all.size(), 5u);
  expectHeadings(all, "Job Position Report",
                 "\t\t\tQuantity\t\t% Complete\t\tBudget\t\tActual\tCurrent\tProjected\tRemaining",
                 "Cost Code\tDescription\tEstimate\tTo-Date\t\tEstimate\tActual\tCurrent\tEarned\tCost To-Date\t"
                 "Variance\tOverrun\tBudget");
  const std::string zeros = "0.00\t0.00\t0.00\t0.00\t0.00\t0.00";
  const std::vector<std::string> want = {
      "J1  Harbor Tower",
      "01-100 L\tLine 01-100\t40.00\t25.00\tHours\t30.00\t36.00\t1,200.00\t750.00\t900.00\t150.00\t240.00\t300.00",
      "\t01-100 Series Subtotal:\t40.00\t25.0\tHours\t\t\t1,200.00\t750.00\t900.00\t150.00\t240.00\t300.00",
      "",
      "01-110 M\tLine 01-110\t0.00\t0.00\t\t0.00\t0.00\t500.00\t200.00\t200.00\t0.00\t0.00\t300.00",
      "\t01-110 Series Subtotal:\t0.00\t0.0\tHours\t\t\t500.00\t200.00\t200.00\t0.00\t0.00\t300.00",
      "",
      "\t\t\t\t\t\tLabor:\t1,200.00\t750.00\t900.00\t150.00\t240.00\t300.00",
      "\t\t\t\t\t\tMaterial:\t500.00\t200.00\t200.00\t0.00\t0.00\t300.00",
      "01-000 Series Subtotals:\t\t40.00\t25.0\tHours\t\t\t1,700.00\t950.00\t1,100.00\t150.00\t240.00\t600.00",
      "",
      "02-100 S\tLine 02-100\tBayside Concrete\t\t\t0.00\t0.00\t2,000.00\t1,500.00\t1,500.00\t0.00\t0.00\t500.00",
      "\t02-100 Series Subtotal:\t0.00\t0.0\tHours\t\t\t2,000.00\t1,500.00\t1,500.00\t0.00\t0.00\t500.00",
      "",
      "02-200 B\tLine 02-200\t0.00\t0.00\t\t0.00\t0.00\t400.00\t100.00\t100.00\t0.00\t0.00\t300.00",
      "\t02-200 Series Subtotal:\t0.00\t0.0\tHours\t\t\t400.00\t100.00\t100.00\t0.00\t0.00\t300.00",
      "",
      "\t\t\t\t\t\tSubcontract:\t2,000.00\t1,500.00\t1,500.00\t0.00\t0.00\t500.00",
      "\t\t\t\t\t\tBurden:\t400.00\t100.00\t100.00\t0.00\t0.00\t300.00",
      "02-000 Series Subtotals:\t\t0.00\t0.0\tHours\t\t\t2,400.00\t1,600.00\t1,600.00\t0.00\t0.00\t800.00",
      "",
      "Harbor Tower Job Totals:\t\t\t\t\t\tLabor:\t1,200.00\t750.00\t900.00\t150.00\t240.00\t300.00\t",
      "\t\t\t\t\t\tMaterial:\t500.00\t200.00\t200.00\t0.00\t0.00\t300.00\t",
      "\t\t\t\t\t\tSubcontract:\t2,000.00\t1,500.00\t1,500.00\t0.00\t0.00\t500.00\t",
      "\t\t\t\t\t\tEquipment:\t" + zeros + "\t",
      "\t\t\t\t\t\tGeneral:\t" + zeros + "\t",
      "\t\t\t\t\t\tBurden:\t400.00\t100.00\t100.00\t0.00\t0.00\t300.00\t",
      "\t\t40.00\t25.00\tHours\t\t\t4,100.00\t2,550.00\t2,700.00\t150.00\t240.00\t1,400.00\t",
      "",
      "J2  Mill Street",
      // No budget: the whole cost is variance and overrun, nothing earned.
      "03-100 M\tLine 03-100\t0.00\t0.00\t\t0.00\t0.00\t0.00\t0.00\t50.00\t50.00\t50.00\t-50.00",
      "\t03-100 Series Subtotal:\t0.00\t0.0\tHours\t\t\t0.00\t0.00\t50.00\t50.00\t50.00\t-50.00",
      "",
      "\t\t\t\t\t\tMaterial:\t0.00\t0.00\t50.00\t50.00\t50.00\t-50.00",
      "03-000 Series Subtotals:\t\t0.00\t0.0\tHours\t\t\t0.00\t0.00\t50.00\t50.00\t50.00\t-50.00",
      "",
      "Mill Street Job Totals:\t\t\t\t\t\tLabor:\t" + zeros + "\t",
      "\t\t\t\t\t\tMaterial:\t0.00\t0.00\t50.00\t50.00\t50.00\t-50.00\t",
      "\t\t\t\t\t\tSubcontract:\t" + zeros + "\t",
      "\t\t\t\t\t\tEquipment:\t" + zeros + "\t",
      "\t\t\t\t\t\tGeneral:\t" + zeros + "\t",
      "\t\t\t\t\t\tBurden:\t" + zeros + "\t",
      "\t\t0.00\t0.00\tHours\t\t\t0.00\t0.00\t50.00\t50.00\t50.00\t-50.00\t",
      "",
      "Grand Totals for this Report\t\t40.00\t25.0\tHours\t\t\t4,100.00\t2,550.00\t2,750.00\t200.00\t290.00\t1,350.00",
  };
  EXPECT_EQ(rowsBeforeParameters(all), want);
}

// The exceptions after the calculation, each at its edge: a projection 10 %
// over a revised budget of 1,000.00 (1,099.99 out, 1,100.00 in, no revised
// budget always in), an overrun of 500.00 (499.99 out), a cost to date of
// 100.00 (99.99 out).
TEST_F(JobPositionTest, ExceptionsAtTheirEdges) {
  job("J5", "Edge Works", 1, 0);
  struct Line {
    const char* code;
    int budget;
    const char* cost;
  };
  for (const Line& l : {Line{"07-100", 1000, "1099.99"}, Line{"07-200", 1000, "1100.00"}, Line{"07-300", 0, "5000"},
                        Line{"07-400", 1000, "1499.99"}, Line{"07-500", 1000, "1500.00"}, Line{"07-600", 1000, "99.99"},
                        Line{"07-700", 1000, "100.01"}}) {
    budgetLine("J5", l.code, "E", "", l.budget, 0);
    cost("J5", l.code, l.cost);
  }
  struct Case {
    const char* what;
    int percent, amount, toDate;
    std::vector<const char*> in, out;
  };
  const Case cases[] = {
      {"overrun percent 10", 10, 0, 0, {"07-200", "07-300"}, {"07-100"}},
      {"overrun amount 500", 0, 500, 0, {"07-500"}, {"07-400"}},
      {"cost to date 100", 0, 0, 100, {"07-700"}, {"07-600"}},
  };
  std::uint32_t id = 10;
  for (const Case& c : cases) {
    format_.LimitID = ++id;
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J5";
    format_.ProjectedOverrunPercent = rt::Decimal(c.percent);
    format_.ProjectedOverrunAmount = rt::Decimal(c.amount);
    format_.CTDException = rt::Decimal(c.toDate);
    const auto r = estimateRows();
    for (const char* code : c.in) EXPECT_NE(find(r, std::string(code) + " E"), nullptr) << c.what << " " << code;
    for (const char* code : c.out) EXPECT_EQ(find(r, std::string(code) + " E"), nullptr) << c.what << " " << code;
  }
}

// "Unfinished Only": a labour line whose cost reached its projection
// counts its hours at every level and nothing else.
TEST_F(JobPositionTest, UnfinishedLabourKeepsItsHours) {
  budgetLine("J1", "01-120", "L", "", 300, 400, 10, 10);
  format_.Unfinished = 1;
  const auto r = estimateRows();
  EXPECT_EQ(find(r, "01-120 L"), nullptr);
  EXPECT_EQ(*find(r, "\t01-120 Series Subtotal:"),
            "\t01-120 Series Subtotal:\t10.00\t10.0\tHours\t\t\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00");
  const auto job = columns(*find(r, "\t\t50.00\t35.00\tHours"));
  EXPECT_EQ(job[7], "4,100.00");
  EXPECT_EQ(columns(*find(r, "Grand Totals for this Report"))[2], "50.00");
}

// Extended headers and footers: two jobs projected at 1,000.00 and
// 2,000.00 against contracts of 3,500.00 in all.
TEST_F(JobPositionTest, ReportPanelOfTwoJobs) {
  add(JCHEADER, [] {
    JCH.JobID = "J6";
    JCH.JobName = "North Wing";
    JCH.Active = 1;
    JCH.CurrentContract = rt::Decimal(1500);
  });
  add(JCHEADER, [] {
    JCH.JobID = "J7";
    JCH.JobName = "South Wing";
    JCH.Active = 1;
    JCH.CurrentContract = rt::Decimal(2000);
  });
  budgetLine("J6", "08-100", "E", "", 1000, 500);
  budgetLine("J7", "08-100", "E", "", 2000, 500);
  format_.SelectedJobs = 1;
  format_.JobFrom = "J6";
  format_.JobTo = "J7";
  format_.JCJournal = 1;
  format_.CRJournal = 1;
  const auto r = estimateRows();
  const std::string* grand = find(r, "\tOriginal Contract Totals:");
  ASSERT_NE(grand, nullptr);
  EXPECT_EQ(columns(*(grand + 1))[11], "3,000.00");
  EXPECT_EQ(columns(*(grand + 2))[11], "500.00");
  EXPECT_EQ(columns(*(grand + 3))[11], "16.67%");
  EXPECT_EQ(columns(*(grand + 4))[11], "14.29%");
  EXPECT_EQ(columns(*(grand + 1))[1], "Total Change Orders(0):");
  // Each job's panel words its change orders as the report's does.
  const std::string* job = find(r, "\tOriginal Contract:");
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(columns(*(job + 1))[1], "Total Change Orders(0):");
  // The grand line is exported before the panel.
  EXPECT_EQ(*(grand - 3), "Grand Totals for this Report\t\t0.00\t0.0\tHours\t\t\t3,000.00\t1,000.00\t1,000.00\t0.00\t"
                          "0.00\t2,000.00");
}

// A change order that lowers a line's budget prints on the page with its
// minus, under the line it lowered: J1's material line 01-110 stood at
// 540.00 before CO-1 took 40.00 off it, so its current budget is 500.00 and
// 500.00 - 200.00 cost = 300.00 remains.
TEST_F(JobPositionTest, AChangeOrderLoweringABudgetPrintsItsSign) {
  estimateChangeOrder(1, "J1", "01-110M", "CO-1", "Approved", -40, 0, rt::DATE(3, 1, 2026));
  format_.ChangeOrderDetail = 1;
  std::vector<std::string> page;
  {
    tlytest::CapturedPages pages;
    print();
    page = pages.page(1);
  }
  const auto has = [](const char* t) { return [t](const std::string& l) { return l.find(t) != std::string::npos; }; };
  const auto line = std::find_if(page.begin(), page.end(), has("Line 01-110"));
  const auto order = std::find_if(page.begin(), page.end(), has("C/O:"));
  ASSERT_NE(line, page.end());
  ASSERT_NE(order, page.end());
  EXPECT_EQ(order, line + 1);
  EXPECT_NE(line->find("500.00"), std::string::npos) << *line;
  EXPECT_NE(line->find("300.00"), std::string::npos) << *line;
  EXPECT_NE(order->find("CO-1"), std::string::npos) << *order;
  // The amount is the row's last text.
  EXPECT_EQ(order->substr(order->rfind(' ') + 1), "-40.00") << *order;
  // The PDF prints it so too.
  const std::string text = printedPdf(rt::pdfFolder() + "/Job Cost Analysis Report.pdf", "job_position_credit_order",
                                      [this](ui::Script s) { print(s); });
  EXPECT_NE(text.find("-40.00"), std::string::npos) << text;
}

TEST_F(JobPositionTest, FirstPageRendered) {
  format_.JCJournal = 1;
  format_.CRJournal = 1;
  format_.ColorBars = 1;
  format_.BarColor = 0xE0E0E0;
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Job Position Report"), std::string::npos) << text;
  for (const char* t : {"Quantity", "% Complete", "Earned", "Overrun", "Harbor Tower", "Bayside Concrete", "750.00",
                        "Labor:", "Burden:", "Job Totals:", "2,550.00"})
    EXPECT_NE(at(t), std::string::npos) << t;
  EXPECT_LT(at("Earned"), at("Overrun"));
  picture(pdf, "job_position");
}

}  // namespace
