// Report type L end to end: the job heading's change orders by status,
// receivables restated to the window, retainage and people; the cost codes
// with their subtotals; the type totals, burden, contract panel (both
// variants), billing phases; grand totals and their band. The report
// exports nothing: its pages are read as text.
#include <gtest/gtest.h>

#include <fstream>

#include "ReportFixture.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/JCPHASE.h"
#include "reports/analysis/JobStatusFigures.h"
#include "reports/common/SummaryVariants.h"

namespace {

using analysistest::add;
using namespace tlyjc;
namespace fs = std::filesystem;

class JobStatusTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P749$PROGRESSWINDOW";
    estimateCompany();
    format_.AnalysisType = "L";
  }
  void TearDown() override {
    INIPATH = "";
    ReloadSummaryVariants();
    AnalysisReportTest::TearDown();
  }
  void contractVariant() {
    INIPATH = dir_.path();
    std::ofstream(dir_.file("TYSetup.ini")) << "[Zentrova Tallyra]\nJobStatus=Contract\n";
    ReloadSummaryVariants();
  }
  // The run's pages as text, laid out as printed (one printed row a line).
  std::string pages(const char* shot = nullptr) {
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };
    const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
    fs::remove(pdf);
    ui::Script s;
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    print(s);
    EXPECT_TRUE(fs::exists(pdf));
    if (shot) picture(pdf, shot);
    return tlytest::pdfText(pdf);
  }
  // The printed row holding `label`, its words separated by one blank;
  // empty when no row holds it.
  static std::string row(const std::string& text, const std::string& label) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string w, out;
      while (words >> w) out += (out.empty() ? "" : " ") + w;
      if (out.find(label) != std::string::npos) return out;
    }
    return {};
  }
  // A printed row reads exactly `want`.
  static bool hasRow(const std::string& text, const std::string& want) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string w, out;
      while (words >> w) out += (out.empty() ? "" : " ") + w;
      if (out == want) return true;
    }
    return false;
  }
  void manager(const char* job, std::uint32_t employee, const char* role) {
    add(JCMANAGER, [&] {
      JCM.JobID = job;
      JCM.EmployeeID = employee;
      JCM.Type = role;
    });
  }
  void phase(const char* job, const char* number, int scheduled, int billed) {
    add(JCPHASE, [&] {
      JCP.JobID = job;
      JCP.SortID = ++phases_;
      JCP.PhaseNumber = number;
      JCP.Description = std::string("Phase ") + number;
      JCP.ContractAmount = rt::Decimal(scheduled);
      JCP.PriorBilled = rt::Decimal(billed);
    });
  }
  // A change order of the job without detail lines.
  void changeOrder(std::int32_t coid, const char* job, const char* status, rt::Date made, int requested, int approved,
                   int budget) {
    add(JCCOH, [&] {
      JCCOH.COID = coid;
      JCCOH.JobID = job;
      JCCOH.ChangeOrderID = std::to_string(coid);
      JCCOH.Status = status;
      JCCOH.OriginationDate = made;
      JCCOH.RequestedAmt = rt::Decimal(requested);
      JCCOH.ApprovedAmt = rt::Decimal(approved);
      JCCOH.BudgetAmt = rt::Decimal(budget);
    });
  }
  // J4: contract 500,000.00, billed 200,000.00; one labour line estimated
  // at 400,000.00 with 150,000.00 spent.
  void panelJob() {
    add(JCHEADER, [] {
      JCH.JobID = "J4";
      JCH.JobName = "Dock Four";
      JCH.Active = 1;
      JCH.OriginalContract = rt::Decimal(500000);
      JCH.CurrentContract = rt::Decimal(500000);
      JCH.Billed = rt::Decimal(200000);
    });
    budgetLine("J4", "05-100", "M", "", 400000, 150000);
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J4";
  }
  std::int32_t phases_ = 0;
};

