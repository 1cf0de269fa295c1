// The job cost detail listing's whole first page on a small company: every
// line as printed, in order, each figure worked by hand beside it.
#include <string>
#include <vector>

#include "DetailFixture.h"
#include "support/PageText.h"

namespace detailtest {
namespace {

class DetailWholePageTest : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    Gl labor;
    labor.id = 1;
    labor.amount = "200.00";
    labor.quantity = "8";
    labor.unit = "Hrs";
    labor.description = "Week 1";
    labor.employee = 7;
    labor.prTrans = 501;
    gl(labor);
    boardsAndSubcontract("Boards");
  }
};

TEST_F(DetailWholePageTest, DetailListingPrintsThePageWorkedByHand) {
  const std::vector<std::string> page = tlytest::onlyPagePrinted([&] { print(); });
  const std::vector<std::string> want = {
      // Page header: company, pinned run date and time, title, the job header with
      // the code the page began at, the column captions.
      "         Zentrova Builders                                                                                                    3/16/26",
      "                                                            Job Cost Detail Listing                                            9:05AM",
      "        Job: J100 - Main Street    Cost Code: 1000L - Framing labor",
      "        Control    Reference        Fiscal                                                                                Transaction",
      "        Account    Number   Date    Period Journal ID Transaction Description        Check # Billed Quantity Units             Amount",
      // Each code: its heading, its ledger lines in record order (amounts and
      // quantities debit-positive; a vendor line names the first ten characters
      // of the vendor), its footer: the code's sums, the share of the job's
      // 1,300.00 of cost (200.00 + 120.00 - 20.00 + 1,000.00) and the cost per unit
      // of the budget line's unit (a trailing s dropped).
      "        1000L               Framing labor",
      "        5000                1 1/09/20 P1  P/R 10-1  (7) Smith, J. - Week 1                              8.00 Hrs               200.00",
      // 1000L: 200.00 / 1,300.00 = 15.38 %; 200.00 / 8 = $25.00 per Hour(s).
      "                                1000L             15.38% of Total Cost $25.00 per Hour  Totals:         8.00 Hours             200.00",
      "        1000M               Framing material",
      // Only a labor line shows its unit. The return is a credit: -1.00 and
      // -20.00.
      "        5000                2 1/09/20 P1  A/P 20-1  (30) Acme Lumbe - Boards                            3.00                   120.00",
      "        5000                3 1/09/20 P1  A/P 21-1  (30) Acme Lumbe - Returned                         -1.00                   -20.00",
      // 1000M: 120.00 - 20.00 = 100.00 over 3 - 1 = 2 Boards; 100.00 / 1,300.00 =
      // 7.69 %; 100.00 / 2 = $50.00 per Board(s).
      "                                1000M              7.69% of Total Cost $50.00 per Board Totals:         2.00 Boards            100.00",
      "        2000S               Plumbing sub",
      "        5000                4 1/09/20 P1  A/P 22-1  (30) Acme Lumbe - Rough-in                                               1,000.00",
      // 2000S: 1,000.00 / 1,300.00 = 76.92 %; no quantity, no cost per unit.
      "                                2000S             76.92% of Total Cost                  Totals:                              1,000.00",
      // Job: labor 200.00 over 8.00 hours = 25.00 an hour; every line's quantity
      // 8 + 3 - 1 = 10.00, cost 1,300.00, 1,300.00 / 10 = 130.00 a unit.
      "                                         $/HOUR      25.00  Labor Total:        8.00 Hours          Labor Total:               200.00",
      "                                         $/UNIT     130.00  Quantity Total:    10.00             Job Cost Total:             1,300.00",
      // Billing and profit. In the report: the job's contract 20,000.00, billed
      // 5,000.00 and budget 15,000.00, the listed cost 1,300.00; gross profit
      // 5,000.00 - 1,300.00 = 3,700.00, 3,700 / 5,000 = 74.00 %. Of the job: its
      // stored cost 3,000.00; 5,000.00 - 3,000.00 = 2,000.00, 2,000 / 5,000 = 40.00 %.
      "                                                                                                                       Gross Profit %",
      "                                                 Contract Amount Billed to Date       Budget Costs to Date  Gross Profit of Total Billed",
      "        Totals based on data included in report        20,000.00      5,000.00     15,000.00      1,300.00      3,700.00       74.00%",
      "        Totals based on all current job data           20,000.00      5,000.00     15,000.00      3,000.00      2,000.00       40.00%",
      // Page footer: the format's limit lines, the job and the page number.
      "        Job Costing > Reports > Job Cost Detail Listing",
      "        Report Title: All jobs",
      "        Print Transaction Amounts",
      "        Print Billing and Profit Information",
      "        Codes with No Transactions Excluded",
      "        Job: J100                                               Page:       1",
  };
  EXPECT_TRUE(tlytest::samePage(want, page));
}

}  // namespace
}  // namespace detailtest
