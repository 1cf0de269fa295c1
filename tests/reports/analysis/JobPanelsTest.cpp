// The bands every analysis report shares around a job: the extended
// heading with its contract figures, address and caption/value pairs, notes,
// hours worked, the job's and the report's contract panels, and the page
// break per job; figures as tables, the bands end to end on report B.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/analysis/JobPanels.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

TEST(JobPanelFigures, ProfitFiguresAndZeroDivisors) {
  struct Case {
    int contract, billed, budget, cost, projected;
    const char* grossEst;
    const char* marginEst;
    const char* percentAct;
    const char* percentProj;
  };
  const Case cases[] = {
      {1000, 600, 800, 500, 900, "200", "20", "20", "11.111"},
      {0, 600, 800, 500, 900, "-800", "0", "20", "-100"},
      {1000, 0, 0, 0, 0, "1000", "100", "0", "0"},
  };
  for (const Case& c : cases) {
    const auto p = analysis::WorkOutProfit(rt::Decimal(c.contract), rt::Decimal(c.billed), rt::Decimal(c.budget),
                                           rt::Decimal(c.cost), rt::Decimal(c.projected));
    rt::Decimal want;
    ASSERT_TRUE(rt::Decimal::parse(c.grossEst, want));
    EXPECT_EQ(p.grossEst, want) << c.contract;
    ASSERT_TRUE(rt::Decimal::parse(c.marginEst, want));
    EXPECT_EQ(p.marginEst, want) << c.contract;
    ASSERT_TRUE(rt::Decimal::parse(c.percentAct, want));
    EXPECT_EQ(p.percentAct, want) << c.contract;
    ASSERT_TRUE(rt::Decimal::parse(c.percentProj, want));
    EXPECT_EQ(p.percentProj.rescaled(3), want) << c.contract;
  }
}

TEST(JobPanelFigures, AddressLines) {
  struct Case {
    const char* a1;
    const char* a2;
    const char* city;
    std::array<std::string, 3> want;
  };
  const Case cases[] = {
      {"1 Quay", "Unit 4", "Portside", {"1 Quay", "Unit 4", "Portside, ME  04101"}},
      {"1 Quay", "", "Portside", {"1 Quay", "Portside, ME  04101", ""}},
      {"", "Unit 4", "Portside", {"Unit 4", "Portside, ME  04101", ""}},
      {"", "", "Portside", {"Portside, ME  04101", "", ""}},
      {"", "", "", {"ME  04101", "", ""}},
  };
  for (const Case& c : cases) {
    JCHEADER_Record j{};
    j.Address = c.a1;
    j.Address2 = c.a2;
    j.City = c.city;
    j.State = "ME";
    j.Zip = "04101";
    EXPECT_EQ(analysis::JobAddressLines(j), c.want) << c.a1 << "|" << c.a2 << "|" << c.city;
  }
}

TEST(JobPanelFigures, HourRates) {
  LaborHoursRow q{};
  q.REGHOURS = rt::Decimal(40);
  q.REGDOLLARS = rt::Decimal(1000);
  q.REGBURDEN = rt::Decimal(200);
  q.TOTALHOURS = rt::Decimal(40);
  q.TOTALDOLLARS = rt::Decimal(1000);
  q.TOTALBURDEN = rt::Decimal(200);
  analysis::WorkOutHourRates(q);
  EXPECT_EQ(q.AVGREGRATE.value(), rt::Decimal(25));
  EXPECT_EQ(q.BURDENEDAVGREGRATE.value(), rt::Decimal(30));
  EXPECT_EQ(q.AVGRATE.value(), rt::Decimal(25));
  // No overtime hours: overtime rates stay 0.
  EXPECT_EQ(q.AVGOVTRATE.value(), rt::Decimal());
  EXPECT_EQ(q.BURDENEDAVGOVTRATE.value(), rt::Decimal());
}

class JobPanelsTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    add(JCHEADER, [] {
      JCH.JobID = "J1";
      JCH.JobName = "Harbor Tower";
      JCH.Active = 1;
      JCH.Address = "1 Quay Road";
      JCH.City = "Portside";
      JCH.State = "ME";
      JCH.Zip = "04101";
      JCH.CustomerID = 21;
      JCH.UD1 = "North yard";
      JCH.OriginalContract = rt::Decimal(100000);
      JCH.CurrentContract = rt::Decimal(110000);
      JCH.Billed = rt::Decimal(40000);
      JCH.Received = rt::Decimal(30000);
      JCH.Retained = rt::Decimal(2000);
    });
    job("J2", "Mill Street", 1, 0);
    line("J1", "01-100", "L", 600, 1000, 1000);
    line("J2", "01-100", "L", 300, 300, 300);
    add(ARCUST, [] {
      ARC.CustomerID = 21;
      ARC.CustomerName = "Harbor Trust";
    });
    add(PREMP, [] {
      PRE.EmployeeID = 5;
      PRE.FullName = "Dana Reyes";
    });
    add(JCMANAGER, [] {
      JCM.JobID = "J1";
      JCM.EmployeeID = 5;
      JCM.Type = "Project Manager";
    });
    add(USERDEF, [] {
      USD.File = "JCHeader";
      USD.U1 = "Site";
    });
    add(JCCOH, [] {
      JCCOH.COID = 1;
      JCCOH.JobID = "J1";
      JCCOH.Status = "Approved";
      JCCOH.ApprovedAmt = rt::Decimal(10000);
      JCCOH.OriginationDate = rt::DATE(3, 10, 2026);
    });
    format_.AnalysisType = "B";
  }

  std::vector<std::string> run() {
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->act = [this](report::PreviewSession& s) {
      pages_ = s.pageCount();
      s.choose(2);
    };
    print();
    return exported();
  }
  static std::vector<std::string> from(const std::vector<std::string>& lines, const std::string& start,
                                       std::size_t n) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return {lines.begin() + i, lines.begin() + std::min(lines.size(), i + n)};
    return {};
  }
  int pages_ = 0;
};

TEST_F(JobPanelsTest, ExtendedHeadingNotesAndContractPanelsExported) {
  add(NOTES, [] {
    NOTE.JobID = "J1";
    NOTE.Date = rt::DATE(2, 3, 2026);
    NOTE.Heading = "Access";
    NOTE.Note = "Gate code changes weekly";
  });
  format_.JCJournal = 1;
  format_.PrintNotes = 1;
  format_.CRJournal = 1;
  const auto lines = run();
  const auto header = from(lines, "Job #:", 8);
  ASSERT_EQ(header.size(), 8u);
  const std::vector<std::vector<std::string>> want = {
      {"Job #:", "J1", "", "", "", "", "", "Project Manager:", "Dana Reyes", "", "", "", "Original Contract: ",
       "100,000.00"},
      {"Job Name:", "Harbor Tower", "", "", "", "", "", "Primary Customer:", "(21) Harbor Trust", "", "", "",
       " Change Orders (1):", "10,000.00"},
      {"", "1 Quay Road", "", "", "", "", "", "Site:", "North yard", "", "", "", "Revised Contract:", "110,000.00"},
      {"", "Portside, ME  04101", "", "", "", "", "", "", "", "", "", "", "Billed to Date:", "40,000.00"},
      {"", "", "", "", "", "", "", "", "", "", "", "", "Unbilled Balance:", "70,000.00"},
      {"", "", "", "", "", "", "", "", "", "", "", "", "Received to Date:", "30,000.00"},
      {"", "", "", "", "", "", "", "", "", "", "", "", "Unpaid Balance:", "10,000.00"},
  };
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(columns(header[i]), want[i]) << i;
  EXPECT_EQ(header[7], "");
  EXPECT_EQ(find(lines, "J1  Harbor Tower"), nullptr) << "no plain title with extended headings";
  // Notes follow the heading, closed by an empty line.
  EXPECT_EQ(from(lines, "Job Notes", 4),
            (std::vector<std::string>{"Job Notes", "Date\tHeading\tText", "2/03/26\tAccess\tGate code changes weekly",
                                      ""}));
  EXPECT_EQ(from(lines, "Job Notes", 1).size(), 1u);
  // The job totals carry the job's name; the job's panel follows.
  ASSERT_NE(find(lines, "Harbor Tower Subtotal:\t"), nullptr);
  const auto panel = from(lines, "\t\t\t\t\tEstimate", 6);
  ASSERT_EQ(panel.size(), 6u);
  EXPECT_EQ(columns(panel[1]), (std::vector<std::string>{"", "Original Contract:", "100,000.00", "",
                                                         "Contract Amount:", "110,000.00", "", "Billed to Date:",
                                                         "40,000.00", "", "Contract Amount:", "110,000.00"}));
  EXPECT_EQ(columns(panel[2])[1], "Total Change Orders(1):");
  EXPECT_EQ(columns(panel[2])[5], "1,000.00") << "the job's current budget";
  EXPECT_EQ(columns(panel[2])[8], "600.00") << "the job's cost to date";
  EXPECT_EQ(columns(panel[3])[5], "109,000.00") << "estimated gross profit";
  EXPECT_EQ(columns(panel[4])[5], "10,900.00%") << "profit % of the budget";
  EXPECT_EQ(columns(panel[5])[2], "70,000.00");
  // The report's panel ends the run, after the grand totals, for the one
  // job with its figures summed over the jobs.
  const auto grand = from(lines, "Grand Totals this Report:", 9);
  ASSERT_EQ(grand.size(), 9u);
  EXPECT_EQ(grand[2], "\t\t\t\t\tEstimate\t\t\tActual\t\t\tProjected");
  EXPECT_EQ(columns(grand[3])[1], "Original Contract Totals:");
  EXPECT_EQ(columns(grand[3])[2], "100,000.00");
  EXPECT_EQ(columns(grand[4])[1], "Total Change Orders(1):");
  EXPECT_EQ(columns(grand[5])[1], "Revised Contract Totals:");
  EXPECT_EQ(columns(grand[4])[5], "1,300.00") << "both jobs' budgets";
}

