// Report type I end to end through the dispatcher: each line's invoiced,
// paid and unpaid amounts from the calculation (an overpaid line's unpaid
// amount negative, printed and exported signed), the balance to pay never
// below 0 on a line (so a level's balance is its lines' balances), each
// level's percentages from its own sums, and the change-order row.
#include <gtest/gtest.h>

#include "ReportFixture.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

// J1 Harbor Tower (series 100000 and 200000)
//   100100 L  budget 1000 (original 1000); nothing invoiced
//   100200 M  budget 2000, vendor 7; invoiced 2000, paid 2100 (overpaid)
//   200100 S  budget 1000; invoiced  400, nothing paid
//   200200 E  budget 1000; invoiced 1500, paid 1500
// J2 Mill Street
//   100100 L  budget    0 (original 500); invoiced 300, paid 300
class PaidVsUnpaidTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    if (HasFatalFailure()) return;
    progress_ = "P772$PROGRESSWINDOW";
    format_.AnalysisType = "I";
    format_.CostTypeSummary = 1;
    seriesOfFourSystems([] { SYS.UDCOSTTYPEE = "Equipment"; });
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Keel Concrete";
    });
    job("J1", "Harbor Tower", 1, 0);
    job("J2", "Mill Street", 1, 0);
    line("J1", "100100", "L", 0, 1000, 1000);
    line("J1", "100200", "M", 0, 2000, 2000, 7);
    line("J1", "200100", "S", 0, 1000, 1000);
    line("J1", "200200", "E", 0, 1000, 1000);
    line("J2", "100100", "L", 0, 500, 0);
    invoice("J1", "100200M", 2000, {2100});
    invoice("J1", "200100S", 400, {});
    invoice("J1", "200200E", 1500, {1000, 500});
    invoice("J2", "100100L", 300, {300});
  }
  // A subcontract invoice coded to the line, with its cleared payments.
  void invoice(const char* job, const char* mask, int amount, std::vector<int> payments) {
    const std::int32_t id = ++invoices_;
    add(APINV, [&] {
      API.InvoiceID = id;
      API.Kind = "S";
      API.JobID = job;
      API.CodeTypeGroup = mask;
      API.Amount = rt::Decimal(amount);
      API.InvoiceDate = rt::DATE(3, 10, 2026);
    });
    for (int p : payments)
      add(APINVPMT, [&] {
        APIP.RecordID = ++invoices_;
        APIP.InvoiceID = id;
        APIP.Amount = rt::Decimal(p);
        APIP.Cleared = 1;
        APIP.PaymentDate = rt::DATE(3, 20, 2026);
      });
  }
  std::int32_t invoices_ = 0;
  // Puts J1's line in `group`, its invoices with it.
  void regroup(const char* code, const char* type, const char* group) {
    const std::string mask = std::string(code) + type;
    changeLine("J1", code, type, [&] {
      JCC.GroupCode = group;
      JCC.EntryMask = mask + group;
    });
    db::OPEN(APINV);
    db::SET(APINV);
    for (;;) {
      db::NEXT(APINV);
      if (rt::ERRORCODE()) break;
      if (API.CodeTypeGroup.clip() != mask) continue;
      API.CodeTypeGroup = mask + group;
      db::PUT(APINV);
      EXPECT_EQ(rt::ERRORCODE(), 0);
    }
    db::CLOSE(APINV);
  }
};

