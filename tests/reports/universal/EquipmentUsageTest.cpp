// The equipment usage by job report: its selection (lines and the filter
// over the charges, values kept apart from the filter's text), the charges
// read on a worker, and the printed totals and export lines, worked by hand
// from the charges below.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Fixture.h"
#include "report/PdfFile.h"
#include "reports/common/ReportRun.h"
#include "reports/universal/EquipmentCharges.h"
#include "reports/universal/EquipmentSelection.h"
#include "rt/DateTime.h"
#include "siblings/DataMessage.h"
#include "support/ReportFromMenu.h"
#include "support/ServerCompany.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTEQUIPMENTUSAGEBYJOB();

namespace {

using namespace tlyjc;
using namespace tlyjc::universal;
using namespace universaltest;

JCLIMITS_Record Format() {
  JCLIMITS_Record f{};
  f.LimitID = 12;
  f.Report = "Equipment Usage by Job";
  f.ReportTitle = "Yard equipment";
  f.DetailSummary = "E";
  f.BondingFormat = "D";
  f.Orientation = "P";
  f.Salesman = f.Foreman = f.Estimator = "All";
  return f;
}

// The filter as a user reads it, values written in.
TEST(EquipmentFilter, TermsComeInThePartsOrderWithValuesQuoted) {
  struct Case {
    const char* name;
    void (*set)(JCLIMITS_Record&);
    const char* text;
  } cases[] = {
      {"all", [](JCLIMITS_Record&) {},
       "UPPER(GLT:JournalID)='E/C' AND UPPER(GLT:CostCategory)<>'.I' AND UPPER(GLT:JobID)<>'' AND JCH:Closed=0 AND "
       "JCH:Active=1"},
      {"job range, closed and inactive too",
       [](JCLIMITS_Record& f) {
         f.SelectedJobs = 1, f.JobFrom = "j100", f.JobTo = "J200", f.PrintNotes = 1, f.Unfinished = 1;
       },
       "UPPER(GLT:JobID)>='J100' AND UPPER(GLT:JobID)<='J200' AND UPPER(GLT:JournalID)='E/C' AND "
       "UPPER(GLT:CostCategory)<>'.I' AND UPPER(GLT:JobID)<>''"},
      {"dates first when no job is chosen, then periods",
       [](JCLIMITS_Record& f) {
         f.SelectedDates = 1, f.DateFrom = rt::DATE(11, 1, 2026), f.DateTo = rt::DATE(11, 1, 2026);
         f.SelectedEquipment = 1, f.EQFrom = "EQ1", f.EQTo = "EQ9";
       },
       "GLT:TransDate=" /* day number below */ },
      {"fiscal periods before jobs; one period",
       [](JCLIMITS_Record& f) {
         f.SelectedFP = 1, f.FPFrom = rt::Decimal(7), f.FPTo = rt::Decimal(7);
         f.SelectedCostCodes = 1, f.CostCodeFrom = "01-100", f.CostCodeTo = "02-999";
       },
       "GLT:FiscalPeriod=7 AND UPPER(GLT:JournalID)='E/C' AND UPPER(GLT:CostCategory)<>'.I' AND UPPER(GLT:JobID)<>'' "
       "AND JCH:Closed=0 AND JCH:Active=1 AND UPPER(GLT:CostCode)>='01-100' AND UPPER(GLT:CostCode)<='02-999'"},
      {"equipment first, a range of one; blank code range adds nothing",
       [](JCLIMITS_Record& f) {
         f.SelectedEquipment = 1, f.EQFrom = "EQ1", f.EQTo = "EQ1", f.SelectedCostCodes = 1;
       },
       "UPPER(GLT:EquipmentID)='EQ1' AND UPPER(GLT:JournalID)='E/C' AND UPPER(GLT:CostCategory)<>'.I' AND "
       "UPPER(GLT:JobID)<>'' AND JCH:Closed=0 AND JCH:Active=1"},
      {"a name with an apostrophe stays a value; All adds nothing",
       [](JCLIMITS_Record& f) { f.Salesman = "O'Brien", f.Foreman = "All", f.Estimator = ""; },
       "UPPER(GLT:JournalID)='E/C' AND UPPER(GLT:CostCategory)<>'.I' AND UPPER(GLT:JobID)<>'' AND JCH:Closed=0 AND "
       "JCH:Active=1 AND JCH:Salesman='O''Brien'"},
  };
  for (const Case& c : cases) {
    JCLIMITS_Record f = Format();
    c.set(f);
    const CustomFilter cf = EquipmentChargeFilter(f, false, {});
    if (std::string(c.name).rfind("dates", 0) == 0) {
      const std::string day = std::to_string(rt::DATE(11, 1, 2026));
      EXPECT_EQ(cf.render(), "GLT:TransDate=" + day +
                                 " AND UPPER(GLT:EquipmentID)>='EQ1' AND UPPER(GLT:EquipmentID)<='EQ9' AND "
                                 "UPPER(GLT:JournalID)='E/C' AND UPPER(GLT:CostCategory)<>'.I' AND UPPER(GLT:JobID)<>'' "
                                 "AND JCH:Closed=0 AND JCH:Active=1")
          << c.name;
      continue;
    }
    EXPECT_EQ(cf.render(), c.text) << c.name;
    EXPECT_EQ(cf.text.find("O'Brien"), std::string::npos);
  }
  // The managers' jobs in place of the format's, however many.
  JCLIMITS_Record f = Format();
  f.SelectedJobs = 1;
  f.JobFrom = "J1";
  f.JobTo = "J9";
  std::vector<std::string> many;
  for (int i = 0; i < 400; ++i) many.push_back("JOB" + std::to_string(i));
  const CustomFilter cf = EquipmentChargeFilter(f, true, many);
  const std::string r = cf.render();
  EXPECT_EQ(r.rfind("(UPPER(GLT:JobID)='JOB0' OR UPPER(GLT:JobID)='JOB1' OR ", 0), 0u) << r.substr(0, 80);
  EXPECT_NE(r.find("UPPER(GLT:JobID)='JOB399')"), std::string::npos);  // nothing cut
  EXPECT_EQ(r.find("J9"), std::string::npos);
}

// J200 and the closed J300 by equipment, totals only: J200 EQ1 100.00 +
// EQ2 60.00 = 160.00; J300 EQ1 999.00.
const std::vector<std::string> kSouthAndClosedByEquipment = {
    "Job J200 - South depot",          "\tTotal for Equipment EQ1:\t100.00", "\tTotal for Equipment EQ2:\t60.00",
    "\tTotal for Job J200:\t160.00",   "Job J300 - Closed yard",            "\tTotal for Equipment EQ1:\t999.00",
    "\tTotal for Job J300:\t999.00",
};
// `before`, `lines` and `after`, in that order.
std::vector<std::string> followedBy(std::vector<std::string> before, const std::vector<std::string>& lines,
                                    const std::vector<std::string>& after) {
  before.insert(before.end(), lines.begin(), lines.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

class EquipmentUsageTest : public UniversalFixture, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    UniversalFixture::SetUp();
    if (GetParam() == tlytest::Backend::Server) {
      schema_ = std::make_unique<tlytest::ServerSchema>();
      if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
      db::Company::close();
      ASSERT_TRUE(db::Company::create(schema_->location())) << db::Company::message();
    }
    job("J100", "North depot");
    job("J200", "South depot");
    job("J300", "Closed yard", 0, 1);
    add(JCHEADER, [] {});  // a job without id never counts
    db::OPEN(JCHEADER);
    JCH.JobID = "J200";
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.Salesman = "O'Brien";
    db::PUT(JCHEADER);
    db::CLOSE(JCHEADER);
    line("J100", "01-100", "E", 0, 0);
    line("J200", "01-100", "E", 0, 0);
    add(EQHEADER, [] { EQH.EquipmentID = "EQ1", EQH.Description = "Loader"; });
    add(EQHEADER, [] { EQH.EquipmentID = "EQ2", EQH.Description = "Crane"; });
    // J100: EQ1 450.00 for 10 hours and 25.00 for nothing counted; EQ2
    //       credited 300.00 for 3 hours (-300.00, rate 100.00).
    // J200: EQ1 100.00 for 7 hours (rate 14.29); EQ2 named only in the
    //       description, 60.00 for 2 hours (rate 30.00).
    charge("J100", "01-100E", "EQ1", "", 10, 45000, "D", 2);
    charge("J100", "01-100E", "EQ2", "", 3, 30000, "C", 3);
    charge("J100", "02-200E", "EQ1", "", 0, 2500, "D", 4);
    charge("J200", "01-100E", "EQ1", "", 7, 10000, "D", 5);
    charge("J200", "01-100E", "", "Rental   EQ2", 2, 6000, "D", 6);
    charge("J300", "01-100E", "EQ1", "", 1, 99900, "D", 7);         // a closed job
    charge("J100", "01-100E", "EQ1", "", 1, 88800, "D", 8, "J/C");  // not an equipment charge
    charge("J100", "01-100E", "EQ1", "", 1, 77700, "D", 9, "E/C", ".I");
    GLO.PROJECTMANAGERTITLE = "Project Manager";
    GLO.SUPERINTENDENTTITLE = "Superintendent";
    f_ = Format();
  }
  void TearDown() override {
    db::Company::close();
    schema_.reset();
    UniversalFixture::TearDown();
  }
  // Stores the format, prints it and exports what the preview showed.
  std::vector<std::string> print(ui::Script s = {}) {
    add(JCLIMITS, [&] { JCL = f_; });
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->act = [](report::PreviewSession& p) { p.choose(2); };
    REPORTFILTER = std::to_string(f_.LimitID);
    s.allow("P640$PROGRESSWINDOW");
    s.allow("Please Wait");
    {
      ui::HeadlessDriver d(s);
      tlytest::reportFromMenu(PRINTEQUIPMENTUSAGEBYJOB);
      EXPECT_TRUE(d.ok()) << d.report();
      messages_ = d.messages();
    }
    EXPECT_EQ(tlymisc::CLOSEDATAMESSAGE.load(), 1);
    return exportLines();
  }
  std::vector<std::string> body(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::size_t i = 4; i < lines.size() && !lines[i].empty(); ++i) out.push_back(lines[i]);
    return out;
  }
  JCLIMITS_Record f_{};
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

TEST_P(EquipmentUsageTest, DetailGroupedByEquipment) {
  const auto lines = print();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Equipment Usage by Job");
  EXPECT_EQ(lines[3], "\t\tDate\tCost Code\tQuantity\tUnit\tRate\tAmount");
  EXPECT_EQ(body(lines), (std::vector<std::string>{
                             "Job J100 - North depot",
                             "\tEquipment EQ1 - Loader",
                             "\t\t11/02/26\t(01-100E) Line 01-100\t10.00\tHOURS\t45.00\t450.00",
                             // 02-200E has no budget line: its blank description leaves no blank
                             // after the code in the cell, which is clipped.
                             "\t\t11/04/26\t(02-200E)\t0.00\tHOURS\t0.00\t25.00",
                             "\t\t\t\tTotal for Equipment EQ1:\t\t\t475.00",
                             "\tEquipment EQ2 - Crane",
                             "\t\t11/03/26\t(01-100E) Line 01-100\t-3.00\tHOURS\t100.00\t-300.00",
                             "\t\t\t\tTotal for Equipment EQ2:\t\t\t-300.00",
                             "\t\t\t\tTotal for Job J100:\t\t\t175.00",
                             "Job J200 - South depot",
                             "\tEquipment EQ1 - Loader",
                             "\t\t11/05/26\t(01-100E) Line 01-100\t7.00\tHOURS\t14.29\t100.00",
                             "\t\t\t\tTotal for Equipment EQ1:\t\t\t100.00",
                             "\tEquipment EQ2 - Crane",
                             "\t\t11/06/26\t(01-100E) Line 01-100\t2.00\tHOURS\t30.00\t60.00",
                             "\t\t\t\tTotal for Equipment EQ2:\t\t\t60.00",
                             "\t\t\t\tTotal for Job J200:\t\t\t160.00",
                             "\t\t\t\tGrand Total:\t\t\t335.00",
                         }));
  EXPECT_EQ(lines.back(), "Report Title: Yard equipment");
}

// Summary and blank levels print totals only (the blank one keeps the
// column prompts); grouped by cost code the description is the equipment;
// one job has no grand total.
TEST_P(EquipmentUsageTest, TotalsOnlyByCostCodeForOneJob) {
  f_.BondingFormat = "S";
  f_.DetailSummary = "C";
  f_.SelectedJobs = 1;
  f_.JobFrom = f_.JobTo = "J100";
  const auto lines = print();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "\t\tAmount");
  EXPECT_EQ(body(lines), (std::vector<std::string>{
                             "Job J100 - North depot",
                             "\tTotal for Cost Code 01-100E:\t150.00",
                             "\tTotal for Cost Code 02-200E:\t25.00",
                             "\tTotal for Job J100:\t175.00",
                         }));
  f_.LimitID = 13;
  f_.BondingFormat = "";
  f_.DetailSummary = "D";  // a new format's grouping: by equipment
  f_.SelectedJobs = 0;
  f_.PrintNotes = f_.Unfinished = 1;  // the closed job too
  const auto blank = print();
  ASSERT_GE(blank.size(), 4u);
  EXPECT_EQ(blank[3], "\t\tAmount");
  EXPECT_EQ(body(blank), followedBy({"Job J100 - North depot", "\tTotal for Equipment EQ1:\t475.00",
                                      "\tTotal for Equipment EQ2:\t-300.00", "\tTotal for Job J100:\t175.00"},
                                     kSouthAndClosedByEquipment, {"\tGrand Total:\t1,334.00"}));
}