// A date window: an approved change order outside it lowers the revised
// contract and is not counted; an invoice outside it lowers what is billed.
TEST_F(JobPanelsTest, DateWindowBacksOutContractFigures) {
  add(JCCOH, [] {
    JCCOH.COID = 2;
    JCCOH.JobID = "J1";
    JCCOH.Status = "Approved";
    JCCOH.ApprovedAmt = rt::Decimal(4000);
    JCCOH.OriginationDate = rt::DATE(5, 10, 2026);
  });
  add(JCCOH, [] {
    JCCOH.COID = 3;
    JCCOH.JobID = "J1";
    JCCOH.Status = "Pending";
    JCCOH.ApprovedAmt = rt::Decimal(900);
    JCCOH.OriginationDate = rt::DATE(5, 10, 2026);
  });
  add(ARINV, [] {
    ARI.InvoiceID = 1;
    ARI.JobID = "J1";
    ARI.InvoiceKind = 1;
    ARI.InvoiceDate = rt::DATE(5, 2, 2026);
    ARI.InvoiceAmount = rt::Decimal(15000);
  });
  add(GLTRANS, [] {
    GLT.JobID = "J1";
    GLT.TransDate = rt::DATE(3, 15, 2026);
  });
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(3, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  format_.JCJournal = 1;
  const auto header = from(run(), "Job #:", 7);
  ASSERT_EQ(header.size(), 7u);
  EXPECT_EQ(columns(header[1])[12], " Change Orders (1):");
  EXPECT_EQ(columns(header[1])[13], "10,000.00");
  EXPECT_EQ(columns(header[2])[13], "106,000.00");
  EXPECT_EQ(columns(header[3])[13], "25,000.00");
  EXPECT_EQ(columns(header[4])[13], "81,000.00");
}

// The revised contract is the contract as of the window's end: an approved
// order made before the window's start stays in it and is counted with the
// heading's orders (original + the orders counted = revised), one made
// after its end comes off and is not counted. Beside the fixture's 10,000
// of 3/10, one of 2,500 of 1/15; the stored contract holds both: 100,000 +
// 10,000 + 2,500 = 112,500.
TEST_F(JobPanelsTest, TheContractAsOfTheWindowsEndHoldsEarlierOrders) {
  add(JCCOH, [] {
    JCCOH.COID = 4;
    JCCOH.JobID = "J1";
    JCCOH.Status = "Approved";
    JCCOH.ApprovedAmt = rt::Decimal(2500);
    JCCOH.OriginationDate = rt::DATE(1, 15, 2026);
  });
  db::OPEN(JCHEADER);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  JCH.CurrentContract = rt::Decimal(112500);
  db::PUT(JCHEADER);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  db::CLOSE(JCHEADER);
  const struct {
    rt::Date from, to;
    const char *count, *orders, *contract;
  } cases[] = {
      // March: 3/10 inside, 1/15 before it: both, 100,000 + 12,500.
      {rt::DATE(3, 1, 2026), rt::DATE(3, 31, 2026), " Change Orders (2):", "12,500.00", "112,500.00"},
      // January: 1/15 inside; 3/10 after the end: 100,000 + 2,500.
      {rt::DATE(1, 1, 2026), rt::DATE(1, 31, 2026), " Change Orders (1):", "2,500.00", "102,500.00"},
      // February: 1/15 before it stays, 3/10 after it comes off: 100,000 +
      // 2,500.
      {rt::DATE(2, 1, 2026), rt::DATE(2, 28, 2026), " Change Orders (1):", "2,500.00", "102,500.00"},
  };
  // A ledger row in each window, so that the job is selected in each.
  for (const rt::Date d : {rt::DATE(1, 20, 2026), rt::DATE(2, 20, 2026), rt::DATE(3, 15, 2026)})
    add(GLTRANS, [d] {
      GLT.JobID = "J1";
      GLT.TransDate = d;
    });
  format_.SelectedDates = 1;
  format_.JCJournal = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orders);
    format_.DateFrom = c.from;
    format_.DateTo = c.to;
    format_.LimitID = format_.LimitID + 1;  // each window its own saved format
    const auto header = from(run(), "Job #:", 7);
    ASSERT_EQ(header.size(), 7u);
    EXPECT_EQ(columns(header[1])[12], c.count);
    EXPECT_EQ(columns(header[1])[13], c.orders);
    EXPECT_EQ(columns(header[2])[13], c.contract);
  }
}

