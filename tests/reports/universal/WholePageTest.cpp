// The equipment usage by job report's and the universal job report's whole
// first pages on small companies: every line as printed, in order, each
// figure worked by hand beside it.
#include <filesystem>
#include <string>
#include <vector>

#include "Fixture.h"
#include "reports/universal/UniversalRun.h"
#include "support/PageText.h"

extern "C" void PRINTEQUIPMENTUSAGEBYJOB();
extern "C" void PRINTUNIVERSALREPORTSERVER();

namespace {

using namespace universaltest;

class EquipmentWholePageTest : public UniversalFixture {
 protected:
  void SetUp() override {
    UniversalFixture::SetUp();
    job("J100", "North depot");
    job("J200", "South depot");
    line("J100", "01-100", "E", 0, 0);
    line("J100", "02-200", "E", 0, 0);
    line("J200", "01-100", "E", 0, 0);
    add(EQHEADER, [] { EQH.EquipmentID = "EQ1", EQH.Description = "Loader"; });
    add(EQHEADER, [] { EQH.EquipmentID = "EQ2", EQH.Description = "Crane"; });
    charge("J100", "01-100E", "EQ1", "", 10, 45000, "D", 2);
    charge("J100", "01-100E", "EQ2", "", 3, 30000, "C", 3);
    charge("J100", "02-200E", "EQ1", "", 4, 15000, "D", 4);
    charge("J200", "01-100E", "EQ1", "", 7, 10000, "D", 5);
    charge("J200", "01-100E", "EQ1", "", 1, 5000, "D", 6, "J/C");  // not an equipment charge
    GLO.PROJECTMANAGERTITLE = "Project Manager";
    GLO.SUPERINTENDENTTITLE = "Superintendent";
    format_.LimitID = 12;
    format_.Report = "Equipment Usage by Job";
    format_.ReportTitle = "Yard equipment";
    format_.DetailSummary = "E";  // grouped by equipment
    format_.BondingFormat = "D";  // every charge
    format_.Orientation = "P";
    format_.Salesman = format_.Foreman = format_.Estimator = "All";
  }
};

TEST_F(EquipmentWholePageTest, UsageByJobPrintsThePageWorkedByHand) {
  tlytest::PinnedPrintClock clock;
  tlytest::CapturedPages pages;
  add(JCLIMITS, [&] { JCL = format_; });
  REPORTFILTER = std::to_string(format_.LimitID);
  ui::Script s;
  s.allow("P640$PROGRESSWINDOW");
  s.allow("Please Wait");
  {
    ui::HeadlessDriver d(s);
    tlytest::reportFromMenu(PRINTEQUIPMENTUSAGEBYJOB);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  ASSERT_EQ(pages.preview->pages.size(), 1u);
  const std::vector<std::string> want = {
      // Page header: company, pinned run date and time, title, the captions
      // (grouped by equipment, so the description column is the cost code).
      "         Zentrova Builders                                                                                                    3/16/26",
      "                                                            Equipment Usage by Job                                             9:05AM",
      "        Date       Cost Code                                                   Quantity Unit                 Rate              Amount",
      // Charges by job, then equipment; each with its cost line; a credit counts
      // against; rate = amount / quantity. The J/C row is no equipment charge.
      "        Job J100 - North depot",
      "           Equipment EQ1 - Loader",
      // 450.00 / 10 = 45.00.
      "        11/02/26   (01-100E) Line 01-100                                          10.00 HOURS               45.00              450.00",
      // 150.00 / 4 = 37.50.
      "        11/04/26   (02-200E) Line 02-200                                           4.00 HOURS               37.50              150.00",
      // 450.00 + 150.00 = 600.00.
      "                                                                                         Total for Equipment EQ1:              600.00",
      "           Equipment EQ2 - Crane",
      // The credit: -3.00 hours, -300.00; -300.00 / -3 = 100.00.
      "        11/03/26   (01-100E) Line 01-100                                          -3.00 HOURS              100.00             -300.00",
      "                                                                                         Total for Equipment EQ2:             -300.00",
      // 600.00 - 300.00 = 300.00.
      "                                                                                              Total for Job J100:              300.00",
      "        Job J200 - South depot",
      "           Equipment EQ1 - Loader",
      // 100.00 / 7 = 14.2857 -> 14.29.
      "        11/05/26   (01-100E) Line 01-100                                           7.00 HOURS               14.29              100.00",
      "                                                                                         Total for Equipment EQ1:              100.00",
      "                                                                                              Total for Job J200:              100.00",
      // 300.00 + 100.00 = 400.00.
      "                                                                                                     Grand Total:              400.00",
      // Page footer: the format's limit lines and the page number.
      "        Job Costing > Reports > Equipment Usage by Job",
      "        Report Title: Yard equipment",
      "                                                                Page:       1",
  };
  EXPECT_TRUE(tlytest::samePage(want, pages.page(1)));
}

// The universal job report printing the summary of costs by type over its
// own selection of jobs: the page its temporary format prints.
class UniversalWholePageTest : public UniversalFixture {
 protected:
  void SetUp() override {
    UniversalFixture::SetUp();
    tlytest::nameCostTypes();
    job("J100", "North depot");
    job("J200", "South depot");
    job("J300", "Closed yard", 0, 1);
    editJob("J100", [] {
      JCH.LaborCostToDate = tlytest::decimal("1200.00");
      JCH.MaterialCostToDate = tlytest::decimal("310.40");
      JCH.TotalCostToDate = tlytest::decimal("1510.40");
    });
    editJob("J200", [] {
      JCH.SubcontractCostToDate = tlytest::decimal("2500.00");
      JCH.EquipmentCostToDate = tlytest::decimal("99.60");
      JCH.TotalCostToDate = tlytest::decimal("2599.60");
    });
    editJob("J300", [] {
      JCH.LaborCostToDate = tlytest::decimal("50.00");
      JCH.TotalCostToDate = tlytest::decimal("50.00");
    });
    f_.LimitID = 40;
    f_.Report = "Universal Job Report";
    f_.ReportTitle = "Month end";
    f_.ModifyDate = rt::DATE(11, 30, 2026);
    f_.Orientation = "P";
    f_.LabelFormat = "Preview";
    f_.ReportCodes = "01";  // the summary of costs by type
    f_.NonJob = 0;          // one run over the format's own jobs
  }
  APLIMITS_Record f_{};
};

TEST_F(UniversalWholePageTest, SummaryFromTheUniversalReportPrintsThePageWorkedByHand) {
  tlytest::PinnedPrintClock clock;
  tlytest::CapturedPages pages;
  universal(f_);
  ui::Script s;
  s.allow("Universal Job Report");
  s.allow("Progress...");
  s.allow("Generating Report");
  s.allow("P25$PROGRESSWINDOW");
  {
    ui::HeadlessDriver d(s);
    tlyjc::UniversalReportLimitID = f_.LimitID;
    tlytest::reportFromMenu(PRINTUNIVERSALREPORTSERVER);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  ASSERT_EQ(pages.preview->runs, 1);
  ASSERT_EQ(pages.preview->pages.size(), 1u);
  const std::vector<std::string> want = {
      // The summary's page header under the pinned clock.
      "         Zentrova Builders                                                                                                    3/16/26",
      "                                                         Job Cost Summary by Cost Type                                         9:05AM",
      "        Job                                          Labor    Material  Subcontract   Equipment      General      Burden   Job Totals",
      // Every job of the universal format's own selection, by id, closed and
      // inactive ones too (the universal report filters no status): the stored
      // costs by type and totals.
      "        J100       North depot                    1,200.00      310.40         0.00        0.00         0.00        0.00     1,510.40",
      "        J200       South depot                        0.00        0.00     2,500.00       99.60         0.00        0.00     2,599.60",
      "        J300       Closed yard                       50.00        0.00         0.00        0.00         0.00        0.00        50.00",
      // Labor 1,200.00 + 50.00 = 1,250.00; material 310.40; subcontract 2,500.00;
      // equipment 99.60; total 1,510.40 + 2,599.60 + 50.00 = 4,160.00.
      "        Grand Totals                              1,250.00      310.40     2,500.00       99.60         0.00        0.00     4,160.00",
      // The temporary format's limit lines: the universal format's title.
      "        Job Costing > Reports > Summary Reports",
      "        Report Title: Month end",
      "                                                                Page:       1",
  };
  EXPECT_TRUE(tlytest::samePage(want, pages.page(1)));
}

}  // namespace
