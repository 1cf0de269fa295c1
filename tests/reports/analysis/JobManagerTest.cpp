// Report type C end to end: quantities and labor hours per line, series,
// job and grand hour totals, the summary by cost type, the export lines, and
// the first page as a picture.
#include <gtest/gtest.h>

#include "ReportFixture.h"

namespace {

using analysistest::add;
using analysistest::amount;
using analysistest::columns;
using namespace tlyjc;

class JobManagerTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P100$PROGRESSWINDOW";
    add(SYSTEMS, [] {
      SYS.CostCodeLength = 6;
      SYS.SeriesHeaderLevel1 = rt::Decimal(4);
      SYS.UDCOSTTYPEL = "Labor";
      SYS.UDCOSTTYPEM = "Material";
    });
    job("J1", "Harbor Tower", 1, 0);
    job("J2", "Mill Street", 1, 0);
    job("J3", "Closed Yard", 1, 1);
    line("J1", "01-100", "L", 600, 1000, 1000, 0, 40, 25);
    line("J1", "01-200", "M", 250, 500, 400, 7, 0, 0);
    line("J1", "02-100", "L", 100, 200, 200, 0, 10, 4);
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Bayside Concrete";
    });
    format_.AnalysisType = "C";
    format_.CostTypeSummary = 1;
  }

  std::vector<std::string> run() {
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print();
    return exported();
  }
};

TEST_F(JobManagerTest, LinesHoursSeriesCostTypesAndTotalsExported) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Job Manager Job Cost Analysis");
  EXPECT_EQ(lines[3], "\t\t\tQuantity\t\t% Complete\t\tCurrent\tProjected");
  EXPECT_EQ(lines[4], "Cost Code\tDescription\tEstimate\tTo-Date\tUnit\tField Rpt\tCalc\tVariance\tOverrun");
  // Cost lines: quantities, the vendor after the description; nine columns,
  // none ending with a tab.
  struct Want {
    const char* start;
    const char* description;
    const char* estimate;
    const char* toDate;
  };
  std::vector<std::vector<std::string>> costLines;
  for (const Want& w : {Want{"01-100 L\t", "Line 01-100", "40.0", "25.0"},
                        Want{"01-200 M\t", "Line 01-200 (Bayside Concrete)", "0.0", "0.0"},
                        Want{"02-100 L\t", "Line 02-100", "10.0", "4.0"}}) {
    const std::string* l = find(lines, w.start);
    ASSERT_NE(l, nullptr) << w.start;
    const auto c = columns(*l);
    ASSERT_EQ(c.size(), 9u) << *l;
    EXPECT_EQ(c[1], w.description);
    EXPECT_EQ(c[2], w.estimate);
    EXPECT_EQ(c[3], w.toDate);
    costLines.push_back(c);
  }
  // Labor hours only, at every level; the material line adds none.
  struct Total {
    const char* start;
    std::size_t caption;
    const char* est;
    const char* toDate;
  };
  for (const Total& t : {Total{"01-000 Series Subtotal:", 0, "40.0", "25.0"},
                         Total{"02-000 Series Subtotal:", 0, "10.0", "4.0"},
                         Total{"\tLabor Subtotal:", 1, "50.0", "29.0"},
                         Total{"Harbor Tower Job Totals:", 0, "50.0", "29.0"},
                         Total{"Grand Totals this Report", 0, "50.0", "29.0"}}) {
    const std::string* l = find(lines, t.start);
    ASSERT_NE(l, nullptr) << t.start;
    const auto c = columns(*l);
    ASSERT_EQ(c.size(), 9u) << *l;
    EXPECT_EQ(c[2], t.est) << *l;
    EXPECT_EQ(c[3], t.toDate) << *l;
    if (t.caption == 0) { EXPECT_EQ(c[4], "Hours") << *l; }
  }
  // Variance and overrun of the job are its lines' sums.
  const auto job = columns(*find(lines, "Harbor Tower Job Totals:"));
  for (std::size_t column : {7u, 8u})
    EXPECT_EQ(amount(job[column]),
              amount(costLines[0][column]) + amount(costLines[1][column]) + amount(costLines[2][column]))
        << column;
  // The cost-type summary in the order L, M, S, E, G, B: labor before
  // material, although material was met between two labor lines.
  const std::string* labor = find(lines, "\tLabor Subtotal:");
  const std::string* material = find(lines, "\tMaterial Subtotal:");
  ASSERT_NE(material, nullptr);
  EXPECT_LT(labor, material);
  EXPECT_EQ(columns(*material)[2], "0.0");
  // A job none of whose lines prints still has its title and zero totals.
  ASSERT_NE(find(lines, "J2  Mill Street"), nullptr);
  EXPECT_EQ(*find(lines, "Mill Street Job Totals:"), "Mill Street Job Totals:\t\t0.0\t0.0\tHours\t\t0\t0.00\t0.00");
  EXPECT_EQ(find(lines, "J3"), nullptr) << "closed jobs need the closed-jobs switch";
  for (const auto& l : lines) EXPECT_TRUE(l.empty() || l.back() != '\t') << l;
}