// Change orders by status under a date window: pending at the approved
// amount (the requested one while none is approved), internal at its
// budget; the contract is the one as of the window's end, so the orders
// made before the window's start are counted with it: original 50,000 +
// the approved 2,000 (3/01) and 500 (12/01, before the start) = 52,500 the
// revised contract (as stored; 52,500 - 30,000 unbilled), and the grand
// totals count both; pending 300 + 250 + 900 (12/01) = 1,450 in three;
// the receivables outside the window restated; retainage open
// over every invoice; the place line; the first project manager found.
TEST_F(JobStatusTest, HeadingCountsChangeOrdersAndRestatesReceivables) {
  const rt::Date in = rt::DATE(3, 1, 2026), before = rt::DATE(12, 1, 2025);
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 1, 2026);
  format_.DateTo = rt::DATE(6, 30, 2026);
  estimateLedger("J1", in);
  {
    db::OPEN(JCHEADER);
    db::SET(JCHEADER);
    db::NEXT(JCHEADER);
    JCH.City = "Portside";
    JCH.State = "ME";
    JCH.Zip = "04101";
    JCH.CustomerID = 44;
    db::PUT(JCHEADER);
    db::CLOSE(JCHEADER);
  }
  changeOrder(1, "J1", "Pending", in, 300, 0, 0);
  changeOrder(2, "J1", "Pending", in, 300, 250, 0);
  changeOrder(3, "J1", "Internal", in, 0, 0, 1000);
  changeOrder(4, "J1", "Approved", in, 0, 2000, 0);
  changeOrder(5, "J1", "Approved", before, 0, 500, 0);
  changeOrder(6, "J1", "Pending", before, 900, 0, 0);
  estimateInvoice("J1", 1, 10000, 1000, in);
  estimateInvoice("J1", 3, 400, 0, before);
  estimateReceipt("J1", 5000, 200, before);
  add(PREMP, [] {
    PRE.EmployeeID = 5;
    PRE.FullName = "Dana Reyes";
  });
  manager("J1", 99, "Project Manager");
  manager("J1", 5, "Project Manager");
  const std::string text = pages("job_status");
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"Job #", "Job # J1 Project Manager: Dana Reyes Original Contract: 50,000.00"},
      {"Job Name:", "Job Name: Harbor Tower Superintendent: 2 Approved Changes: 2,500.00"},
      {"Portside", "Portside, ME 04101 Customer: 44 Revised Contract: 52,500.00"},
      {"No customer assigned.", "No customer assigned. 3 Pending Changes: 1,450.00"},
      {"Beginning Date:", "Beginning Date: No Rejected Changes 0.00"},
      {"Est. Completion Date:", "Est. Completion Date: 1 Internal Change: 1,000.00"},
      {"Billed to Date:", "Billed to Date: 30,000.00"},
      {"Unbilled Balance:", "Unbilled Balance: 22,500.00"},
      {"Received to Date:", "Received to Date: 20,000.00"},
      {"Open Retainage:", "Open Retainage: 1,000.00"},
      {"Unpaid Balance:", "Unpaid Balance: 10,000.00"},
  };
  for (const auto& [label, want] : rows) EXPECT_EQ(row(text, label), want) << text;
  // 52,500 - 50,000 = 2,500 in the two orders the revised contract holds.
  EXPECT_NE(row(text, "Total Change Orders (2):").find("2,500.00"), std::string::npos) << text;
  EXPECT_EQ(text.find("Mill Street"), std::string::npos) << "no ledger row in the window";
}

