// Report type H end to end, and the figures reports H, F and K work out
// without a run: each line's estimates against its actual costs, the
// percent rule of the totals, hours of unfinished lines, the cost types in
// letter order, the contract panels, the export rows and the first page.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/analysis/EstimateFigures.h"
#include "rt/Strings.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

rt::Decimal d(const char* text) {
  rt::Decimal v;
  EXPECT_TRUE(rt::Decimal::parse(text, v)) << text;
  return v;
}

TEST(EstimateFigures, CompletePercentOfALevel) {
  struct Case {
    const char *cost, *projected, *budget;
    bool zeroBudget;
    int percent;
  };
  for (const Case& c : {Case{"900", "1440", "1200", false, 63},   // 62.5 rounds up
                        Case{"2700", "4340", "4100", false, 62},  // 62.21
                        Case{"250", "100", "100", false, 100},    // at most 100
                        Case{"50", "0", "0", false, 0},           // no projection
                        Case{"50", "0", "0", true, 100},          // no budget, some cost
                        Case{"50", "200", "0", true, 100},
                        Case{"50", "200", "0", false, 25},
                        Case{"0", "0", "0", true, 0},
                        Case{"-20", "100", "0", true, -20}})
    EXPECT_EQ(analysis::CompletePercent(d(c.cost), d(c.projected), d(c.budget), c.zeroBudget), rt::Decimal(c.percent))
        << c.cost << "/" << c.projected << " budget " << c.budget;
}

TEST(EstimateFigures, SpentPercentOfALevel) {
  struct Case {
    const char *cost, *budget;
    int percent;
  };
  for (const Case& c : {Case{"50", "0", 100}, Case{"250", "100", 100}, Case{"0", "0", 0}, Case{"25", "100", 25},
                        Case{"1", "3", 33}, Case{"2", "3", 67}})
    EXPECT_EQ(analysis::SpentPercent(d(c.cost), d(c.budget)), rt::Decimal(c.percent)) << c.cost << "/" << c.budget;
}

std::string caption(char letter) {
  switch (letter) {
    case 'L': return "Labor       ";
    case 'M': return "Material";
    case 'S': return "Subcontract";
    case 'E': return "Equipment";
    case 'G': return "General";
    default: return "Burden";
  }
}

TEST(EstimateFigures, BurdenLettersAndText) {
  struct Case {
    int bits;
    const char* letters;
  };
  for (const Case& c : {Case{33, "LB"}, Case{63, "LMSEGB"}, Case{64, "LMSEGB"}, Case{255, "LMSEGB"}, Case{1, "L"},
                        Case{7, "LMS"}, Case{0, ""}, Case{20, "SG"}})
    EXPECT_EQ(analysis::BurdenLetters(static_cast<std::uint8_t>(c.bits)), c.letters) << c.bits;
  struct Text {
    const char* percent;
    const char* letters;
    const char* text;
  };
  for (const Text& t :
       {Text{"12.5", "LB", "Cost of Doing Business ( 12.5%) applied to Labor and Burden cost types."},
        Text{"10", "LMS", "Cost of Doing Business ( 10.0%) applied to Labor, Material and Subcontract cost types."},
        Text{"10", "L", "Cost of Doing Business ( 10.0%) applied to Labor cost types."},
        Text{"10", "LMSEGB", "Cost of Doing Business ( 10.0%) applied to all cost types."},
        Text{"0", "LMSE", "Cost of Doing Business (  0.0%) applied to Labor, Material, Subcontract and Equipment "
                          "cost types."}})
    EXPECT_EQ(analysis::BurdenDescription(d(t.percent), t.letters, caption), t.text) << t.letters;
}

class EstimateVsActualTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P672$PROGRESSWINDOW";
    estimateCompany();
    format_.AnalysisType = "H";
  }
};