// A job range without an end (a format stored without one) runs to the
// last job: J200 and J300, by equipment: J200 EQ1 100.00 + EQ2 60.00 =
// 160.00; J300 EQ1 999.00; grand 160.00 + 999.00 = 1,159.00.
TEST_P(EquipmentUsageTest, AJobRangeWithoutAnEndRunsToTheLastJob) {
  f_.BondingFormat = "S";
  f_.PrintNotes = f_.Unfinished = 1;  // the closed job too
  f_.SelectedJobs = 1;
  f_.JobFrom = "J200";
  f_.JobTo = "";
  {
    const auto lines = print();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(body(lines), followedBy({}, kSouthAndClosedByEquipment, {"\tGrand Total:\t1,159.00"}));
  }
}

// A salesman with an apostrophe in his name selects his job.
TEST_P(EquipmentUsageTest, ApostropheInANameSelectsRight) {
  f_.Salesman = "O'Brien";
  const auto lines = print();
  const auto b = body(lines);
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.front(), "Job J200 - South depot");
  EXPECT_EQ(b.back(), "\t\t\t\tTotal for Job J200:\t\t\t160.00");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Salesman: O'Brien"), lines.end());
}

TEST_P(EquipmentUsageTest, NothingSelectedSaysSoAndAStoppedReadStops) {
  f_.SelectedJobs = 1;
  f_.JobFrom = f_.JobTo = "J999";
  ui::Script s;
  s.answer(1, "Nothing to");
  print(s);
  // Reading stopped from outside ends early and says so.
  std::atomic<bool> stop{true};
  EquipmentSelection all;
  all.filter = EquipmentChargeFilter(Format(), false, {});
  const ChargeRead r = ReadEquipmentCharges(Format(), all, stop);
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(r.rows.empty());
}