// Each line's variance and percent spent against its estimate, the
// sub-series and series subtotals, the job line, the type totals in the
// order of their letters under the company's captions.
TEST_F(JobStatusTest, LinesSubtotalsAndTypeTotals) {
  budgetLine("J2", "04-100", "G", "", 1000, 1250);
  const std::string text = pages();
  EXPECT_EQ(row(text, "Line 01-100"), "01-100 L Line 01-100 1,200.00 900.00 -300.00 75.00");
  EXPECT_EQ(row(text, "01-100 Series Subtotal:"), "01-100 Series Subtotal: 1,200.00 900.00 -300.00 75.00");
  EXPECT_EQ(row(text, "01-000 Series Subtotal:"), "01-000 Series Subtotal: 1,700.00 1,100.00 -600.00 64.71");
  EXPECT_EQ(row(text, "02-000 Series Subtotal:"), "02-000 Series Subtotal: 2,400.00 1,600.00 -800.00 66.67");
  EXPECT_TRUE(hasRow(text, "4,100.00 2,700.00 -1,400.00 65.85"));
  EXPECT_EQ(row(text, "BURDEN"), "BURDEN 400.00 100.00 -300.00 25.00");
  EXPECT_EQ(row(text, "SUBCONTRACT"), "SUBCONTRACT 2,000.00 1,500.00 -500.00 75.00");
  const auto at = [&](const char* s) { return text.find(s); };
  EXPECT_LT(at("BURDEN"), at("LABOR"));
  EXPECT_LT(at("LABOR"), at("MATERIAL"));
  EXPECT_LT(at("MATERIAL"), at("SUBCONTRACT"));
  // An estimate of 0 spends 0 percent; 1,250.00 of 1,000.00 is 125 percent.
  EXPECT_EQ(row(text, "Line 03-100"), "03-100 M Line 03-100 0.00 50.00 50.00 0.00");
  EXPECT_EQ(row(text, "04-100 Series Subtotal:"), "04-100 Series Subtotal: 1,000.00 1,250.00 250.00 125.00");
}

// A department the job is not in: no line is taken, yet the job prints its
// heading and its panel with no costs.
TEST_F(JobStatusTest, DepartmentDropsTheLinesNotTheJob) {
  format_.Department = "D1";
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  const std::string text = pages();
  EXPECT_NE(text.find("Harbor Tower"), std::string::npos);
  EXPECT_EQ(text.find("Line 01-100"), std::string::npos);
  EXPECT_EQ(text.find("LABOR"), std::string::npos);
  EXPECT_EQ(row(text, "Contract Amount:"), "Contract Amount: 52,500.00 Billed to Date: 30,000.00 Current Contract: 52,500.00");
  EXPECT_EQ(row(text, "Total Budget:"), "Total Budget: 0.00 Total Costs: 0.00 Total Costs: 0.00");
}

// A change order made after the window comes off the line's printed
// estimate and its subtotals, not off its cost type's estimate.
TEST_F(JobStatusTest, DateWindowRestatesLinesNotTypes) {
  estimateChangeOrder(7, "J1", "01-100L", "CO-7", "Approved", 200, 0, rt::DATE(9, 1, 2026));
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 1, 2026);
  format_.DateTo = rt::DATE(6, 30, 2026);
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  estimateLedger("J1", rt::DATE(3, 1, 2026));
  const std::string text = pages();
  // No ledger row inside the window: nothing spent in it.
  EXPECT_EQ(row(text, "Line 01-100"), "01-100 L Line 01-100 1,000.00 0.00 -1,000.00 0.00");
  EXPECT_EQ(row(text, "LABOR"), "LABOR 1,200.00 0.00 -1,200.00 0.00");
}

// The usual panel: profit on the billings; the burden line adds 12.5 % of
// the costs to the panel, not to the job line; the billing phases.
TEST_F(JobStatusTest, PanelBurdenAndPhases) {
  job("J6", "Slip Six", 1, 0);
  budgetLine("J6", "05-100", "M", "", 20000, 10000);
  phase("J6", "1", 12000, 4000);
  phase("J6", "2", 0, 500);
  format_.GJournal = 1;
  format_.AmountFrom = rt::Decimal::fromRaw(125, 1);
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J6";
  const std::string text = pages("job_status_panel");
  EXPECT_EQ(row(text, "Cost of Doing Business"), "Cost of Doing Business ( 12.5%) 1,250.00") << text;
  EXPECT_TRUE(hasRow(text, "20,000.00 10,000.00 -10,000.00 50.00")) << "the job's line, burden left out";
  EXPECT_EQ(row(text, "Total Budget:"), "Total Budget: 20,000.00 Total Costs: 11,250.00 Total Costs: 11,250.00");
  EXPECT_EQ(row(text, "Phase 1"), "1 Phase 1 12,000.00 4,000.00 8,000.00 33.33");
  EXPECT_EQ(row(text, "Phase 2"), "2 Phase 2 0.00 500.00 -500.00 0.00");
  EXPECT_EQ(row(text, "12,000.00 4,500.00"), "12,000.00 4,500.00 7,500.00 37.50");
  EXPECT_EQ(text.find("Grand Totals"), std::string::npos) << "one job";
}

