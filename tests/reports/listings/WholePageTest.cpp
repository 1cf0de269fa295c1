// The job listing's whole first page on a small company (each job with its
// budget and billing sections): every line as printed, in order, each
// figure worked by hand beside it.
#include <string>
#include <tuple>
#include <vector>

#include "Fixture.h"
#include "support/PageText.h"

namespace listingtest {
namespace {

class ListingWholePageTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    harborTower();
    add(APVENDOR, [] {
      APV.VendorID = 40;
      APV.VendorName = "Steel Co";
    });
    for (const auto& [mask, description, original, current, cost, units, vendor] :
         {std::tuple{"0100L", "Footings", "2500.25", "2750.25", "1200.10", "40", 0},
          std::tuple{"0200S", "Walls", "1500.00", "1500.00", "900.00", "0", 40}})
      add(JCCOST, [&] {
        JCC.JobID = "J100";
        JCC.EntryMask = mask;
        JCC.CostCode = std::string(mask).substr(0, 4);
        JCC.CostType = std::string(mask).substr(4);
        JCC.RecordID = std::string("J100      ") + mask;
        JCC.Description = description;
        JCC.OriginalBudget = dec(original);
        JCC.CurrentBudget = dec(current);
        JCC.CostToDate = dec(cost);
        JCC.CurrentUnitBudget = dec("120");
        JCC.UnitsToDate = dec(units);
        JCC.UnitName = "SF";
        JCC.VendorNo = vendor;
      });
    format_.SuppressJobName = 1;  // each job in full
    format_.TypeL = 1;            // its budget
    format_.ECJournal = 1;        // its billing information
  }
};

TEST_F(ListingWholePageTest, JobListingPrintsThePageWorkedByHand) {
  const std::vector<std::string> page = tlytest::onlyPagePrinted([&] { print(); });
  const std::vector<std::string> want = {
      // Page header: company, pinned run date and time, title.
      "        Zentrova Builders                                                                                                     3/16/26",
      "                                                                                                                               9:05AM",
      "                                                                  Job Listing",
      // The job, its address and phone.
      "        J100    Harbor Tower",
      "            Pier 4",
      "            Phone: 555-0100  Fax:",
      // The budget lines by code, as stored; a units to date of 0 blank; the
      // subcontractor of the S line.
      "        Budget",
      "        Cost Code     Description          Original Budget Current Budget Cost to Date Unit Budget Unit Name Units to Date Subcontractor",
      "        0100L         Footings                    2,500.25    2,750.25     1,200.10    120.00 SF            40.00",
      "        0200S         Walls                       1,500.00    1,500.00       900.00    120.00 SF                  (40) Steel Co",
      // Originals 2,500.25 + 1,500.00 = 4,000.25; currents 2,750.25 + 1,500.00 =
      // 4,250.25; costs 1,200.10 + 900.00 = 2,100.10.
      "                                                  4,000.25    4,250.25     2,100.10",
      "        Billing Information",
      // Change orders: current 112,500.50 - original 100,000.00 = 12,500.50.
      "        Original Contract:        100,000.00      Billing Frequency:               Tax Code:                 IA",
      "        Change Orders:             12,500.50      Once every   1 Months            Last Billing Date:        3/05/26",
      "        Current Contract:         112,500.50      Day of Month:   25               Default Customer PO Number:",
      // Page footer: the format's limit lines and the page number.
      "        Job Costing > Reports > Job Listing",
      "        Report Title: All jobs",
      "        Sort by Job ID",
      "                                                               Page:     1",
  };
  EXPECT_TRUE(tlytest::samePage(want, page));
}

}  // namespace
}  // namespace listingtest