// Detail mode over every job: each line's estimates against its actual
// costs, sub-series and series subtotals, the cost types in letter order,
// the job's and the grand totals; the headings and the row shapes exactly.
TEST_F(EstimateVsActualTest, DetailRowsExported) {
  const auto all = estimateRun();
  ASSERT_GE(all.size(), 5u);
  EXPECT_EQ(all[0], "Zentrova Builders");
  EXPECT_EQ(all[2], "");
  expectHeadings(all, "Estimated vs Actual Job Cost Analysis",
                 "\t\t% Complete\t\t\tCurrent Estimates\t\t\t\tActual Costs\t\tCost to Complete",
                 "Cost Code\tDescription\tFld Rpt\tCalc\tQuantity\t\tBudget\tPer Unit\tUnits To-Date\tCost To-Date\t"
                 "Per Unit\tto Budget\tto Projected");
  const std::vector<std::string> want = {
      "J1  Harbor Tower",
      // 1,200.00 / 40 = 30.00 a unit budgeted, 900.00 / 25 = 36.00 spent;
      // 1,440.00 projected leaves 540.00 to complete.
      "01-100 L\tLine 01-100\t0\t63\t40.00\tHours\t1,200.00\t30.00\t25.0\t900.00\t36.00\t300.00\t540.00\t",
      "\t01-100 Series Subtotal:\t\t63\t40.00\tHours\t1,200.00\t\t25.0\t900.00\t\t300.00\t540.00\t",
      "",
      "01-110 M\tLine 01-110\t0\t40\t0.00\t\t500.00\t0.00\t0.0\t200.00\t0.00\t300.00\t300.00\t",
      "\t01-110 Series Subtotal:\t\t40\t0.00\tHours\t500.00\t\t0.0\t200.00\t\t300.00\t300.00\t",
      "",
      // 1,100.00 of 1,940.00 projected: 56.7 %.
      "01-000 Series Subtotal:\t\t\t57\t40.00\tHours\t1,700.00\t\t25.0\t1,100.00\t\t600.00\t840.00\t",
      "",
      "02-100 S\tLine 02-100\t0\t75\t0.00\t\t2,000.00\t0.00\t0.0\t1,500.00\t0.00\t500.00\t500.00\t",
      "\t02-100 Series Subtotal:\t\t75\t0.00\tHours\t2,000.00\t\t0.0\t1,500.00\t\t500.00\t500.00\t",
      "",
      "02-200 B\tLine 02-200\t0\t25\t0.00\t\t400.00\t0.00\t0.0\t100.00\t0.00\t300.00\t300.00\t",
      "\t02-200 Series Subtotal:\t\t25\t0.00\tHours\t400.00\t\t0.0\t100.00\t\t300.00\t300.00\t",
      "",
      "02-000 Series Subtotal:\t\t\t67\t0.00\tHours\t2,400.00\t\t0.0\t1,600.00\t\t800.00\t800.00\t",
      "",
      "\tBURDEN\t\t\t0.00\t\t400.00\t0.00\t0.0\t100.00\t0.00\t300.00\t300.00\t",
      "\tLABOR\t\t\t40.00\t\t1,200.00\t30.00\t25.0\t900.00\t36.00\t300.00\t540.00\t",
      "\tMATERIAL\t\t\t0.00\t\t500.00\t0.00\t0.0\t200.00\t0.00\t300.00\t300.00\t",
      "\tSUBCONTRACT\t\t\t0.00\t\t2,000.00\t0.00\t0.0\t1,500.00\t0.00\t500.00\t500.00\t",
      // 2,700.00 of 4,340.00 projected: 62.2 %.
      "Harbor Tower Job Totals:\t\t\t62\t40.00\tHours\t4,100.00\t\t25.0\t2,700.00\t\t1,400.00\t1,640.00\t",
      "",
      "J2  Mill Street",
      // No budget: the calculation's percent is the reported one (none).
      "03-100 M\tLine 03-100\t0\t0\t0.00\t\t0.00\t0.00\t0.0\t50.00\t0.00\t-50.00\t0.00\t",
      "\t03-100 Series Subtotal:\t\t100\t0.00\tHours\t0.00\t\t0.0\t50.00\t\t-50.00\t0.00\t",
      "",
      "03-000 Series Subtotal:\t\t\t100\t0.00\tHours\t0.00\t\t0.0\t50.00\t\t-50.00\t0.00\t",
      "",
      "\tMATERIAL\t\t\t0.00\t\t0.00\t0.00\t0.0\t50.00\t0.00\t-50.00\t0.00\t",
      "Mill Street Job Totals:\t\t\t100\t0.00\tHours\t0.00\t\t0.0\t50.00\t\t-50.00\t0.00\t",
      "",
      // 2,750.00 of 4,390.00 projected: 62.6 %.
      "Grand Totals for this Report\t\t\t63\t40.00\tHours\t4,100.00\t\t25.0\t2,750.00\t\t1,350.00\t1,640.00\t",
  };
  EXPECT_EQ(rowsBeforeParameters(all), want);
  EXPECT_EQ(find(all, "J3  Quay Road"), nullptr) << "a job without lines prints nothing";
}

