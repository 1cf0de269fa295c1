// The comprehensive job summary end to end: the six bands per job with the
// total-budget and user estimates, the contract as of the window's end,
// the amount paid out, the limit lines and marks; its first page as text
// and as a picture.
#include "Fixture.h"

#include <sstream>
#include <vector>

#include "reports/wip/CompSummary.h"

extern "C" void PRINTJCCOMPSUMMARY();

namespace {

using namespace wiptest;
using namespace tlyjc::wip;

class CompSummaryTest : public WipFixture {
 protected:
  void SetUp() override {
    WipFixture::SetUp();
    format_.SummaryType = "D";
    format_.TypeE = 2;
    job("J1", "Harbor Tower", "10000", "4000", "3500");
    line("J1", "01-100", "L", "1500", "3000");
    line("J1", "02-200", "M", "2000", "2500", "0", "0", "0", "2000");
    line("J1", "99-999", "X", "100", "500", "0", "0", "0", "0");
    job("J2", "Mill Street", "0");
  }
  // Prints to a PDF and answers its text.
  std::string printed(const char* shot = nullptr) {
    PDFFILENAME = rt::CLIP(PDFPATH.view()) + "\\Job Summary Report.pdf";
    return printedPdf(rt::pdfFolder() + "/Job Summary Report.pdf", shot,
                      [this](ui::Script s) { print(PRINTJCCOMPSUMMARY, "P77$PROGRESSWINDOW", s); });
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// The total budget as the latest estimate: 3,600 of 6,000 is 60 %; profit
// 4,000 earns 2,400 so far; 6,000 earned against 4,000 billed.
TEST_F(CompSummaryTest, TotalBudgetEstimateBandsInOrder) {
  const std::string text = printed("comprehensive_summary");
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Comprehensive Job Summary Report"), std::string::npos) << text;
  EXPECT_LT(at("Harbor Tower"), at("Profitability"));
  EXPECT_LT(at("Profitability"), at("Cost versus Billed"));
  EXPECT_LT(at("Cost versus Billed"), at("Earned versus Billed"));
  EXPECT_LT(at("Earned versus Billed"), at("Cash Position"));
  EXPECT_LT(at("Cash Position"), at("Job Break Down"));
  EXPECT_LT(at("Job Break Down"), at("Mill Street"));
  for (const char* figure : {"10,000.00", "6,000.00", "4,000.00", "60.00%", "2,400.00", "40.00%", "400.00",
                             "2,000.00", "3,500.00", "50.00%", "80.00%"})
    EXPECT_NE(at(figure), std::string::npos) << figure;
  EXPECT_NE(at("* Using Total Budget as \"Latest Cost Estimate\""), std::string::npos);
  EXPECT_EQ(count(text, "Job Break Down"), 2) << "a job without lines prints every band";
}

// The user's estimate hides the type rows' projections; the marks show.
TEST_F(CompSummaryTest, UserEstimateMarks) {
  format_.TypeE = 1;
  db::OPEN(JCHEADER);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  JCH.EstimatedTotalCost = dec("8000");
  db::PUT(JCHEADER);
  db::CLOSE(JCHEADER);
  const std::string text = printed();
  EXPECT_NE(text.find("8,000.00"), std::string::npos);
  EXPECT_NE(text.find("45.00%"), std::string::npos);
  EXPECT_NE(text.find("* Using \"Latest Cost Estimate\" supplied"), std::string::npos) << text;
  EXPECT_GE(count(text, "*"), 8 * 2 + 1) << "asterisks beside the estimate, the total and every type row";
  format_.LimitID = 8;
  format_.TypeE = 0;
  EXPECT_EQ(count(printed(), "*"), 0);
}

// The user's estimate hides the group of the type rows' projections and
// variances; the total-budget estimate prints it.
TEST_F(CompSummaryTest, UserEstimateHidesTheTypeRowsProjections) {
  // The words of the first printed row that starts with `label`.
  const auto row = [](const std::string& text, const std::string& label) {
    std::vector<std::string> words;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) {
      std::stringstream w(l);
      for (std::string x; w >> x;) words.push_back(x);
      if (!words.empty() && words[0] == label) return words;
      words.clear();
    }
    return words;
  };
  const std::string shown = printed();
  format_.LimitID = 8;
  format_.TypeE = 1;
  const std::string hidden = printed();
  using W = std::vector<std::string>;
  // Labor: percents, original and current budget, cost to date; then the
  // projection, its variance and percent, the overrun and its percent.
  EXPECT_EQ(row(shown, "Labor"),
            (W{"Labor", "50.00%", "50.00%", "3,000.00", "3,000.00", "1,500.00", "3,000.00", "0.00", "*", "0.00%", "0.00", "0.00%"}))
      << shown;
  EXPECT_EQ(row(hidden, "Labor"), (W{"Labor", "0.00%", "50.00%", "3,000.00", "3,000.00", "1,500.00", "*"})) << hidden;
  EXPECT_EQ(row(hidden, "Material"), (W{"Material", "0.00%", "41.67%", "2,000.00", "2,500.00", "2,000.00", "*"}));
}

// The calculation cannot read the company's tables: each budget line's
// failure is told once, its figures count as zero, and every job still
// prints.
TEST_F(CompSummaryTest, ACalculationFailureIsToldAndTheLineCountsAsZero) {
  auto previous = tlyjc::SetCalcSourceFactory([] { return std::unique_ptr<calc::CalcSource>(); });
  tlyjc::ResetThreadCalcSource();
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Summary Report.pdf";
  PDFFILENAME = rt::CLIP(PDFPATH.view()) + "\\Job Summary Report.pdf";
  ui::Script s;
  for (int line = 0; line < 3; ++line) s.answer("&OK", "File Not Open Getting JCCost Record");
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(PRINTJCCOMPSUMMARY, "P77$PROGRESSWINDOW", s);
  tlyjc::SetCalcSourceFactory(std::move(previous));
  tlyjc::ResetThreadCalcSource();
  const std::string text = tlytest::pdfText(pdf);
  EXPECT_NE(text.find("Harbor Tower"), std::string::npos) << text;
  EXPECT_NE(text.find("Mill Street"), std::string::npos);
  EXPECT_NE(text.find("10,000.00"), std::string::npos) << "the contract does not come from the calculation";
  EXPECT_EQ(text.find("60.00%"), std::string::npos) << "no cost reached the percent complete";
}

// A date window ending before an approved change order takes it off the
// contract; other statuses and earlier orders stay.
TEST_F(CompSummaryTest, ContractAsOfTheWindowEnd) {
  struct Co {
    const char* status;
    rt::Date origin;
    const char* amount;
  };
  std::int32_t id = 0;
  for (const Co c : {Co{"Approved", rt::DATE(4, 10, 2026), "700"}, Co{"Approved", rt::DATE(3, 1, 2026), "50"},
                     Co{"Pending", rt::DATE(4, 10, 2026), "90"}, Co{"Internal", rt::DATE(4, 10, 2026), "30"}})
    add(JCCOH, [&] {
      JCCOH.COID = ++id;
      JCCOH.JobID = "J1";
      JCCOH.Status = c.status;
      JCCOH.OriginationDate = c.origin;
      JCCOH.ApprovedAmt = dec(c.amount);
    });
  JCLIMITS_Record f{};
  f.SelectedDates = 1;
  f.DateFrom = rt::DATE(1, 1, 2026);
  f.DateTo = rt::DATE(3, 31, 2026);
  EXPECT_EQ(AsOfDate(f), rt::DATE(3, 31, 2026));
  EXPECT_EQ(ContractAsOf("J1", dec("10000"), AsOfDate(f)), dec("9300"));
  EXPECT_EQ(ContractAsOf("J1", dec("10000"), 0), dec("10000"));
  // A period window alone sets no as-of date; with a date window the
  // earlier end wins.
  fiscalYear2026();
  JCLIMITS_Record p{};
  p.SelectedFP = 1;
  p.FPTo = rt::Decimal(2);
  EXPECT_EQ(AsOfDate(p), 0);
  p.SelectedDates = 1;
  p.DateTo = rt::DATE(3, 31, 2026);
  EXPECT_EQ(AsOfDate(p), rt::DATE(2, 28, 2026));
  // Printed: the window's ledger billings, the reduced contract.
  format_.TypeE = 2;
  format_.SelectedDates = 1;
  format_.DateFrom = f.DateFrom;
  format_.DateTo = f.DateTo;
  ledger("J1", "S/J", "0000000000", "", 3, "1234.50", "C", rt::DATE(3, 5, 2026));
  const std::string text = printed();
  EXPECT_NE(text.find("9,300.00"), std::string::npos) << text;
  EXPECT_NE(text.find("1,234.50"), std::string::npos);
  EXPECT_NE(text.find("Dates: 01/01/26 TO 03/31/26"), std::string::npos);
}

// Unposted billings join the billed to date as the calculation counts
// unposted documents: with no window all of them (4,000 stored + 200 + 300
// = 4,500.00); in the window to 3/31 only the one of 3/10 (the window's
// ledger billing 1,234.50 + 200 = 1,434.50); under a period window none
// (the window's 1,234.50 alone).
TEST_F(CompSummaryTest, UnpostedBillingsCountInsideTheWindow) {
  fiscalYear2026();
  add(ARBATCH, [] { ARB.BatchID = 4; });
  for (const auto& [date, amount] : {std::pair{rt::DATE(3, 10, 2026), "200"}, std::pair{rt::DATE(4, 15, 2026), "300"}})
    add(ARINVB, [&] {
      ARIB.BatchNo = "4";
      ARIB.JobID = "J1";
      ARIB.InvoiceDate = date;
      ARIB.Amount = dec(amount);
    });
  ledger("J1", "S/J", "0000000000", "", 3, "1234.50", "C", rt::DATE(3, 5, 2026));
  const struct {
    int dates, periods;
    const char* billed;
  } cases[] = {{0, 0, "4,500.00"}, {1, 0, "1,434.50"}, {0, 1, "1,234.50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.billed);
    format_.TypeIncome = 1;
    format_.SelectedDates = c.dates;
    format_.DateFrom = rt::DATE(1, 1, 2026);
    format_.DateTo = rt::DATE(3, 31, 2026);
    format_.SelectedFP = c.periods;
    format_.FPFrom = rt::Decimal(1);
    format_.FPTo = rt::Decimal(3);
    format_.LimitID = format_.LimitID + 1;  // each case its own saved format
    const std::string text = printed();
    EXPECT_NE(text.find(c.billed), std::string::npos) << text;
  }
}

// Paid out: subcontract invoice payments (amount and second amount), line
// payments of kind 1 by their invoice payment's date, payroll with the
// burden of the distributed settings; each in the date window.
TEST_F(CompSummaryTest, PaidOutByRole) {
  add(APINV, [] {
    API.InvoiceID = 1;
    API.JobID = "J1";
    API.Kind = "S";
  });
  add(APINV, [] {
    API.InvoiceID = 2;
    API.JobID = "J1";
    API.Kind = "M";
  });
  struct Pay {
    std::int32_t id, invoice;
    rt::Date date;
    const char *amount, *amount2;
  };
  for (const Pay p : {Pay{1, 1, rt::DATE(3, 2, 2026), "300", "20"}, Pay{2, 1, rt::DATE(5, 2, 2026), "999", "0"},
                      Pay{3, 2, rt::DATE(3, 2, 2026), "888", "0"}})
    add(APINVPMT, [&] {
      APIP.RecordID = p.id;
      APIP.InvoiceID = p.invoice;
      APIP.PaymentDate = p.date;
      APIP.Amount = dec(p.amount);
      APIP.Amount2 = dec(p.amount2);
    });
  add(APDETAIL, [] {
    APD.DetailID = 5;
    APD.InvoiceID = 2;
    APD.JobID = "J1";
  });
  for (const std::uint8_t kind : {1, 2})
    add(APDETPMT, [&] {
      APDP.DetailID = 5;
      APDP.InvoicePaymentID = 3;
      APDP.Kind = kind;
      APDP.Amount = dec("150");
    });
  add(SYSTEMS, [] {
    SYS.PayrollCostDistribution[0] = "Distribute";
    SYS.PayrollCostDistribution[1] = "01-100    L";
    SYS.PayrollCostDistribution[2] = "Expense";
  });
  for (const std::uint8_t flag : {1, 0})
    add(PRTRANS, [&] {
      PRTR.TransID = flag ? 7 : 8;
      PRTR.Flag = flag;
      PRTR.PaymentDate = rt::DATE(3, 20, 2026);
    });
  for (const std::int32_t trans : {7, 8, 9})  // 9 has no transaction
    add(PRDETAIL, [&] {
      PRDET.DetailType = "Job";
      PRDET.JobID = "J1";
      PRDET.TransID = trans;
      PRDET.Pay = dec("1000");
      PRDET.Employer396 = dec("10");
      PRDET.Employer404 = dec("5");
      PRDET.Employer430 = dec("7");
      PRDET.Employer446 = dec("3");
      PRDET.Employer454 = dec("2");
    });
  JCLIMITS_Record f{};
  f.SelectedDates = 1;
  f.DateFrom = rt::DATE(3, 1, 2026);
  f.DateTo = rt::DATE(3, 31, 2026);
  // 300 + 20, the line payment 150, payroll 1,000 + 15 + 10.
  EXPECT_EQ(PaidOut(f, "J1"), dec("1495"));
  f.SelectedDates = 0;
  EXPECT_EQ(PaidOut(f, "J1"), dec("2494"));
  // Printed: paid out and the negative cash flow against 3,500 received.
  format_.PRJournal = 1;
  const std::string text = printed();
  EXPECT_NE(text.find("2,494.00"), std::string::npos) << text;
  EXPECT_NE(text.find("1,006.00"), std::string::npos) << "received 3,500 less paid out 2,494";
}

}  // namespace

// Called straight from the menu's state, as the summary's letter calls it,
// the report closes every table it opened (the calculation's own stay open
// for the next run, as after every report that calculates).
TEST_F(CompSummaryTest, ADirectCallLeavesNoTableOfItsOwnOpen) {
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Summary Report.pdf";
  PDFFILENAME = rt::CLIP(PDFPATH.view()) + "\\Job Summary Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  printLaunched(s, {"P77$PROGRESSWINDOW"}, PRINTJCCOMPSUMMARY);
  EXPECT_NE(tlytest::pdfText(pdf).find("Harbor Tower"), std::string::npos);
}