// At the summary level no line prints, and every total carries the detail
// level's figures.
TEST_F(JobManagerTest, SummaryLevelKeepsEveryTotal) {
  const auto detail = run();
  format_.LimitID = 6;
  format_.DetailSummary = "S";
  const auto summary = run();
  EXPECT_EQ(find(summary, "01-100 L\t"), nullptr);
  for (const char* t : {"01-000 Series Subtotal:", "\tLabor Subtotal:", "\tMaterial Subtotal:",
                        "Harbor Tower Job Totals:", "Grand Totals this Report"}) {
    ASSERT_NE(find(summary, t), nullptr) << t;
    EXPECT_EQ(*find(summary, t), *find(detail, t));
  }
}

// A date window: a 10-unit change order dated outside it lowers the printed
// estimate and the cost-type hours, never the hour sums; and a job prints
// without ledger rows in the window.
TEST_F(JobManagerTest, DateWindowBacksOutUnitsFromTheEstimateOnly) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  add(JCCOH, [&] {
    JCCOH.COID = 1;
    JCCOH.JobID = "J1";
    JCCOH.ChangeOrderID = "CO-1";
    JCCOH.Status = "Approved";
    JCCOH.OriginationDate = to + 5;
  });
  add(JCCOD, [&] {
    JCCOD.COID = 1;
    JCCOD.JobID = "J1";
    JCCOD.CostCode = "01-100L";
    JCCOD.QuantityRevisionAmt = rt::Decimal(10);
  });
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  const auto lines = run();
  const std::string* l = find(lines, "01-100 L\t");
  ASSERT_NE(l, nullptr) << "no ledger test on the jobs";
  EXPECT_EQ(columns(*l)[2], "30.0");
  EXPECT_EQ(columns(*find(lines, "\tLabor Subtotal:"))[2], "40.0");
  EXPECT_EQ(columns(*find(lines, "Harbor Tower Job Totals:"))[2], "50.0");
  EXPECT_EQ(columns(*find(lines, "01-000 Series Subtotal:"))[2], "40.0");
}

// A one-job range ends with the job's totals: no grand totals, no page
// break before them; a range of two jobs has them.
TEST_F(JobManagerTest, GrandTotalsOnlyForMoreThanOneJob) {
  struct Case {
    const char* from;
    const char* to;
    bool grand;
  };
  std::uint32_t id = 5;
  for (const Case& c : {Case{"J1", "J1", false}, Case{"J1", "J2", true}}) {
    format_.LimitID = ++id;
    format_.SelectedJobs = 1;
    format_.JobFrom = c.from;
    format_.JobTo = c.to;
    format_.SJournal = 1;
    int pages = 0;
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->act = [&](report::PreviewSession& s) {
      pages = s.pageCount();
      s.choose(2);
    };
    print();
    const auto lines = exported();
    EXPECT_EQ(find(lines, "Grand Totals this Report") != nullptr, c.grand) << c.to;
    EXPECT_EQ(pages, c.grand ? 2 : 1) << c.to;
  }
}

// The first page as a picture and as text: columns in order, hours right.
TEST_F(JobManagerTest, FirstPageRendered) {
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Job Manager Job Cost Analysis"), std::string::npos) << text;
  EXPECT_LT(at("Estimate"), at("To-Date"));
  EXPECT_LT(at("Field Rpt"), at("Variance"));
  EXPECT_LT(at("Variance"), at("Overrun"));
  EXPECT_LT(at("Harbor Tower"), at("Mill Street"));
  EXPECT_NE(at("Line 01-200 (Bayside Concrete)"), std::string::npos);
  EXPECT_NE(at("Labor Subtotal:"), std::string::npos);
  EXPECT_NE(at("Grand Totals this Report"), std::string::npos);
  picture(pdf, "job_manager");
}

}  // namespace