// Summary mode: no line, no group total; a job's last series with cost but
// no budget counts as done.
TEST_F(EstimateVsActualTest, SummaryPrintsTotalsOnly) {
  format_.DetailSummary = "S";
  format_.PrintOrder = "G";
  const auto r = estimateRows();
  EXPECT_EQ(find(r, "01-100 L"), nullptr);
  EXPECT_EQ(find(r, "\tGroup"), nullptr);
  ASSERT_NE(find(r, "03-000 Series Subtotal:"), nullptr);
  EXPECT_EQ(columns(*find(r, "03-000 Series Subtotal:"))[3], "100");
  EXPECT_NE(find(r, "Harbor Tower Job Totals:\t\t\t62\t"), nullptr);
  EXPECT_NE(find(r, "Grand Totals for this Report\t\t\t63\t"), nullptr);
}

// "Unfinished Only": a labour line whose cost reached its projection prints
// nothing and counts nothing but its hours, at every level; a job whose
// lines all reached theirs prints its title and zero totals.
TEST_F(EstimateVsActualTest, UnfinishedLinesCountTheirHoursOnly) {
  // 10 hours of 10 budgeted: 100 % done, projected = cost to date.
  budgetLine("J1", "01-120", "L", "", 300, 400, 10, 10);
  format_.Unfinished = 1;
  const auto r = estimateRows();
  EXPECT_EQ(find(r, "01-120 L"), nullptr);
  EXPECT_EQ(*find(r, "\t01-120 Series Subtotal:"),
            "\t01-120 Series Subtotal:\t\t0\t10.00\tHours\t0.00\t\t10.0\t0.00\t\t0.00\t0.00\t");
  EXPECT_EQ(*find(r, "01-000 Series Subtotal:"),
            "01-000 Series Subtotal:\t\t\t57\t50.00\tHours\t1,700.00\t\t35.0\t1,100.00\t\t600.00\t840.00\t");
  EXPECT_EQ(*find(r, "\tLABOR"), "\tLABOR\t\t\t40.00\t\t1,200.00\t30.00\t25.0\t900.00\t36.00\t300.00\t540.00\t");
  const auto job = columns(*find(r, "Harbor Tower Job Totals:"));
  EXPECT_EQ(job[4], "50.00");
  EXPECT_EQ(job[8], "35.0");
  EXPECT_EQ(job[9], "2,700.00");
  // Mill Street's only line reached its projection (50.00 of 50.00).
  EXPECT_NE(find(r, "J2  Mill Street"), nullptr);
  EXPECT_EQ(*find(r, "Mill Street Job Totals:"),
            "Mill Street Job Totals:\t\t\t0\t0.00\tHours\t0.00\t\t0.0\t0.00\t\t0.00\t0.00\t");
  const auto grand = columns(*find(r, "Grand Totals for this Report"));
  EXPECT_EQ(grand[4], "50.00");
  EXPECT_EQ(grand[8], "35.0");
}

// The cost-to-date exception keeps lines whose stored cost exceeds it:
// 200.00 leaves out the material line of exactly 200.00.
TEST_F(EstimateVsActualTest, CostToDateExceptionKeepsCostsAboveIt) {
  format_.CTDException = rt::Decimal(200);
  const auto r = estimateRows();
  EXPECT_EQ(find(r, "01-110 M"), nullptr);
  EXPECT_EQ(find(r, "02-200 B"), nullptr);
  EXPECT_NE(find(r, "01-100 L"), nullptr);
  EXPECT_NE(find(r, "02-100 S"), nullptr);
}

