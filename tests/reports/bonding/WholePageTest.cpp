// The financial status report's whole first page (the short layout) on a
// small company: every line as printed, in order, each figure worked by hand
// beside it.
#include <filesystem>
#include <string>
#include <vector>

#include "BondingFixture.h"
#include "support/PageText.h"

extern "C" void PRINTJCBONDING();

namespace bondingtest {
namespace {

class BondingWholePageTest : public BondingTest {
 protected:
  void SetUp() override {
    BondingTest::SetUp();
    bondedJobsAtYearEnd(std::vector<BondJob>{
        {"C1", "Harbor Tower", "C", "10000.00", "8000.00", "8000.00", "8000.00", "10000.00"},
        {"I1", "Mill Street", "I", "20000.00", "15000.00", "15000.00", "5000.00", "7000.00"},
        // No status stored: in progress, its cost short of its estimate.
        {"I2", "Bay Homes", "", "12000.00", "10000.00", "10000.00", "2500.00", "2000.00"}});
  }
};

TEST_F(BondingWholePageTest, ShortLayoutPrintsThePageWorkedByHand) {
  tlytest::PinnedPrintClock clock;
  tlytest::CapturedPages pages;
  // Kept as a PDF too, its page pictured to look at.
  pages.preview->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Bonding Report.pdf";
  tlytest::storeFormat(format_);
  REPORTFILTER = std::to_string(format_.LimitID);
  ui::Script script;
  script.allow("P83$PROGRESSWINDOW").allow("Retrieving Job Information ...");
  script.file(pdf).answer("&No", "Do you wish to view the PDF file");
  {
    ui::HeadlessDriver d(script);
    tlytest::reportFromMenu(PRINTJCBONDING);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  picture(pdf, "whole_page_bonding_short");
  ASSERT_EQ(pages.preview->pages.size(), 1u);
  const std::vector<std::string> want = {
      // Page header: company, pinned run date and time, title, the format's
      // effective date, the lettered column captions.
      "      Zentrova Builders                                                                                                                                                    3/16/26",
      "                                                                     Contracts in Progress - Financial Status Report                                                        9:05AM",
      "      Effective as of: 12/31/25",
      "                                                   A           B          C           D                E    F           G          H           I          J           K          L",
      "                                            Contract    Budgeted  Est Total       Final  (%)       Costs    %      Profit     Earned      Billed     Excess     Cost To   Contract",
      "        Job #       Description               Amount      Amount       Cost      Profit          To Date Comp     To Date    To Date     To Date   Billings    Complete    Balance",
      // Amounts in whole units, a zero blank. D = A - C, (%) = D / A, F = E / C, G =
      // E / C x D, H = E + G, J = I - H in whole units, K = C - E, L = A - I.
      // C1 (completed): D 10,000 - 8,000 = 2,000; 2,000 / 10,000 = 20 %; 8,000 /
      // 8,000 = 100 %; G 2,000; H 8,000 + 2,000 = 10,000; J, K and L 0.
      "        C1          Harbor Tower              10,000       8,000      8,000       2,000   20       8,000  100       2,000     10,000      10,000",
      // The completed section: C1's figures, its zeros printed.
      "                        Completed Totals:     10,000       8,000      8,000       2,000   20       8,000  100       2,000     10,000      10,000          0           0          0",
      // I1: D 20,000 - 15,000 = 5,000; 5,000 / 20,000 = 25 %; 5,000 / 15,000 = 33 %;
      // G 5,000 / 15,000 x 5,000 = 1,666.67; H 6,666.67; J 7,000 - 6,666.67 = 333;
      // K 15,000 - 5,000 = 10,000; L 20,000 - 7,000 = 13,000.
      "        I1          Mill Street               20,000      15,000     15,000       5,000   25       5,000   33       1,667      6,667       7,000        333      10,000     13,000",
      // I2: D 12,000 - 10,000 = 2,000; 2,000 / 12,000 = 16.7 -> 17 %; 2,500 / 10,000
      // = 25 %; G 2,500 / 10,000 x 2,000 = 500; H 3,000; J 2,000 - 3,000 = -1,000;
      // K 10,000 - 2,500 = 7,500; L 12,000 - 2,000 = 10,000.
      "        I2          Bay Homes                 12,000      10,000     10,000       2,000   17       2,500   25         500      3,000       2,000     -1,000       7,500     10,000",
      // In progress: A 20,000 + 12,000 = 32,000; B and C 15,000 + 10,000 = 25,000;
      // D 5,000 + 2,000 = 7,000, 7,000 / 32,000 = 21.9 -> 22 %; E 5,000 + 2,500 =
      // 7,500, 7,500 / 25,000 = 30 %; G 1,666.67 + 500 = 2,166.67; H 6,666.67 +
      // 3,000 = 9,666.67; I 7,000 + 2,000 = 9,000; J 333 - 1,000 = -667; K 10,000 +
      // 7,500 = 17,500; L 13,000 + 10,000 = 23,000.
      "                      In Progress Totals:     32,000      25,000     25,000       7,000   22       7,500   30       2,167      9,667       9,000       -667      17,500     23,000",
      // Grand: A 10,000 + 32,000 = 42,000; B and C 8,000 + 25,000 = 33,000; D 2,000 +
      // 7,000 = 9,000, 9,000 / 42,000 = 21.4 -> 21 %; E 8,000 + 7,500 = 15,500,
      // 15,500 / 33,000 = 47.0 -> 47 %; G 2,000 + 2,166.67 = 4,166.67; H 10,000 +
      // 9,666.67 = 19,666.67; I 10,000 + 9,000 = 19,000; J 0 - 667 = -667; K 17,500;
      // L 23,000.
      "                            Grand Totals:     42,000      33,000     33,000       9,000   21      15,500   47       4,167     19,667      19,000       -667      17,500     23,000",
      // J's negatives (I2's 1,000) and positives (I1's 333, C1's 0), unsigned.
      "                                                                                             Under Billings:           1,000         Over Billings:             333",
      // The legend of the short layout's letters, then the page number.
      "                                                                                    Legend of Columns",
      "       A  Revised Contract Price                                E  Costs to Date                                          I  Amount Billed to Date",
      "       B  Budgeted Cost                                         F  Percent Complete (E/C)                                 J  Billings in Excess of Costs & Profit (I-H)",
      "       C  Latest Cost Estimate                                  G  Profit to Date (F*D or D if loss)                      K  Estimated Cost to Complete (C-E)",
      "       D  Estimated Profit (-Loss) at Completion (A-C)          H  Amount Earned to Date  (G+E)                           L  Contract Balance (A-I)",
      "                                                                                    Page:     1",
  };
  EXPECT_TRUE(tlytest::samePage(want, pages.page(1)));
}

}  // namespace
}  // namespace bondingtest