// Unattended, the PDF goes to the PDF folder under the report's name with
// its extension, without a dialog; its first page, detail and summary.
TEST_P(EquipmentUsageTest, UnattendedPdfInThePdfFolder) {
  if (GetParam() != tlytest::Backend::File) GTEST_SKIP() << "the pages do not depend on the backend";
  UNIVERSALREPORT = 1;
  f_.ColorBars = 1;
  f_.BarColor = 14155735;
  print();
  const std::string pdf = dir_.file("PDF") + "/Equipment Usage by Job.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(report::pdfPageCount(pdf), 1);
  const std::string text = tlytest::pdfText(pdf);
  EXPECT_NE(text.find("Total for Equipment EQ1:"), std::string::npos);
  EXPECT_NE(text.find("Grand Total:"), std::string::npos);
  picture(pdf, "equipment_usage_by_job");
  f_.LimitID = 14;
  f_.BondingFormat = "S";
  f_.Orientation = "L";
  print();
  picture(pdf, "equipment_usage_by_job_summary");
  EXPECT_EQ(tlytest::pdfText(pdf).find("Quantity"), std::string::npos);
  UNIVERSALREPORT = 0;
}

// A format naming both a project manager and a superintendent keeps the
// jobs on which both are managers, and the lines say who; every kind of
// line in its order, past fourteen.
TEST_P(EquipmentUsageTest, ManagersIntersectAndLinesPastFourteenAreDropped) {
  if (GetParam() != tlytest::Backend::File) GTEST_SKIP() << "the selection reads through the table layer";
  add(PREMP, [] { PRE.EmployeeID = 7, PRE.FullName = "Ann Lee"; });
  add(PREMP, [] { PRE.EmployeeID = 8, PRE.FullName = "Bo Stone"; });
  add(JCMANAGER, [] { JCM.JobID = "J100", JCM.EmployeeID = 7; });
  add(JCMANAGER, [] { JCM.JobID = "J200", JCM.EmployeeID = 7; });
  add(JCMANAGER, [] { JCM.JobID = "J200", JCM.EmployeeID = 8; });
  JCLIMITS_Record f = Format();
  f.ProjectManagerID = 7;
  f.SuperintendentID = 8;
  f.Superintendent = "Bo Stone";
  EquipmentSelection s = SelectEquipmentUsage(f);
  EXPECT_TRUE(s.managersApply);
  EXPECT_EQ(s.managedJobs, std::vector<std::string>{"J200"});
  EXPECT_EQ(s.filter.render().rfind("UPPER(GLT:JobID)='J200' AND", 0), 0u) << s.filter.render();
  EXPECT_NE(std::find(s.lines.begin(), s.lines.end(), "Project Manager: Ann Lee"), s.lines.end());
  EXPECT_NE(std::find(s.lines.begin(), s.lines.end(), "Superintendent: Bo Stone"), s.lines.end());
  f.ProjectManagerID = 9;  // managing nothing: no job, nothing gathered
  EXPECT_FALSE(SelectEquipmentUsage(f).mayGather());

  // Fifteen lines: the path, title, jobs, codes, equipment, periods, dates,
  // three names, three job and two equipment user-defined tests.
  f_.SelectedJobs = 2;
  f_.SelectedCostCodes = 1, f_.CostCodeFrom = "01-100", f_.CostCodeTo = "02-200";
  f_.SelectedEquipment = 1, f_.EQFrom = "EQ1", f_.EQTo = "EQ2";
  f_.SelectedFP = 1, f_.FPFrom = rt::Decimal(3), f_.FPTo = rt::Decimal(4);
  f_.SelectedDates = 1, f_.DateFrom = rt::DATE(11, 1, 2026), f_.DateTo = rt::DATE(11, 30, 2026);
  f_.Salesman = "Sal", f_.Foreman = "Fay", f_.Estimator = "Eve";
  limitRow("JCLimits", 12, "JobID", "J100");
  limitRow("JCLimits", 12, "JobID", "J200");
  for (std::uint32_t n : {1u, 2u, 3u}) limitRow("JCLimits", 12, "JCHeaderUD", "x", n);
  limitRow("JCLimits", 12, "EQHeaderUD", "y", 1);
  limitRow("JCLimits", 12, "EQHeaderUD", "z", 0);
  const std::vector<std::string> lines = EquipmentParameterLines(f_, 0);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[2], "Jobs: J100 J200");
  EXPECT_EQ(lines[3], "Cost Codes 01-100 to 02-200");
  EXPECT_EQ(lines[4], "Equipment: EQ1 to EQ2");
  EXPECT_EQ(lines[5], "Fiscal Periods from (3) to (4)");  // periods without a row: no label
  EXPECT_EQ(lines[6], "Dates: 11/01/26 TO 11/30/26");
  EXPECT_EQ(lines[7], "Salesman: Sal");
  EXPECT_EQ(lines[14], "Equipment User Defined:");  // no field number: the bare line
  // The report keeps the first fourteen: the fifteenth goes nowhere.
  SetLimitLines(lines);
  EXPECT_EQ(LimitLine(14).clip(), lines[13]);
  SetLimitLines({});
}

INSTANTIATE_TEST_SUITE_P(Backends, EquipmentUsageTest,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