// Both variants' profit figures of a job with contract 500,000.00, billed
// 200,000.00, estimate 400,000.00, cost 150,000.00.
TEST_F(JobStatusTest, PanelVariants) {
  panelJob();
  const std::string usual = pages();
  EXPECT_EQ(row(usual, "Gross Profit:"), "Gross Profit: 100,000.00 Gross Profit: 50,000.00 Difference: 350,000.00 10.00%");
  EXPECT_EQ(row(usual, "Profit % of Cost:"), "Profit % of Cost: 25.00% Profit % of Cost: 33.33%");
  EXPECT_NE(usual.find("No Pending Changes"), std::string::npos);
  contractVariant();
  format_.LimitID = format_.LimitID + 1;
  const std::string contract = pages("job_status_contract");
  EXPECT_EQ(row(contract, "Gross Profit:"), "Gross Profit: 100,000.00 350,000.00");
  EXPECT_EQ(row(contract, "Profit % of Cost:"), "Profit % of Cost: 25.00% 233.33%");
  EXPECT_EQ(row(contract, "Profit % of Contract:"), "Profit % of Contract: 20.00% 70.00% (Profit Margin)");
  EXPECT_EQ(contract.find("Pending"), std::string::npos);
}

// The grand totals: percent spent of the whole run, the report's contract
// and profit block; none for a one-job list.
TEST_F(JobStatusTest, GrandTotals) {
  const std::string text = pages();
  // Estimates 4,100.00 + 0; costs 2,700.00 + 50.00.
  EXPECT_EQ(row(text, "Grand Totals this Report"), "Grand Totals this Report 4,100.00 2,750.00 -1,350.00 67.07");
  EXPECT_NE(row(text, "Original Contract Totals:").find("50,000.00"), std::string::npos) << text;
  EXPECT_NE(row(text, "Total Change Orders (0):"), "");
  format_.SelectedJobs = 2;
  add(LIMLIST, [&] {
    LL.LimitFile = "JCLimits";
    LL.LimitID = format_.LimitID + 1;
    LL.LimitType = "JobID";
    LL.StringValue = "J1";
  });
  format_.LimitID = format_.LimitID + 1;
  EXPECT_EQ(pages().find("Grand Totals"), std::string::npos);
}

// The wide band: any grand figure past the flat band's room.
TEST(JobStatusFigures, GrandBandChoice) {
  struct Case {
    analysis::GrandBandChoice choice;
    bool flat;
  };
  const rt::Decimal big(10000000), edge(9999999);
  const Case cases[] = {
      {{}, true},
      {{.estimate = edge, .costToDate = edge}, true},
      {{.costToDate = big}, false},
      {{.overrun = rt::Decimal() - big}, false},
      {{.laborToDate = rt::Decimal(100000)}, false},
      {{.original = rt::Decimal(99999999)}, true},
      {{.original = rt::Decimal(100000000)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.choice.fitsFlat(), c.flat);
  EXPECT_EQ(analysis::ChangeOrderCaption(2, "Approved"), "2 Approved Changes:");
  EXPECT_EQ(analysis::ChangeOrderCaption(0, "Pending"), "No Pending Changes");
  EXPECT_EQ(analysis::BurdenOf(rt::Decimal(10000), rt::Decimal::fromRaw(125, 1)), rt::Decimal(1250));
}

}  // namespace