// A date window: an approved change order made after it lowers the line's
// budget and quantity (and the type's quantity), not its budgeted hours, and
// lowers the contract instead of counting; the
// invoices and receipts outside it come off the job's billed, retained,
// reconciled and received amounts. Group-code order in detail mode totals
// each group after its last line.
TEST_F(EstimateVsActualTest, DateWindowExtendedHeaderAndFooter) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  estimateLedger("J1", rt::DATE(3, 15, 2026));
  estimateChangeOrder(1, "J1", "01-100L", "12", "Approved", 200, 10, to + 5, 200);
  estimateChangeOrder(2, "J1", "01-110M", "13", "Approved", 100, 0, from + 5, 100);
  estimateChangeOrder(3, "J1", "01-110M", "14", "Pending", 70, 0, from + 6, 70);
  estimateInvoice("J1", 1, 4000, 400, from - 10);
  estimateInvoice("J1", 3, 250, 0, from - 10);
  estimateInvoice("J1", 1, 1000, 100, from + 10);
  estimateReceipt("J1", 2000, 150, to + 10);
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  format_.JCJournal = 1;
  format_.CRJournal = 1;
  format_.ChangeOrderDetail = 1;
  const auto r = estimateRows();
  // 1,200.00 - 200.00 for 40 - 10 units.
  const auto line = columns(*find(r, "01-100 L"));
  EXPECT_EQ(line[4], "30.00");
  EXPECT_EQ(line[6], "1,000.00");
  EXPECT_EQ(line[7], "33.33");
  EXPECT_EQ(columns(*find(r, "\t01-100 Series Subtotal:"))[4], "40.00") << "budgeted hours as stored";
  EXPECT_EQ(columns(*find(r, "\tLABOR"))[4], "30.00");
  // Only the change orders inside the window are listed, whatever their
  // status; the amount is the seventh column.
  EXPECT_EQ(find(r, "\tC/O: 12"), nullptr);
  EXPECT_EQ(*find(r, "\tC/O: 13"), "\tC/O: 13 Change 13    Approved\t\t\t\t\t100.00");
  EXPECT_NE(find(r, "\tC/O: 14 Change 14    Pending"), nullptr);
  // The extended heading: 52,500.00 - 200.00; billed 30,000.00 - 4,000.00;
  // received 25,000.00 - 2,000.00.
  const std::string* head = find(r, "Job #:");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(columns(*(head + 1))[12], " Change Orders(1):");
  EXPECT_EQ(columns(*(head + 1))[13], "100.00");
  EXPECT_EQ(columns(*(head + 2))[13], "52,300.00");
  EXPECT_EQ(columns(*(head + 3))[13], "26,000.00");
  EXPECT_EQ(columns(*(head + 4))[13], "26,300.00");
  EXPECT_EQ(columns(*(head + 5))[13], "23,000.00");
  EXPECT_EQ(columns(*(head + 6))[13], "3,000.00");
  // The job's panel after its totals.
  const std::string* panel = find(r, "\tOriginal Contract:");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(*(panel - 1), "\t\t\t\t\tEstimate\t\t\tActual\t\t\tProjected");
  EXPECT_EQ(columns(*(panel + 1))[1], " Change Orders (1):");
  EXPECT_EQ(columns(*(panel + 3))[2], "26,000.00");
  // The report's panel: only Harbor Tower has lines in the window.
  const std::string* grand = find(r, "\tOriginal Contract Totals:");
  ASSERT_NE(grand, nullptr);
  EXPECT_EQ(columns(*(grand + 1))[1], "Total Change Orders:(1)");
  EXPECT_EQ(columns(*(grand + 2))[2], "52,300.00");
  EXPECT_EQ(columns(*(grand + 4))[2], "26,300.00") << "unbilled";
}