TEST_F(PaidVsUnpaidTest, LinesLevelsAndTotalsToTheCent) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 5u);
  expectHeadings(lines, "Accounts Payable: Paid vs Unpaid Invoices",
                 "\t\tBudgets\t\t\tInvoiced\t\t\tPaid",
                 "Cost Code\tDescription\tOriginal\tCurrent\tCost To-Date\tPercent\tRemaining\tPaid To-Date\t"
                 "Percent\tRemaining\tBalance to Pay");
  // A line's invoiced percent is the calculation's percent complete (*).
  const std::vector<std::string> want = {
      "J1  Harbor Tower",
      // Nothing invoiced: remaining and balance are the budget.
      "100100 L\tLine 100100\t1,000.00\t1,000.00\t0.00\t*\t1,000.00\t0.00\t0\t0.00\t1,000.00",
      // Overpaid by 100: unpaid -100 with its sign; paid 2100 / 2000 = 105 %;
      // the balance 2000 - 2100 is held at 0.
      "100200 M\tLine 100200\t2,000.00\t2,000.00\t2,000.00\t*\t0.00\t2,100.00\t105\t-100.00\t0.00",
      // 2000 / 3000 = 66.7 %, 2100 / 3000 = 70 %
      "100000 Series Subtotal:\t\t3,000.00\t3,000.00\t2,000.00\t67\t1,000.00\t2,100.00\t70\t-100.00\t1,000.00",
      "",
      "200100 S\tLine 200100\t1,000.00\t1,000.00\t400.00\t*\t600.00\t0.00\t0\t400.00\t1,000.00",
      // Paid 500 beyond the budget: balance 0, not -500.
      "200200 E\tLine 200200\t1,000.00\t1,000.00\t1,500.00\t*\t-500.00\t1,500.00\t150\t0.00\t0.00",
      // The series' balance is 1000 + 0, not its budget less its payments.
      "200000 Series Subtotal:\t\t2,000.00\t2,000.00\t1,900.00\t95\t100.00\t1,500.00\t75\t400.00\t1,000.00",
      "",
      "\tLabor Subtotal:\t1,000.00\t1,000.00\t0.00\t\t1,000.00\t0.00\t\t0.00\t1,000.00",
      "\tMaterial Subtotal:\t2,000.00\t2,000.00\t2,000.00\t\t0.00\t2,100.00\t\t-100.00\t0.00",
      "\tSubcontract Subtotal:\t1,000.00\t1,000.00\t400.00\t\t600.00\t0.00\t\t400.00\t1,000.00",
      "\tEquipment Subtotal:\t1,000.00\t1,000.00\t1,500.00\t\t-500.00\t1,500.00\t\t0.00\t0.00",
      // 3900 / 5000 = 78 %, 3600 / 5000 = 72 %
      "Harbor Tower Job Totals:\t\t5,000.00\t5,000.00\t3,900.00\t78\t1,100.00\t3,600.00\t72\t300.00\t2,000.00",
      "",
  };
  EXPECT_EQ(section(lines, "J1  Harbor Tower", "J2  Mill Street", {5}), want);
  // A budget of 0: both percentages 0. The report: 4200 / 5000 = 84 %,
  // 3900 / 5000 = 78 %.
  const std::vector<std::string> rest = {
      "J2  Mill Street",
      "100100 L\tLine 100100\t500.00\t0.00\t300.00\t*\t-300.00\t300.00\t0\t0.00\t0.00",
      "100000 Series Subtotal:\t\t500.00\t0.00\t300.00\t0\t-300.00\t300.00\t0\t0.00\t0.00",
      "",
      "\tLabor Subtotal:\t500.00\t0.00\t300.00\t\t-300.00\t300.00\t\t0.00\t0.00",
      "Mill Street Job Totals:\t\t500.00\t0.00\t300.00\t0\t-300.00\t300.00\t0\t0.00\t0.00",
      "",
      "Grand Totals for this Report\t\t5,500.00\t5,000.00\t4,200.00\t84\t800.00\t3,900.00\t78\t300.00\t2,000.00",
      "",
      "",
  };
  EXPECT_EQ(section(lines, "J2  Mill Street", "Report Parameters:", {5}), rest);
}

// Change orders after each code: five columns, the amount in the third
// and the text in the fifth.
TEST_F(PaidVsUnpaidTest, ChangeOrdersInFiveColumns) {
  add(JCCOH, [] {
    JCCOH.COID = 1;
    JCCOH.JobID = "J1";
    JCCOH.ChangeOrderID = "CO-1";
    JCCOH.Description = "Deeper footings";
    JCCOH.Status = "Approved";
  });
  add(JCCOD, [] {
    JCCOD.COID = 1;
    JCCOD.JobID = "J1";
    JCCOD.CostCode = "100100L";
    JCCOD.ChangeOrderID = "CO-1";
    JCCOD.BudgetRevisionAmt = rt::Decimal(-150);
  });
  format_.ChangeOrderDetail = 1;
  const auto lines = run();
  const auto j1 = section(lines, "J1  Harbor Tower", "J2  Mill Street");
  ASSERT_GE(j1.size(), 3u);
  EXPECT_EQ(j1[2], "\t\t-150.00\t\tC/O: CO-1 Deeper footings    Approved");
}

// Group-code order: the group's invoiced column shows the last line's
// percent complete, held to 100 where another group follows; its paid
// percent and amounts are the group's own.
TEST_F(PaidVsUnpaidTest, GroupOrder) {
  format_.PrintOrder = "G";
  regroup("100100", "L", "A");
  regroup("100200", "M", "A");
  regroup("200100", "S", "B");
  regroup("200200", "E", "B");
  const auto lines = run();
  const std::string* a = find(lines, "\tGroup A Total:");
  ASSERT_NE(a, nullptr);
  const auto c = columns(*a);
  ASSERT_EQ(c.size(), 11u);
  EXPECT_LE(analysistest::amount(c[5]), rt::Decimal(100));
  EXPECT_EQ(c[2] + "|" + c[4] + "|" + c[7] + "|" + c[8] + "|" + c[9] + "|" + c[10],
            "3,000.00|2,000.00|2,100.00|70|-100.00|1,000.00");
  ASSERT_NE(find(lines, "\tGroup B Total:"), nullptr);
}

// The first page as a picture and as text: the vendor band prints the
// overpaid line's unpaid amount with its sign.
TEST_F(PaidVsUnpaidTest, FirstPageRendered) {
  expectFirstPage("paid_vs_unpaid", "Accounts Payable: Paid vs Unpaid Invoices",
                  {{"Budgets", "Invoiced"}, {"Original", "Balance to Pay"}},
                  {{"-100.00", "line 100200's unpaid amount, signed"}, {"3,900.00", "J1's invoiced amount"}});
}

// An unattended run writes its PDF; nothing selected says so.
TEST_F(PaidVsUnpaidTest, UnattendedRunAndNothingToPrint) {
  const std::string pdf = unattendedPdf();
  expectNothingToPrint(pdf, "K1", "Your Limits have excluded all 5 records!");
}

}  // namespace

namespace {

// Cancel between slices of jobs: after "&Yes" and "&No" nothing is
// previewed and the run answers cancelled.
TEST_F(PaidVsUnpaidTest, CancelledMidRunPreviewsNothing) {
  expectCancelledMidRun([this](const char* id) { line(id, "100100", "L", 10, 10, 10); });
}

}  // namespace
