// The field report worksheet's whole first page on a small company: every
// line as printed, in order, each figure worked by hand beside it.
#include <string>
#include <vector>

#include "FieldFixture.h"
#include "reports/field/FieldWorksheet.h"
#include "support/PageText.h"

namespace {

using fieldtest::dec;

class FieldWholePageTest : public fieldtest::FieldCompany {
 protected:
  void SetUp() override {
    open(tlytest::Backend::File);
    fieldtest::add(USERFILE, [] { USR.UserID = "ADM"; });
    settings(1, false);  // percent complete
    job("J1", "Hillside", "1000", "1500");
    tlytest::changeJob("J1", [] {
      JCH.TotalBudget = dec("2750");
      JCH.TotalCostToDate = dec("600.5");
      JCH.EstimatedTotalCost = dec("2900");
    });
    fieldtest::add(APVENDOR, [] {
      APV.VendorID = 12;
      APV.VendorName = "Acme Supply";
    });
    worksheetLaborLine();
    line("J1", "0120", "M", "1500", "200.5");
    line("J1", "0250", "S", "250", "0", [] { JCC.PercentComplete = 100; });
    worksheetFormat();
    format_.TypeIncome = 1;  // the contract and cost totals
  }
};

TEST_F(FieldWholePageTest, WorksheetPrintsThePageWorkedByHand) {
  const std::vector<std::string> page = tlytest::onlyPagePrinted([&] { printLaunched({}, {"P68$PROGRESSWINDOW"}, PRINTFIELDREPORTS); });
  const std::vector<std::string> want = {
      // Page header: company, pinned run date and time, title, the blanks for
      // the date and the reporter, the captions (percent complete method).
      "         Zentrova Builders                                                                                                   3/16/26",
      "         Field Report Worksheet                                                                                               9:05AM",
      "                                                                                        Date:________/________/________",
      "                                                                                        By:_____________________________________",
      "                                                                                              % Complete              Quantity",
      "        Cost Code    Description        Subcontractor / Default Vendor Budget Cost To-Date New %  Last Report Unit This Update Last Report",
      "        Job #: J1 Hillside",
      // Each line as stored: its current budget and cost to date, a blank for
      // the new percent, the last reported percent, its unit, a blank for the
      // quantity, the units to date; the vendor of 0110L.
      "        0110L        Line 0110L         Acme Supply              1,000.00      400.00    _________     40.00% HRS  _________     3.00",
      "        0120M        Line 0120M                                  1,500.00      200.50    _________      0.00%      _________     0.00",
      "        0250S        Line 0250S                                    250.00        0.00    _________    100.00%      _________     0.00",
      // The job's stored contract and cost figures.
      "        Contract and Cost Totals",
      "        Original Contract: 1,000.00     Current Budget:        2,750.00",
      // Change orders: current 1,500.00 - original 1,000.00 = 500.00.
      "        Change Orders:    500.00        Cost to Date:          600.50",
      "        Current Contract: 1,500.00      Latest Cost Estimate:  2,900.00",
      "        New Contract Estimate: ____________ New Cost Estimate: ____________",
      "                                        New Gross Profit:      ____________",
      // Page footer: the format's limit lines and the page number.
      "        Job Costing > Field Reports",
      "        Report Title: Crews",
      "        Active Jobs Only",
      "        Print Budget Information",
      "        Page:     1",
  };
  EXPECT_TRUE(tlytest::samePage(want, page));
}

}  // namespace