// Profit figures of the panels, to the cent: Harbor Tower's budget
// 4,100.00, cost 2,700.00 and projection 4,340.00 against a contract of
// 52,500.00 billed 30,000.00; a job without contract has no unbilled
// balance, the report's unbilled is the difference of its sums.
TEST_F(EstimateVsActualTest, ProfitFiguresOfThePanels) {
  format_.CRJournal = 1;
  const auto r = estimateRows();
  const std::string* panel = find(r, "\tOriginal Contract:");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(columns(*(panel + 2)),
            (std::vector<std::string>{"", "Revised Contract:", "52,500.00", "", "Gross Profit:", "48,400.00", "",
                                      "Gross Profit:", "27,300.00", "", "Gross Profit:", "48,160.00"}));
  // 48,400 / 4,100; 27,300 / 2,700; 48,160 / 4,340.
  EXPECT_EQ(columns(*(panel + 3)),
            (std::vector<std::string>{"", "Actual Billed to Date:", "30,000.00", "", "Profit % of Cost:",
                                      "1,180.49%", "", "Profit % of Cost:", "1,011.11%", "", "Profit % of Cost:",
                                      "1,109.68%"}));
  // 48,400 / 52,500; 27,300 / 52,500; 48,160 / 52,500.
  EXPECT_EQ(columns(*(panel + 4)),
            (std::vector<std::string>{"", "Unbilled Balance:", "22,500.00", "", "Profit Margin:", "92.19%", "",
                                      "Profit Margin:", "52.00%", "", "Profit Margin:", "91.73%"}));
  // Mill Street has no contract: nothing unbilled, no margin.
  std::vector<const std::string*> unbilled;
  for (const auto& l : r)
    if (l.rfind("\tUnbilled Balance:", 0) == 0) unbilled.push_back(&l);
  ASSERT_EQ(unbilled.size(), 3u);
  EXPECT_EQ(columns(*unbilled[1])[2], "0.00");
  EXPECT_EQ(columns(*unbilled[1])[5], "0.00%");
  EXPECT_EQ(columns(*unbilled[2])[2], "22,500.00");
}

// Notes print before the job's title; a new page per job (all jobs) still
// exports the same rows.
TEST_F(EstimateVsActualTest, NotesBeforeTheTitle) {
  estimateNote("J1", rt::DATE(2, 3, 2026), "Site", "Crane on site");
  format_.PrintNotes = 1;
  format_.PaginateJobs = 1;
  const auto r = estimateRows();
  ASSERT_GE(r.size(), 5u);
  EXPECT_EQ(r[0], "Job Notes");
  EXPECT_EQ(r[1], "Date\tHeading\tText");
  EXPECT_EQ(columns(r[2])[1], "Site");
  EXPECT_EQ(r[3], "");
  EXPECT_EQ(r[4], "J1  Harbor Tower");
}

// A format that selects nothing says so, counting the budget lines.
TEST_F(EstimateVsActualTest, NothingToPrint) {
  format_.SelectedJobs = 1;
  format_.JobFrom = "K1";
  format_.JobTo = "K1";
  ui::Script s;
  s.answer(1, "Your Limits have excluded all 5 records!");
  print(s);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Nothing to Print...");
}

// Cancel mid-run answers cancelled and sends nothing anywhere.
TEST_F(EstimateVsActualTest, CancelMidRun) {
  choosingExport();
  expectLongRunCancelled(4, 39);
}

// The first page, with the extended heading and footer, as a picture and
// as text: title, columns in order, a line's, the job's and the grand
// figures.
TEST_F(EstimateVsActualTest, FirstPageRendered) {
  format_.JCJournal = 1;
  format_.CRJournal = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = "J1";
  format_.JobTo = "J2";
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Estimated vs Actual Job Cost Analysis"), std::string::npos) << text;
  for (const char* t : {"% Complete", "Current Estimates", "Actual Costs", "Cost to Complete", "Fld Rpt", "Quantity",
                        "Units-To-Date", "to Projected", "Harbor Tower", "Original Contract:", "36.00", "540.00",
                        "LABOR", "Job Totals:", "1,640.00", "Grand Totals for this Report", "Original Contract Totals:"})
    EXPECT_NE(at(t), std::string::npos) << t;
  EXPECT_LT(at("Fld Rpt"), at("Quantity"));
  EXPECT_LT(at("Quantity"), at("Units-To-Date"));
  EXPECT_LT(at("Units-To-Date"), at("to Projected"));
  picture(pdf, "estimate_vs_actual");
}

}  // namespace
