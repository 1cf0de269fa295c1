#pragma once
// The small company of the committed-cost reports: two jobs, labour,
// material, subcontract and burden lines in two series (each with its
// sub-series), stored commitments, a vendor, and a format that projects
// each line at its budget so that every figure can be worked by hand.
//
//   J1 Harbor Tower (series 100000: sub-series 100100 and 100200; 200000)
//     100100 L  original 1000, current 1200, cost  900, committed 200
//     100105 M            500,          400,       250,           300
//     100200 S           2000,         2000,      1500,             0   (no vendor)
//     200100 B            100,            0,        50,             0
//     200100 L            200,          250,       100,            20
//   J2 Mill Street
//     100100 L            300,          300,       300,            60   (vendor 7)
#include <string>
#include <vector>

#include "ReportFixture.h"

namespace analysistest {

class CommittedReportTest : public AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    if (HasFatalFailure()) return;
    beforeRows();
    if (HasFatalFailure() || IsSkipped()) return;
    add(SYSTEMS, [] {
      SYS.CostCodeLength = 6;
      SYS.SeriesHeaderLevel1 = rt::Decimal(4);
      SYS.SeriesHeaderLevel2 = rt::Decimal(2);
      SYS.UDCOSTTYPEL = "Labor";
      SYS.UDCOSTTYPEM = "Material";
      SYS.UDCOSTTYPES = "Subcontract";
      SYS.UDCOSTTYPE = "Burden";
    });
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Keel Concrete";
    });
    job("J1", "Harbor Tower", 1, 0);
    job("J2", "Mill Street", 1, 0);
    committedLine("J1", "100100", "L", 900, 1000, 1200, 200);
    committedLine("J1", "100105", "M", 250, 500, 400, 300);
    committedLine("J1", "100200", "S", 1500, 2000, 2000, 0);
    committedLine("J1", "200100", "B", 50, 100, 0, 0);
    committedLine("J1", "200100", "L", 100, 200, 250, 20);
    committedLine("J2", "100100", "L", 300, 300, 300, 60, 7);
    // "Use Budget for Projected Cost": each line's projected cost is its
    // current budget, its projected overrun 0.
    format_.UDJournal1Text = "1";
    format_.CostTypeSummary = 1;
  }

  // Before the rows are added (another company, for instance).
  virtual void beforeRows() {}

  // A budget line with its stored commitments.
  void committedLine(const char* job, const char* code, const char* type, int cost, int original, int current,
                     int committed, std::uint32_t vendor = 0, int unitBudget = 0, int units = 0) {
    line(job, code, type, cost, original, current, vendor, unitBudget, units);
    changeLine(job, code, type, [&] { JCC.CommittedCosts = rt::Decimal(committed); });
  }
};

}  // namespace analysistest
