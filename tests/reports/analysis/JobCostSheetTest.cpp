// Report type O end to end: a job's budgets by cost type, each code's ledger
// rows described by their source, the code's figures; unposted costs,
// hours, the cost exception choosing jobs; no export.
#include <gtest/gtest.h>

#include "ReportFixture.h"

namespace {

using analysistest::add;
using namespace tlyjc;
namespace fs = std::filesystem;

class JobCostSheetTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P607$PROGRESSWINDOW";
    estimateCompany();
    grantPayroll(true, true);  // the employee lines print
    budgetLine("J2", "03-200", "G", "", 100, 125);
    add(PREMP, [] {
      PRE.EmployeeID = 5;
      PRE.LastName = "Reyes";
      PRE.FirstName = "  dana";
    });
    add(ARCUST, [] {
      ARC.CustomerID = 21;
      ARC.CustomerName = "Harbor Trust";
    });
    add(APINV, [] {
      API.InvoiceID = 9;
      API.InvoiceNo = "INV-77";
    });
    add(ARINV, [] {
      ARI.InvoiceID = 3;
      ARI.InvoiceNo = "AR-3";
    });
    add(INMASTER, [] {
      INM.ItemID = "BOLT-1";
      INM.Description = "Anchor bolts";
    });
    format_.AnalysisType = "O";
    format_.Orientation = "L";
  }
  struct Ledger {
    const char* code;
    const char* type;
    const char* debit;
    double quantity;
    int amount;
    const char* text;
    std::uint32_t employee = 0, vendor = 0, customer = 0, apInvoice = 0, arInvoice = 0;
    int billed = 0;
    const char* journal = "";
    const char* item = "";
  };
  void ledger(const char* job, const Ledger& l) {
    add(GLTRANS, [&] {
      GLT.RecordID = ++ledgerRows_;
      GLT.SubsidiaryID = "J";
      GLT.JobID = job;
      GLT.CostCode = l.code;
      GLT.CostType = l.type;
      GLT.TransDate = rt::DATE(3, 2, 2026);
      GLT.CreditDebit = l.debit;
      GLT.SubsidiaryQuantity = rt::Decimal::fromDouble(l.quantity);
      GLT.Amount = rt::Decimal(l.amount);
      GLT.Description = l.text;
      GLT.EmployeeID = l.employee;
      GLT.VendorID = l.vendor;
      GLT.CustomerID = l.customer;
      GLT.APInvoiceID = l.apInvoice;
      GLT.ARInvoiceID = l.arInvoice;
      GLT.Billed = static_cast<std::uint8_t>(l.billed);
      GLT.JournalID = l.journal;
      GLT.ItemID = l.item;
    });
  }
  // The run's pages as text (the report exports nothing).
  std::string pages(int* count = nullptr) { return pdfPages(count); }
  std::int32_t ledgerRows_ = 0;
};