// Hours worked come from the calculation's labor and burden lines; the
// burdened rates only when there is burden.
TEST_F(JobPanelsTest, HoursWorkedPanel) {
  db::OPEN(JCCOST);
  db::CLEAR(JCCOST);
  JCC.JobID = "J1";
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  db::NEXT(JCCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  JCC.UnitsToDate = rt::Decimal(24);
  JCC.RegularHoursToDate = rt::Decimal(20);
  JCC.OvertimeHoursToDate = rt::Decimal(4);
  JCC.RegularCostToDate = rt::Decimal(500);
  JCC.OvertimeCostToDate = rt::Decimal(100);
  db::PUT(JCCOST);
  db::CLOSE(JCCOST);
  format_.UsePriorMonthBudgets = 1;
  const auto lines = run();
  EXPECT_EQ(from(lines, "Summary of Hours Worked", 5),
            (std::vector<std::string>{"Summary of Hours Worked\t\tRegular\tOvertime\tTotal",
                                      "\tHours Worked\t20.00\t4.00\t24.00", "\tAverage Rate\t25.00\t25.00\t25.00",
                                      "\tAverage Rate (Burdened)\t25.00\t25.00\t25.00", ""}));
  int panels = 0;
  for (const auto& l : lines) panels += l.rfind("Summary of Hours Worked", 0) == 0;
  EXPECT_EQ(panels, 2) << "every job with labor lines has its panel";
}

// A job's hours worked add its lines' hours as they are stored and round
// once where they print: three labour lines of 0.125 regular hours each are
// 0.38 hours, not three times 0.13; the rate is their 30.00 over 0.375.
TEST_F(JobPanelsTest, HoursWorkedAddTheLinesAsStored) {
  line("J1", "01-200", "L", 10, 10, 10);
  line("J1", "01-300", "L", 10, 10, 10);
  for (const char* code : {"01-100", "01-200", "01-300"})
    changeLine("J1", code, "L", [] {
      JCC.CostToDate = rt::Decimal(10);
      JCC.UnitsToDate = rt::Decimal::fromRaw(1250, 4);
      JCC.RegularHoursToDate = rt::Decimal::fromRaw(1250, 4);
      JCC.RegularCostToDate = rt::Decimal(10);
    });
  format_.UsePriorMonthBudgets = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  const auto lines = run();
  EXPECT_EQ(from(lines, "Summary of Hours Worked", 3),
            (std::vector<std::string>{"Summary of Hours Worked\t\tRegular\tOvertime\tTotal",
                                      "\tHours Worked\t0.38\t0.00\t0.38", "\tAverage Rate\t80.00\t0.00\t80.00"}));
}

// A new page per job: after every job for all jobs (the grand totals then
// on a page of their own), but not after the last job of a list.
TEST_F(JobPanelsTest, PageBreakPerJob) {
  format_.PaginateJobs = 1;
  run();
  EXPECT_EQ(pages_, 3);
  format_.LimitID = 6;
  format_.SelectedJobs = 2;
  add(LIMLIST, [] {
    LL.LimitFile = "JCLimits";
    LL.LimitID = 6;
    LL.LimitType = "JobID";
    LL.StringValue = "J1";
  });
  add(LIMLIST, [] {
    LL.LimitFile = "JCLimits";
    LL.LimitID = 6;
    LL.LimitType = "JobID";
    LL.StringValue = "J2";
  });
  run();
  EXPECT_EQ(pages_, 2);
}

// The extended heading on the first page, with the report's own column
// headings under it.
TEST_F(JobPanelsTest, ExtendedHeadingRendered) {
  format_.JCJournal = 1;
  format_.CRJournal = 1;
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  for (const char* t : {"Job #:", "Dana Reyes", "(21) Harbor Trust", "Revised Contract:", "110,000.00",
                        "Unpaid Balance:", "Remaining", "Profit Margin:", "Original Contract Totals:"})
    EXPECT_NE(at(t), std::string::npos) << t << "\n" << text;
  EXPECT_LT(at("Job #:"), at("Remaining"));
  picture(pdf, "analysis_extended");
}

}  // namespace
