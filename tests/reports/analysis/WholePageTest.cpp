// The cost-against-budget report's whole first page on a small company:
// every line as printed, in order, each figure worked by hand beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportFixture.h"
#include "support/PageText.h"

namespace {

using analysistest::add;

class AnalysisWholePageTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    // Percent complete estimated from cost against budget (no field reports).
    add(SYSTEMS, [] {
      SYS.PercentCompleteMethod = rt::Decimal(1);
      SYS.CompletionTolerance = rt::Decimal(0);
    });
    job("J1", "Harbor Tower", 1, 0);
    job("J2", "Mill Street", 1, 0);
    line("J1", "01-100", "L", 600, 1000, 1000);
    line("J1", "02-200", "M", 500, 400, 400);
    line("J1", "03-300", "S", 0, 2000, 2000, 7);
    line("J2", "01-100", "L", 300, 300, 300);
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Bayside Concrete";
    });
    format_.AnalysisType = "B";
  }
};

TEST_F(AnalysisWholePageTest, CostVsBudgetPrintsThePageWorkedByHand) {
  tlytest::PinnedPrintClock clock;
  tlytest::CapturedPages pages;
  // Kept as a PDF too, its page pictured to look at.
  pages.preview->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  picture(pdf, "whole_page_cost_vs_budget");
  ASSERT_EQ(pages.preview->pages.size(), 1u);
  const std::vector<std::string> want = {
      // Page header: company, pinned run date and time, title, the job the page
      // begins with, the column captions.
      "         Zentrova Builders                                                                                                    3/16/26",
      "                                                       Cost vs Budget Job Cost Analysis                                        9:05AM",
      "        Job J1",
      "                                                   Costs                     Budgets          Percent                         Account",
      "        Cost Code   Description    To-Date  Remaining  Projected   Original   Current      Over F.Rpt Calc. Cost Subcontractor Number",
      // J1's lines. Remaining = current - to-date; percent complete from cost
      // against budget (no units, no field report); projected = to-date / Calc.;
      // Over = variance / current; Cost = to-date / the job's 1,100.00 (600 + 500 + 0),
      // half away from zero.
      "        J1          Harbor Tower",
      // 01-100 L: Calc. 600.00 / 1,000.00 = 60; projected 600.00 / 60 % = 1,000.00;
      // remaining 1,000.00 - 600.00 = 400.00; variance 600.00 - 1,000.00 x 60 % = 0;
      // Cost 600 / 1,100 = 54.5 -> 55.
      "        01-100 L    Line 01-100     600.00     400.00   1,000.00   1,000.00  1,000.00         0   0  60   55                     5000",
      // 02-200 M: 500.00 / 400.00 = 125, held at 100: projected 500.00; remaining
      // 400.00 - 500.00 = -100.00; the overrun 500.00 - 400.00 = 100.00 is the
      // variance: Over 100 / 400 = 25; Cost 500 / 1,100 = 45.5 -> 45.
      "        02-200 M    Line 02-200     500.00    -100.00     500.00     400.00    400.00        25   0 100   45                     5000",
      // 03-300 S: no cost: projected at its budget 2,000.00, Calc. 0, Cost 0; its
      // vendor's name.
      "        03-300 S    Line 03-300       0.00   2,000.00   2,000.00   2,000.00  2,000.00         0   0   0    0 Bayside Concrete    5000",
      // Harbor Tower: to-date 600 + 500 + 0 = 1,100.00; remaining 400 - 100 + 2,000
      // = 2,300.00; projected 1,000 + 500 + 2,000 = 3,500.00; original and current
      // 1,000 + 400 + 2,000 = 3,400.00; Over 100 / 3,400 = 2.9 -> 3; Calc. 1,100 /
      // 3,500 = 31.4 -> 31; Cost 1,100 / 1,100 = 100.
      "        Harbor Tower Job Totals:  1,100.00   2,300.00   3,500.00   3,400.00  3,400.00         3      31  100",
      "        J2          Mill Street",
      // J2's 01-100 L: Calc. 300.00 / 300.00 = 100, projected 300.00, remaining 0,
      // Cost 300 / 300 = 100.
      "        01-100 L    Line 01-100     300.00       0.00     300.00     300.00    300.00         0   0 100  100                     5000",
      // Mill Street: its one line's sums; Calc. 300 / 300 = 100.
      "        Mill Street  Job Totals:    300.00       0.00     300.00     300.00    300.00         0     100  100",
      // Grand: 1,100 + 300 = 1,400.00; 2,300 + 0 = 2,300.00; 3,500 + 300 = 3,800.00;
      // 3,400 + 300 = 3,700.00 twice; Over 100 / 3,700 = 2.7 -> 3; Calc. 1,400 / 3,800
      // = 36.8 -> 37; Cost against the printed jobs' 1,400.00 = 100.
      "        Grand Totals this Report  1,400.00   2,300.00   3,800.00   3,700.00  3,700.00         3      37  100",
      // Page footer: the format's limit lines and the page number.
      "        Job Costing > Reports > Analysis Reports",
      "        Report Title: All open jobs",
      "                                                                Page:       1",
  };
  EXPECT_TRUE(tlytest::samePage(want, pages.page(1)));
}

}  // namespace