// Each row's description from its source, its unit cost over the rounded
// quantity (0 over none), credits negated; the codes' percent complete.
TEST_F(JobCostSheetTest, TransactionLinesAndCodeFigures) {
  ledger("J1", {"01-100", "L", "D", 3.333, 100, "Weekly time", 5});
  ledger("J1", {"01-100", "L", "C", 0, 40, "Refund", 0, 7, 0, 9});
  ledger("J1", {"01-100", "L", "D", 2, 60, "Payroll EMP(5) week 3"});
  ledger("J1", {"01-100", "L", "D", 1, 10, "Payroll EMP(5 no close"});
  ledger("J1", {"01-110", "M", "D", 4, 80, "Item: B1, box of 50", 0, 0, 0, 0, 0, 0, "INV", "BOLT-1"});
  ledger("J1", {"01-110", "M", "D", 1, 5, "Billing adj", 0, 0, 21, 0, 3});
  ledger("J1", {"01-110", "M", "D", 1, 6, "Billed adj", 0, 0, 21, 0, 3, 1});
  format_.SelectedJobs = 1;
  format_.JobFrom = "J1";
  format_.JobTo = "J2";
  const std::string text = pages();
  for (const char* want : {"(5) Reyes, d. - Weekly time", "30.03", "APInv#INV-77 - (7) Bayside Co - Refund", "-40.00",
                           "Payroll EMP(5) week 3 Reyes, d.", "Payroll EMP(5 no close Unknown,",
                           "( B1)Anchor bolts, box of 50", "20.00", "ARInv#AR-3 - (21) Harbor Tru - Billing a",
                           "(21) Harbor Tru - Billed adj", "Budget Amount Totals:", "75.00%", "125.00%",
                           "Job Cost Sheet by Cost Code"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("Export"), std::string::npos);
  picture(rt::pdfFolder() + "/Job Cost Analysis Report.pdf", "job_cost_sheet");
}

// The cost exception chooses jobs: J1 has a line over 1,000.00, so all its
// lines print, those under it too; J2 has none and is left out.
TEST_F(JobCostSheetTest, CostExceptionChoosesJobsNotLines) {
  format_.CTDException = rt::Decimal(1000);
  const std::string text = pages();
  EXPECT_NE(text.find("Harbor Tower"), std::string::npos) << text;
  EXPECT_NE(text.find("Line 01-110"), std::string::npos) << "a line under the exception still counts";
  EXPECT_EQ(text.find("Mill Street"), std::string::npos);
}

// The window chooses jobs only: the budget summary and the code figures
// read the budgets as stored, as the cost and the contract are. 01-100 L's
// stored 1,200.00 holds CO-9's 200.00, approved 6/01/26 after the window's
// end: 900.00 of 1,200.00 is 75.00 % (not 900.00 of 1,000.00, 90.00 %);
// the job's remaining budget 4,100.00 - 2,700.00 = 1,400.00.
TEST_F(JobCostSheetTest, WindowLeavesTheBudgetAsStored) {
  estimateChangeOrder(9, "J1", "01-100L", "CO-9", "Approved", 200, 0, rt::DATE(6, 1, 2026));
  ledger("J1", {"01-100", "L", "D", 1, 0, "Weekly time"});  // 3/02/26: J1 has a row in the window
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  const std::string text = pages();
  EXPECT_NE(text.find("Harbor Tower"), std::string::npos) << text;
  EXPECT_NE(text.find("75.00%"), std::string::npos) << text;
  EXPECT_EQ(text.find("90.00%"), std::string::npos);
  EXPECT_NE(text.find("1,400.00"), std::string::npos);
}

// Unposted timesheet and payables costs join their own line's costs; the
// hours summary adds the labour and burden lines' splits.
TEST_F(JobCostSheetTest, UnpostedCostsAndHours) {
  unpostedTime("J1", "01-100L", 50);
  db::OPEN(JCCOST);
  db::CLEAR(JCCOST);
  JCC.JobID = "J1";
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (db::NEXT(JCCOST); rt::ERRORCODE() == 0 && JCC.JobID.clip() == "J1"; db::NEXT(JCCOST)) {
    if (JCC.CostType.clip() == "L") {
      JCC.RegularHoursToDate = rt::Decimal(20);
      JCC.OvertimeHoursToDate = rt::Decimal(4);
      JCC.PremiumHoursToDate = rt::Decimal(1);
      JCC.RegularCostToDate = rt::Decimal(700);
      JCC.OvertimeCostToDate = rt::Decimal(150);
      JCC.PremiumCostToDate = rt::Decimal(50);
      db::PUT(JCCOST);
    }
  }
  db::CLOSE(JCCOST);
  format_.UDJournal1 = 1;
  format_.UsePriorMonthBudgets = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  const std::string text = pages();
  // 900.00 posted and 50.00 unposted against 1,200.00.
  EXPECT_NE(text.find("950.00"), std::string::npos) << text;
  EXPECT_NE(text.find("79.17%"), std::string::npos);
  // Hours 25 (20 regular, 5 overtime) for 900.00: 36.00 an hour; with the
  // burden line's 100.00, 40.00.
  EXPECT_NE(text.find("Summary of Hours Worked"), std::string::npos);
  EXPECT_NE(text.find("36.00"), std::string::npos);
  EXPECT_NE(text.find("40.00"), std::string::npos);
  EXPECT_NE(text.find("35.00"), std::string::npos) << "700.00 over 20 regular hours";
}

// A new page for every job but the first; nothing selected says so.
TEST_F(JobCostSheetTest, PageBreakBetweenJobsAndNothingToPrint) {
  format_.PaginateJobs = 1;
  int count = 0;
  pages(&count);
  EXPECT_EQ(count, 3);
  format_.LimitID = 6;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "K1";
  ui::Script s;
  s.answer(1, "Your Limits have excluded all 6 records!");
  print(s);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Nothing to Print...");
}

}  // namespace
