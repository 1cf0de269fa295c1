// The labor unit price report's whole first page on a small company: every
// line as printed, in order, each figure worked by hand beside it.
#include <string>
#include <vector>

#include "Fixture.h"
#include "support/PageText.h"

namespace unitpricetest {
namespace {

class UnitPriceWholePageTest : public UnitPriceTest {
 protected:
  void SetUp() override {
    UnitPriceTest::SetUp();
    framingJobs();  // 0100: 40 hours and 100 SF budgeted, 30 hours and 60 SF so far
    // 0300: hours without material.
    line("J100", "0300", "L", "", "8", "240", "2", "75", "Cleanup");
    // Material only: no hours, not printed.
    line("J100", "0400", "M", "", "10", "100", "5", "50", "Drywall", "SH");
    line("J200", "0100", "L", "", "20", "600", "10", "300", "Forms");
  }
};

TEST_F(UnitPriceWholePageTest, LaborUnitPricesPrintThePageWorkedByHand) {
  const std::vector<std::string> page = tlytest::onlyPagePrinted([&] { print(); });
  const std::vector<std::string> want = {
      // Page header: company, pinned run date and time, title, the three caption
      // rows.
      "     Zentrova Builders                                                                                                                                                     3/16/26",
      "                                                                                 Labor Unit Price Report                                                                    9:05AM",
      "                                                       Material                     Quantity                 %   Productivity       Average               Unit Price",
      "    Cost Code   Group Description                      Units                       Labor    Material  Complete       Analysis    Labor Cost        Labor      Material     Assembly",
      "                                                                                  (Hour)      (Unit)       L/M     (Hrs/Unit)        ($/Hr)     ($/Unit)      ($/Unit)     ($/Unit)",
      // Codes with hours only (0400 has none). % = the labor line's percent on the
      // Estimated row, the material line's on the Actual row; hours per unit =
      // hours / material quantity; $/Hr = labor cost / hours; unit prices = labor
      // and material cost / material quantity, assembly their sum; a zero blank.
      "    J100              Main Street Offices",
      // 0100 estimated: 40 h, 100 SF; 40 / 100 = 75 % of hours done (30 / 40);
      // 40 / 100 = 0.40000; 1,000 / 40 = 25.000; 1,000 / 100 = 10.00000, 2,500 / 100
      // = 25.00000, 10 + 25 = 35.00000.
      "    0100              Framing                          SF        Estimated:         40.0       100.0        75        0.40000        25.000     10.00000      25.00000     35.00000",
      // 0100 actual: 30 h, 60 SF; 60 / 100 = 60 %; 30 / 60 = 0.50000; 900 / 30 =
      // 30.000; 900 / 60 = 15.00000, 1,200 / 60 = 20.00000, 15 + 20 = 35.00000.
      "                                                                 Actual:            30.0        60.0        60        0.50000        30.000     15.00000      20.00000     35.00000",
      // 0300: no material line, unit None: 2 / 8 = 25 %; 240 / 8 = 30.000; no
      // quantity to price by.
      "    0300              Cleanup                          None      Estimated:          8.0                    25                       30.000",
      // 75 / 2 = 37.500.
      "                                                                 Actual:             2.0                                             37.500",
      "    J200              Harbor Bridge",
      // J200 0100: 10 / 20 = 50 %; 600 / 20 = 30.000.
      "    0100              Forms                            None      Estimated:         20.0                    50                       30.000",
      // 300 / 10 = 30.000.
      "                                                                 Actual:            10.0                                             30.000",
      // Page footer: the limit lines, bottom up in their column, and the page.
      "    Report Title: Field crews",
      "    Job Costing > Reports > Unit Price Reports",
      "    Page:     1",
  };
  EXPECT_TRUE(tlytest::samePage(want, page));
}

}  // namespace
}  // namespace unitpricetest
