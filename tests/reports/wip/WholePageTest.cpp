// The work in progress listing's whole first page on a small company: every
// line as printed, in order, each figure worked by hand beside it.
#include <string>
#include <vector>

#include "Fixture.h"
#include "reports/summary/SummaryServer.h"
#include "support/PageText.h"

namespace {

using namespace wiptest;

class WipWholePageTest : public WipFixture {
 protected:
  void SetUp() override {
    WipFixture::SetUp();
    format_.SummaryType = "E";
    format_.UsePriorMonthBudgets = 1;  // active jobs
    format_.Orientation = "P";
    job("J1", "Harbor Tower", "10000", "6000", "5000");
    line("J1", "01-100", "L", "1500", "2000", "40", "50");
    line("J1", "02-200", "M", "1250.50", "1500");
    line("J1", "03-300", "S", "500", "1000");
    job("J2", "Mill Street", "4000", "2000", "1500");
    line("J2", "01-100", "L", "800", "1200", "20", "30");
    line("J2", "04-400", "E", "200", "400");
  }
};

TEST_F(WipWholePageTest, ListingPrintsThePageWorkedByHand) {
  tlytest::CapturedPages pages;
  tlytest::storeFormat(format_);
  ui::Script script;
  script.allow("P179$PROGRESSWINDOW");
  {
    ui::HeadlessDriver d(script);
    tlytest::reportFromMenu([&] { tlyjc::summary::PrintSummaryFormat(format_); });
    EXPECT_TRUE(d.ok()) << d.report();
  }
  ASSERT_EQ(pages.preview->pages.size(), 1u);
  const std::vector<std::string> want = {
      // Page header: company, the fixture's pinned date and time, title, the
      // captions (the company's cost types).
      "         Zentrova Builders                                                                                                    3/15/26",
      "                                                           Work in Progress Listing                                           12:00AM",
      "        Job   Contract/Billed   Received     Labor     Hours   Material Subcontract Equipment  General    Burden Cost Totals  Percent",
      // No limits: the stored contract, billed and received; budgets and costs
      // summed by type from the job's lines; percent = (1 - budget / contract) and
      // (1 - cost / billed), kept to two places, printed to one.
      "        J1 - Harbor Tower    555-0100",
      // J1: labor budget 2,000.00, 50 hours; material 1,500.00; subcontract 1,000.00;
      // 2,000 + 1,500 + 1,000 = 4,500.00; (1 - 4,500 / 10,000) = 55.0 %.
      "          Estimate  10,000.00             2,000.00     50.00   1,500.00  1,000.00       0.00      0.00      0.00   4,500.00     55.0%",
      // Costs 1,500.00 (40 hours), 1,250.50, 500.00: 3,250.50; (1 - 3,250.50 / 6,000)
      // = 45.825 -> 45.83 -> 45.8 %.
      "          Actual     6,000.00   5,000.00  1,500.00     40.00   1,250.50    500.00       0.00      0.00      0.00   3,250.50     45.8%",
      "        J2 - Mill Street    555-0100",
      // J2: 1,200.00 (30 hours) + 400.00 equipment = 1,600.00; (1 - 1,600 / 4,000) = 60.0 %.
      "          Estimate   4,000.00             1,200.00     30.00       0.00      0.00     400.00      0.00      0.00   1,600.00     60.0%",
      // 800.00 (20 hours) + 200.00 = 1,000.00; (1 - 1,000 / 2,000) = 50.0 %.
      "          Actual     2,000.00   1,500.00    800.00     20.00       0.00      0.00     200.00      0.00      0.00   1,000.00     50.0%",
      "        Grand Totals",
      // Contract 10,000 + 4,000 = 14,000.00; labor 2,000 + 1,200 = 3,200.00, hours
      // 50 + 30 = 80.00; material 1,500.00; subcontract 1,000.00; equipment 400.00;
      // budget 4,500 + 1,600 = 6,100.00; (1 - 6,100 / 14,000) = 56.43 -> 56.4 %.
      "          Estimate  14,000.00             3,200.00     80.00   1,500.00  1,000.00     400.00      0.00      0.00   6,100.00     56.4%",
      // Billed 6,000 + 2,000 = 8,000.00; received 5,000 + 1,500 = 6,500.00; labor
      // 1,500 + 800 = 2,300.00, hours 40 + 20 = 60.00; material 1,250.50; subcontract
      // 500.00; equipment 200.00; cost 3,250.50 + 1,000.00 = 4,250.50; (1 - 4,250.50 /
      // 8,000) = 46.87 -> 46.9 %.
      "          Actual     8,000.00   6,500.00  2,300.00     60.00   1,250.50    500.00     200.00      0.00      0.00   4,250.50     46.9%",
      // Page footer: the format's limit lines and the page number.
      "        Job Costing > Reports > Summary Reports",
      "        Report Title: Open jobs",
      "                                                                Page:       1",
  };
  EXPECT_TRUE(tlytest::samePage(want, pages.page(1)));
}

}  // namespace
