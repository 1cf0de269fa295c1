// The job cost summary by cost type's whole first page on a small company:
// every line as printed, in order, each figure worked by hand beside it.
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "support/PageText.h"

namespace {

using namespace summarytest;
using tlytest::decimal;

class SummaryWholePageTest : public SummaryReportTest {
 protected:
  void SetUp() override {
    SummaryReportTest::SetUp();
    format_.SummaryType = "A";
    format_.PrintNotes = 1;  // grouped by classification
    format_.Skip = 0;        // active jobs only
    tlytest::nameCostTypes();
    job("J1", "Harbor Tower", "Commercial");
    job("J2", "Mill Street", "Commercial");
    job("J3", "Bay Homes", "Residential");
    job("J4", "Idle Lot", "Commercial", 0, 0);
    job("J5", "Old Pier", "Commercial", 1, 1);
    changeJob("J1", [] {
      JCH.LaborCostToDate = decimal("1250.00");
      JCH.MaterialCostToDate = decimal("400.50");
      JCH.EquipmentCostToDate = decimal("75.25");
      JCH.BurdenCostToDate = decimal("125.00");
      JCH.TotalCostToDate = decimal("1850.75");
    });
    changeJob("J2", [] {
      JCH.LaborCostToDate = decimal("300.00");
      JCH.SubcontractCostToDate = decimal("2000.00");
      JCH.GeneralCostToDate = decimal("49.99");
      JCH.BurdenCostToDate = decimal("30.00");
      JCH.TotalCostToDate = decimal("2379.99");
    });
    changeJob("J3", [] {
      JCH.SubcontractCostToDate = decimal("5000.00");
      JCH.TotalCostToDate = decimal("5000.00");
    });
    changeJob("J4", [] {
      JCH.LaborCostToDate = decimal("10.00");
      JCH.TotalCostToDate = decimal("10.00");
    });
    changeJob("J5", [] {
      JCH.LaborCostToDate = decimal("20.00");
      JCH.TotalCostToDate = decimal("20.00");
    });
  }
};

TEST_F(SummaryWholePageTest, CostByTypePrintsThePageWorkedByHand) {
  tlytest::PinnedPrintClock clock;
  tlytest::CapturedPages pages;
  tlytest::storeFormat(format_);
  ui::Script script;
  script.allow("P25$PROGRESSWINDOW");
  {
    ui::HeadlessDriver d(script);
    tlytest::reportFromMenu([&] { tlyjc::summary::PrintSummaryFormat(format_); });
    EXPECT_TRUE(d.ok()) << d.report();
  }
  ASSERT_EQ(pages.preview->pages.size(), 1u);
  const std::vector<std::string> want = {
      // Page header: company, pinned run date (m/d/yy) and time, title, the
      // company's cost-type captions.
      "         Zentrova Builders                                                                                                    3/16/26",
      "                                                         Job Cost Summary by Cost Type                                         9:05AM",
      "        Job                                          Labor    Material  Subcontract   Equipment      General      Burden   Job Totals",
      // Grouped by classification, jobs by id within it; the stored costs by
      // type and the stored total, as they are. Idle Lot is inactive and Old Pier
      // closed: neither is printed.
      "        Commercial",
      // 1,250.00 + 400.50 + 75.25 + 125.00 = 1,850.75 (stored).
      "        J1         Harbor Tower                   1,250.00      400.50         0.00       75.25         0.00      125.00     1,850.75",
      // 300.00 + 2,000.00 + 49.99 + 30.00 = 2,379.99 (stored).
      "        J2         Mill Street                      300.00        0.00     2,000.00        0.00        49.99       30.00     2,379.99",
      // Labor 1,250.00 + 300.00 = 1,550.00; Material 400.50; Subcontract
      // 2,000.00; Equipment 75.25; General 49.99; Burden 125.00 + 30.00 = 155.00;
      // total 1,850.75 + 2,379.99 = 4,230.74.
      "        Commercial Totals:                        1,550.00      400.50     2,000.00       75.25        49.99      155.00     4,230.74",
      "        Residential",
      "        J3         Bay Homes                          0.00        0.00     5,000.00        0.00         0.00        0.00     5,000.00",
      // Bay Homes alone.
      "        Residential Totals:                           0.00        0.00     5,000.00        0.00         0.00        0.00     5,000.00",
      // Labor 1,550.00 + 0 = 1,550.00; Material 400.50; Subcontract 2,000.00 +
      // 5,000.00 = 7,000.00; Equipment 75.25; General 49.99; Burden 155.00; total
      // 4,230.74 + 5,000.00 = 9,230.74.
      "        Grand Totals                              1,550.00      400.50     7,000.00       75.25        49.99      155.00     9,230.74",
      // Page footer: the format's limit lines and the page number.
      "        Job Costing > Reports > Summary Reports",
      "        Report Title: All jobs",
      "                                                                Page:       1",
  };
  EXPECT_TRUE(tlytest::samePage(want, pages.page(1)));
}

}  // namespace
