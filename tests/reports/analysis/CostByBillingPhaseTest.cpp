// Report type S end to end through the dispatcher: phases with the lines
// they bill, the unallocated lines, change orders after each code or in a
// section of their own, the totals of every level with the estimated
// profit, hours with and without burden, and the ledger detail of each line
// with its filter, on both kinds of company.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "calc/CalcQueues.h"
#include "db/Connection.h"
#include "reports/analysis/PhaseTransactions.h"
#include "rt/Strings.h"
#include "support/ServerCompany.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

// J1 Harbor Tower (billing by draw request, "A")
//   phase 01 Foundations  contract 100,000, billed 40,000: 100100L, 100200M
//   phase 02 Framing      contract  50,000, nothing billed, no line
//   phase 03 Extra footings (billing change order 001) contract 5,000, billed 2,500
//   phase 04 of a change order's own id: not shown, nor its line 300100L
//   100100 L  budget 60,000, cost 50,000 (2,000 of it change orders), 100 hours
//   100200 M  budget 20,000, cost 25,000
//   200100 S  budget 10,000, cost  4,000 (100 of it change orders): no phase
//   200200 B  budget  3,000, cost  1,500: no phase
//   change orders 001 Approved (100100L 3,000 / 2,000), 002 Pending
//   (100200M 1,000), 003 Internal (200100S 500 / 100), 004 Rejected
// J2 Mill Street (unit price, "U"), no phase: 100100 L budget 1,000, cost
//   800; its own change order 001 (100100L 300 / 50).
class CostByBillingPhaseTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    if (HasFatalFailure()) return;
    beforeRows();
    if (HasFatalFailure() || IsSkipped()) return;
    progress_ = "P420$PROGRESSWINDOW";
    format_.AnalysisType = "S";
    add(JCHEADER, [] {
      JCH.JobID = "J1";
      JCH.JobName = "Harbor Tower";
      JCH.Active = 1;
      JCH.BillingType = "A";
    });
    add(JCHEADER, [] {
      JCH.JobID = "J2";
      JCH.JobName = "Mill Street";
      JCH.Active = 1;
      JCH.BillingType = "U";
    });
    phaseLine("J1", "100100", "L", 60000, 50000, 2000);
    changeLine("J1", "100100", "L", [] {
      JCC.UnitsToDate = rt::Decimal(100);
      JCC.RegularHoursToDate = rt::Decimal(80);
      JCC.OvertimeHoursToDate = rt::Decimal(15);
      JCC.PremiumHoursToDate = rt::Decimal(5);
      JCC.RegularCostToDate = rt::Decimal(40000);
      JCC.OvertimeCostToDate = rt::Decimal(8000);
      JCC.PremiumCostToDate = rt::Decimal(2000);
    });
    phaseLine("J1", "100200", "M", 20000, 25000, 0);
    phaseLine("J1", "200100", "S", 10000, 4000, 100);
    phaseLine("J1", "200200", "B", 3000, 1500, 0);
    changeLine("J1", "200200", "B", [] {
      JCC.RegularCostToDate = rt::Decimal(1000);
      JCC.OvertimeCostToDate = rt::Decimal(500);
    });
    phaseLine("J1", "300100", "L", 1000, 500, 0);
    phaseLine("J2", "100100", "L", 1000, 800, 0);
    changeLine("J2", "100100", "L", [] {
      JCC.UnitsToDate = rt::Decimal(10);
      JCC.RegularHoursToDate = rt::Decimal(10);
      JCC.RegularCostToDate = rt::Decimal(800);
    });
    phase("J1", 1, "01", 1, "Foundations", 100000, 40000, 0, "", {"100100L", "100200M"});
    phase("J1", 2, "02", 2, "Framing", 50000, 0, 0, "", {});
    phase("J1", 3, "03", 3, "Extra footings", 5000, 2500, 1, "", {});
    phase("J1", 4, "04", 4, "Own order", 700, 0, 0, "CO-X", {"300100L"});
    changeOrder(1, "J1", "001", "Approved", 8000, {{"100100L", 3000, 2000}});
    changeOrder(2, "J1", "002", "Pending", 1000, {{"100200M", 1000, 0}});
    changeOrder(3, "J1", "003", "Internal", 500, {{"200100S", 500, 100}});
    changeOrder(4, "J1", "004", "Rejected", 900, {});
    changeOrder(5, "J2", "001", "Approved", 300, {{"100100L", 300, 50}});
  }
  virtual void beforeRows() {}

  void phaseLine(const char* job, const char* code, const char* type, int budget, int cost, int changeOrderCost) {
    line(job, code, type, cost, budget, budget);
    changeLine(job, code, type, [&] { JCC.CHANGEORDERCOSTTODATE = rt::Decimal(changeOrderCost); });
  }
  void phase(const char* job, std::int32_t id, const char* number, int sort, const char* description, int contract,
             int billed, std::int32_t coid, const char* changeOrderId, std::vector<const char*> masks) {
    add(JCPHASE, [&] {
      JCP.RecordID = id;
      JCP.JobID = job;
      JCP.PhaseNumber = number;
      JCP.SortID = static_cast<std::uint16_t>(sort);
      JCP.Description = description;
      JCP.ContractAmount = rt::Decimal(contract);
      JCP.PriorBilled = rt::Decimal(billed);
      JCP.COID = coid;
      JCP.ChangeOrderID = changeOrderId;
    });
    for (const char* mask : masks)
      add(JCBILLCODE, [&] {
        JCB.RecordID = ++billCodes_;
        JCB.JobID = job;
        JCB.PhaseNumber = number;
        JCB.CostCode = mask;
        JCB.JCPRecordID = id;
      });
  }
  struct Detail {
    const char* mask;
    int budget, cost;
  };
  void changeOrder(std::int32_t coid, const char* job, const char* id, const char* status, int amount,
                   std::vector<Detail> details) {
    add(JCCOH, [&] {
      JCCOH.COID = coid;
      JCCOH.JobID = job;
      JCCOH.ChangeOrderID = id;
      JCCOH.Description = std::string("Change ") + id;
      JCCOH.Status = status;
      JCCOH.ApprovedAmt = rt::Decimal(amount);
    });
    for (const Detail& d : details)
      add(JCCOD, [&] {
        JCCOD.CODID = ++details_;
        JCCOD.COID = coid;
        JCCOD.JobID = job;
        JCCOD.CostCode = d.mask;
        JCCOD.ChangeOrderID = id;
        JCCOD.BudgetRevisionAmt = rt::Decimal(d.budget);
        JCCOD.CostToDate = rt::Decimal(d.cost);
      });
  }
  // The export with every cell's blanks trimmed (amounts are written at
  // their picture's full width).
  std::vector<std::string> trimmedRun() {
    std::vector<std::string> out;
    for (const std::string& l : run()) {
      std::string row;
      const auto c = columns(l);
      for (std::size_t i = 0; i < c.size(); ++i) row += (i ? "\t" : "") + rt::CLIP(rt::LEFT(c[i]));
      out.push_back(row);
    }
    return out;
  }
  std::int32_t billCodes_ = 0, details_ = 0;
};

TEST_F(CostByBillingPhaseTest, PhasesUnallocatedLinesAndTotalsToTheCent) {
  const auto raw = run();
  ASSERT_GE(raw.size(), 4u);
  EXPECT_EQ(raw[1], "Cost & Revenue by Billing Phase");
  EXPECT_EQ(raw[3], "\tCode\tDescription\tContract\tBilled to Date\t% Billed\tBudget\tCost to Date\t% Comp.\tEst "
                    "Profit\t% Profit");
  // Amounts and percentages at their pictures' full width.
  const std::string* phase = find(raw, "Billing Phase\t01\t");
  ASSERT_NE(phase, nullptr);
  EXPECT_EQ(columns(*phase)[3], "           100,000.00");
  EXPECT_EQ(columns(*phase)[5], "  40%");

  const auto lines = trimmedRun();
  const std::vector<std::string> j1 = {
      "Job J1 - Harbor Tower",
      "Base Contract",
      "Billing Phase\t01\tFoundations\t100,000.00\t40,000.00\t40%\t0.00\t0.00\t0%",
      // 50,000 / 60,000 = 83.3 %
      "\t100100L\tLine 100100\t0.00\t0.00\t0%\t60,000.00\t50,000.00\t83%",
      "\t100200M\tLine 100200\t0.00\t0.00\t0%\t20,000.00\t25,000.00\t125%",
      // 75,000 / 80,000 = 93.75 %, rounded up; profit 100,000 - 80,000
      "\tTotals for Phase 01 Foundations\t\t100,000.00\t40,000.00\t40%\t80,000.00\t75,000.00\t94%\t20,000.00\t20%",
      "",
      "Billing Phase\t02\tFraming\t50,000.00\t0.00\t0%\t0.00\t0.00\t0%",
      "\tTotals for Phase 02 Framing\t\t50,000.00\t0.00\t0%\t0.00\t0.00\t0%\t50,000.00\t100%",
      "",
      "Unallocated\t\tNot assigned to billing phase\t0.00\t0.00\t0%\t0.00\t0.00\t0%",
      "\t200100S\tLine 200100\t0.00\t0.00\t0%\t10,000.00\t4,000.00\t40%",
      "\t200200B\tLine 200200\t0.00\t0.00\t0%\t3,000.00\t1,500.00\t50%",
      "\tTotals for Unallocated Cost Codes\t\t0.00\t0.00\t0%\t13,000.00\t5,500.00\t42%\t-13,000.00\t0%",
      "",
      // 40,000 / 150,000 = 26.7 %; 80,500 / 93,000 = 86.6 %; 57,000 / 150,000 = 38 %
      "\tBase Contract Totals:\t\t150,000.00\t40,000.00\t27%\t93,000.00\t80,500.00\t87%\t57,000.00\t38%",
      "",
      // The phase billing change order 001 heads it, under its id.
      "Change Orders",
      "Change Order\t001\tExtra footings\t5,000.00\t2,500.00\t50%\t0.00\t0.00\t0%",
      "\tTotals for Change Order 001\t\t5,000.00\t2,500.00\t50%\t0.00\t0.00\t0%\t5,000.00\t100%",
      "",
      "\tChange Order Totals:\t\t5,000.00\t2,500.00\t50%\t0.00\t0.00\t0%\t5,000.00\t100%",
      "",
      "\tTotals for Job J1\t\t155,000.00\t42,500.00\t27%\t93,000.00\t80,500.00\t87%\t62,000.00\t40%",
      "",
      "",
      "",
  };
  EXPECT_EQ(section(lines, "Job J1", "Job J2"), j1);
  // A job without phases: all its lines unallocated. Two jobs: the report's
  // totals (81,300 / 94,000 = 86.5 %; 61,000 / 155,000 = 39.4 %).
  const std::vector<std::string> j2 = {
      "Job J2 - Mill Street",
      "Base Contract",
      "Unallocated\t\tNot assigned to billing phase\t0.00\t0.00\t0%\t0.00\t0.00\t0%",
      "\t100100L\tLine 100100\t0.00\t0.00\t0%\t1,000.00\t800.00\t80%",
      "\tTotals for Unallocated Cost Codes\t\t0.00\t0.00\t0%\t1,000.00\t800.00\t80%\t-1,000.00\t0%",
      "",
      "\tBase Contract Totals:\t\t0.00\t0.00\t0%\t1,000.00\t800.00\t80%\t-1,000.00\t0%",
      "",
      "\tTotals for Job J2\t\t0.00\t0.00\t0%\t1,000.00\t800.00\t80%\t-1,000.00\t0%",
      "",
      "\tGrand Totals:\t\t155,000.00\t42,500.00\t27%\t94,000.00\t81,300.00\t86%\t61,000.00\t39%",
      "",
  };
  EXPECT_EQ(section(lines, "Job J2", "Report Parameters:"), j2);

  // One job: no grand totals.
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J2";
  EXPECT_EQ(find(trimmedRun(), "\tGrand Totals:"), nullptr);
}

// Under a window a line no phase bills costs what the calculation counts
// inside it, while a billed line keeps its stored cost. March 2026: J1's
// 200100 S has 300.00 posted on 3/10 and 200.00 on 5/01, 200200 B nothing
// inside; J2 has no ledger row inside and is left out. Unallocated: budget
// 10,000 + 3,000 = 13,000.00, cost 300.00 + 0.00 = 300.00 (2 %); the
// phase's lines 50,000.00 and 25,000.00 as stored.
TEST_F(CostByBillingPhaseTest, UnallocatedLinesCostTheWindowsLedgerRows) {
  std::uint32_t id = 0;
  for (const auto& [date, amount] : {std::pair{rt::DATE(3, 10, 2026), 300}, {rt::DATE(5, 1, 2026), 200}})
    add(GLTRANS, [&] {
      GLT.RecordID = ++id;
      tlytest::ledgerKeys("J1", "200100", "S");
      GLT.TransDate = date;
      GLT.Posted = 1;
      GLT.CreditDebit = "D";
      GLT.Amount = rt::Decimal(amount);
    });
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(3, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  const auto lines = trimmedRun();
  const std::vector<std::string> unallocated = {
      "Unallocated\t\tNot assigned to billing phase\t0.00\t0.00\t0%\t0.00\t0.00\t0%",
      "\t200100S\tLine 200100\t0.00\t0.00\t0%\t10,000.00\t300.00\t3%",
      "\t200200B\tLine 200200\t0.00\t0.00\t0%\t3,000.00\t0.00\t0%",
      "\tTotals for Unallocated Cost Codes\t\t0.00\t0.00\t0%\t13,000.00\t300.00\t2%\t-13,000.00\t0%",
      "",
  };
  EXPECT_EQ(section(lines, "Unallocated", "\tBase Contract Totals:"), unallocated);
  EXPECT_NE(find(lines, "\t100100L\tLine 100100\t0.00\t0.00\t0%\t60,000.00\t50,000.00\t83%"), nullptr);
  EXPECT_NE(find(lines, "\t100200M\tLine 100200\t0.00\t0.00\t0%\t20,000.00\t25,000.00\t125%"), nullptr);
  EXPECT_EQ(find(lines, "Job J2 - Mill Street"), nullptr);
}

// After each code: every change order of the line follows it (three blanks
// and its id as code), and the base line costs less its change orders'
// costs, unallocated lines too.
TEST_F(CostByBillingPhaseTest, ChangeOrdersAfterEachCode) {
  format_.ChangeOrderDetail = 1;
  const auto raw = run();
  const auto lines = section(raw, "Job J1", "Job J2");
  const auto at = [&](const std::string& start) {
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    return it == lines.end() ? std::vector<std::string>{} : columns(*it);
  };
  const auto base = at("\t100100L\t");
  ASSERT_EQ(base.size(), 9u);
  EXPECT_EQ(rt::CLIP(rt::LEFT(base[7])), "48,000.00") << "50,000 less 2,000 of change orders";
  const auto co1 = at("\t   001\t");
  ASSERT_EQ(co1.size(), 9u);
  EXPECT_EQ(co1[2], "Change 001");
  EXPECT_EQ(rt::CLIP(rt::LEFT(co1[6])) + "|" + rt::CLIP(rt::LEFT(co1[7])) + "|" + rt::CLIP(rt::LEFT(co1[8])),
            "3,000.00|2,000.00|67%");
  EXPECT_FALSE(at("\t   002\t").empty()) << "a pending change order follows its line too";
  const auto unallocated = at("\t200100S\t");
  ASSERT_EQ(unallocated.size(), 9u);
  EXPECT_EQ(rt::CLIP(rt::LEFT(unallocated[7])), "3,900.00") << "4,000 less 100 of change orders";
  EXPECT_FALSE(at("\t   003\t").empty());
  EXPECT_TRUE(at("\t   004\t").empty()) << "a change order without rows has no line";
}

// After base costs: approved and internal change orders in their own
// section with their lines and totals; pending and rejected ones nowhere.
// Keeping internal ones in the base puts them after their lines instead.
TEST_F(CostByBillingPhaseTest, ChangeOrdersAfterBaseCosts) {
  format_.ChangeOrderDetail = 2;
  const auto lines = trimmedRun();
  const std::vector<std::string> section1 = {
      "Change Orders",
      "Change Order\t001\tExtra footings\t5,000.00\t2,500.00\t50%\t0.00\t0.00\t0%",
      "\t100100L\tLine 100100\t0.00\t0.00\t0%\t3,000.00\t2,000.00\t67%",
      "\tTotals for Change Order 001\t\t5,000.00\t2,500.00\t50%\t3,000.00\t2,000.00\t67%\t2,000.00\t40%",
      "",
      "Change Order\t003\tChange 003\t500.00\t0.00\t0%\t0.00\t0.00\t0%",
      "\t200100S\tLine 200100\t0.00\t0.00\t0%\t500.00\t100.00\t20%",
      "\tTotals for Change Order 003\t\t500.00\t0.00\t0%\t500.00\t100.00\t20%\t0.00\t0%",
      "",
      // 2,500 / 5,500 = 45.5 %; 2,100 / 3,500 = 60 %; 2,000 / 5,500 = 36.4 %
      "\tChange Order Totals:\t\t5,500.00\t2,500.00\t45%\t3,500.00\t2,100.00\t60%\t2,000.00\t36%",
      "",
  };
  EXPECT_EQ(section(lines, "Change Orders", "\tTotals for Job J1"), section1);
  // J2's change order of the same id is its own.
  const auto j2 = section(lines, "Job J2", "\tGrand Totals:");
  EXPECT_NE(std::find(j2.begin(), j2.end(), "\t100100L\tLine 100100\t0.00\t0.00\t0%\t300.00\t50.00\t17%"), j2.end());

  format_.SelectedEquipment = 1;
  const auto kept = trimmedRun();
  const auto j1 = section(kept, "Job J1", "Job J2");
  EXPECT_NE(std::find(j1.begin(), j1.end(), "\t003\tChange 003\t0.00\t0.00\t0%\t500.00\t100.00\t20%"), j1.end())
      << "after its base line";
  EXPECT_EQ(find(j1, "Change Order\t003"), nullptr);
}

// Hours worked from the labour lines, burdened rates from the burden lines
// of the job; a job without burden prints no burdened rates.
TEST_F(CostByBillingPhaseTest, HoursWithAndWithoutBurden) {
  format_.UsePriorMonthBudgets = 1;
  const auto lines = run();
  const auto j1 = section(lines, "\tTotals for Job J1", "Job J2");
  const std::vector<std::string> want = {
      "Summary of Hours Worked\t\tRegular\tOvertime\tTotal",
      // 40,000 / 80; 10,000 / 20; 50,000 / 100
      "\tHours Worked\t80.00\t20.00\t100.00",
      "\tAverage Rate\t500.00\t500.00\t500.00",
      "",
  };
  ASSERT_GE(j1.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(j1.begin() + 2, j1.begin() + 6), want);
  {
    auto lock = LaborHoursQueue.lock();
    LaborHoursQueue.JOBID = "J1";
    ASSERT_TRUE(LaborHoursQueue.get(rt::QueueKey<LaborHoursRow>{rt::ascNoCase(&LaborHoursRow::JOBID)}));
    // (40,000 + 1,000) / 80; (10,000 + 500) / 20; (50,000 + 1,500) / 100
    EXPECT_EQ(LaborHoursQueue.BURDENEDAVGREGRATE.value(), rt::Decimal::fromRaw(51250, 2));
    EXPECT_EQ(LaborHoursQueue.BURDENEDAVGOVTRATE.value(), rt::Decimal(525));
    EXPECT_EQ(LaborHoursQueue.BURDENEDAVGRATE.value(), rt::Decimal(515));
    LaborHoursQueue.JOBID = "J2";
    ASSERT_TRUE(LaborHoursQueue.get(rt::QueueKey<LaborHoursRow>{rt::ascNoCase(&LaborHoursRow::JOBID)}));
    EXPECT_TRUE(LaborHoursQueue.TOTALBURDEN.value().isZero());
    EXPECT_EQ(LaborHoursQueue.AVGRATE.value(), rt::Decimal(80));
  }
}

// The first page with "Include Detail", as a picture and as text.
TEST_F(CostByBillingPhaseTest, FirstPageRendered) {
  format_.UDJournal2Text = "1";
  add(GLTRANS, [] {
    GLT.JobID = "J1";
    GLT.CodeTypeGroup = "100100L";
    GLT.CostType = "L";
    GLT.JournalID = "PR";
    GLT.JournalNo = rt::Decimal(12);
    GLT.LineNo = rt::Decimal(1);
    GLT.TransDate = rt::DATE(3, 5, 2026);
    GLT.CreditDebit = "D";
    GLT.Amount = rt::Decimal(1234);
    GLT.Description = "Regular pay";
  });
  expectFirstPage("cost_by_billing_phase", "Cost & Revenue by Billing Phase",
                  {{"Contract", "Billed to Date"}, {"Budget", "% Profit"}},
                  {{"Job J1 - Harbor Tower", ""},
                   {"PR 12-1", "the transaction's journal"},
                   {"1,234.00", ""},
                   {"20,000.00", "phase 01's estimated profit"}});
}

// ---- the ledger detail, on both kinds of company ---------------------------

class PhaseDetailTest : public CostByBillingPhaseTest, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void beforeRows() override {
    if (GetParam() == tlytest::Backend::Server) moveToServer();
  }
  void SetUp() override {
    CostByBillingPhaseTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    format_.UDJournal2Text = "11";  // detail, payroll merged by transaction
    grantPayroll(true, true);       // the employee lines print
    add(PREMP, [] {
      PRE.EmployeeID = 5;
      PRE.LastName = "Doe";
      PRE.FirstName = "Jane";
    });
    add(PRTRANS, [] {
      PRTR.TransID = 77;
      PRTR.PaymentDate = rt::DATE(3, 13, 2026);
    });
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Keel Concrete";
    });
    add(APINV, [] {
      API.InvoiceID = 9;
      API.InvoiceNo = "INV-9";
    });
    add(APINV, [] { API.InvoiceID = 10; });
    add(ARCUST, [] {
      ARC.CustomerID = 3;
      ARC.CustomerName = "Harbor Development";
    });
    add(ARINV, [] {
      ARI.InvoiceID = 4;
      ARI.InvoiceNo = "R-4";
    });
    add(INMASTER, [] {
      INM.ItemID = "BOLT";
      INM.Description = "Hex bolts";
    });
    // One payroll transaction: a credit of 100.00 and a debit of 40.00 of
    // 8 and 3 hours, and its burden.
    ledger("J1", "100100L", "PR", 1, "C", 100, [] {
      GLT.EmployeeID = 5;
      GLT.PRTransIID = 77;
      GLT.SubsidiaryQuantity = rt::Decimal(8);
      GLT.Description = "Regular pay";
    });
    ledger("J1", "100100L", "PR", 2, "D", 40, [] {
      GLT.EmployeeID = 5;
      GLT.PRTransIID = 77;
      GLT.SubsidiaryQuantity = rt::Decimal(3);
      GLT.Description = "Regular pay";
    });
    ledger("J1", "100100L", "PR", 3, "D", 15, [] {
      GLT.EmployeeID = 5;
      GLT.PRTransIID = 77;
      GLT.Description = "Burden FICA";
    });
    ledger("J1", "100200M", "AP", 1, "D", 250, [] {
      GLT.VendorID = 7;
      GLT.APInvoiceID = 9;
      GLT.SubsidiaryQuantity = rt::Decimal(2);
      GLT.SubsidiaryUnit = "Tons";
      GLT.Description = "Rebar";
    });
    ledger("J1", "100200M", "AP", 2, "D", 30, [] {
      GLT.VendorID = 7;
      GLT.APInvoiceID = 10;
      GLT.Description = "Freight";
    });
    ledger("J1", "200100S", "AR", 1, "D", 20, [] {
      GLT.CustomerID = 3;
      GLT.ARInvoiceID = 4;
      GLT.Description = "Progress billing";
    });
    ledger("J1", "200100S", "INV", 1, "D", 12, [] {
      GLT.ItemID = "BOLT";
      GLT.Description = "Item:BOLT, 50 each";
    });
    ledger("J1", "200100S", "C/R", 1, "C", 999, [] { GLT.Description = "Receipt"; });
  }
  template <class Fill>
  void ledger(const char* job, const char* mask, const char* journal, int lineNo, const char* side, int amount,
              Fill fill) {
    add(GLTRANS, [&] {
      GLT.RecordID = ++ledgerRows_;
      GLT.JobID = job;
      GLT.CodeTypeGroup = mask;
      GLT.CostCode = std::string(mask).substr(0, 6);
      GLT.CostType = std::string(mask).substr(6, 1);
      GLT.JournalID = journal;
      GLT.JournalNo = rt::Decimal(12);
      GLT.LineNo = rt::Decimal(lineNo);
      GLT.TransDate = rt::DATE(3, 5, 2026);
      GLT.CreditDebit = side;
      GLT.Amount = rt::Decimal(amount);
      fill();
    });
  }
  std::uint32_t ledgerRows_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, PhaseDetailTest, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// Each line lists its transactions and costs their sum: the payroll rows
// of one transaction merged (-100.00 + 40.00 = -60.00, dated with the
// payroll transaction), the burden apart, each description's form; cash
// receipts never.
TEST_P(PhaseDetailTest, LinesListTheirTransactions) {
  const auto lines = trimmedRun();
  const std::vector<std::string> phase = {
      "\t100100L\tLine 100100\t0.00\t0.00\t0%\t60,000.00\t50,000.00\t83%",
      "\tPR 12-2\t03/13/26 (5) Doe, Jane Regular pay\t\t\t-5.00\tHours\t-60.00",
      "\tPR 12-3\t03/13/26 (5) Doe, Jane Burden FICA (Burden)\t\t\t0.00\t\t15.00",
      "\t100200M\tLine 100200\t0.00\t0.00\t0%\t20,000.00\t25,000.00\t125%",
      "\tAP 12-1\t03/05/26 APInv#INV-9 - (7) Keel Concrete Rebar\t\t\t2.00\tTons\t250.00",
      "\tAP 12-2\t03/05/26 AP Invoice - (7) Keel Concrete Freight\t\t\t0.00\t\t30.00",
  };
  EXPECT_EQ(section(lines, "\t100100L", "\tTotals for Phase 01"), phase);
  // Budget 80,000; cost -60.00 + 15.00 + 250.00 + 30.00 = 235.00
  const std::string* totals = find(lines, "\tTotals for Phase 01");
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(*totals,
            "\tTotals for Phase 01 Foundations\t\t100,000.00\t40,000.00\t40%\t80,000.00\t235.00\t0%\t20,000.00\t20%");
  const auto unallocated = section(lines, "\t200100S", "\t200200B");
  const std::vector<std::string> want = {
      "\t200100S\tLine 200100\t0.00\t0.00\t0%\t10,000.00\t4,000.00\t40%",
      "\tAR 12-1\t03/05/26 ARInv#R-4 - (3) Harbor Development Progress billing\t\t\t0.00\t\t20.00",
      "\tINV 12-1\t03/05/26 (BOLT)Hex bolts, 50 each\t\t\t0.00\t\t12.00",
  };
  EXPECT_EQ(unallocated, want);
}

// A quote in a job id is part of the id: a range naming it lists only its
// transactions.
TEST_P(PhaseDetailTest, AQuoteInAJobIdSelectsOnlyThatJob) {
  add(JCHEADER, [] {
    JCH.JobID = "Q'1";
    JCH.JobName = "Quay";
    JCH.Active = 1;
  });
  add(JCHEADER, [] {
    JCH.JobID = "Q";
    JCH.JobName = "Quay Two";
    JCH.Active = 1;
  });
  phaseLine("Q'1", "100100", "L", 100, 10, 0);
  phaseLine("Q", "100100", "L", 100, 10, 0);
  ledger("Q'1", "100100L", "GJ", 1, "D", 11, [] { GLT.Description = "Named"; });
  ledger("Q", "100100L", "GJ", 2, "D", 22, [] { GLT.Description = "Other"; });
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "Q'1";
  const auto lines = trimmedRun();
  EXPECT_NE(find(lines, "\tGJ 12-1\t03/05/26  Named"), nullptr);
  EXPECT_EQ(find(lines, "\tGJ 12-2"), nullptr);
  EXPECT_EQ(find(lines, "Job Q - "), nullptr);
}

// Each job lists its own transactions whatever order the ledger holds them
// in, its ids in either case (the jobs come in the order of their ids
// compared without case: a2, B1, J1, J2), a job left out of the run
// listing none and taking none from the jobs around it.
TEST_P(PhaseDetailTest, EachJobListsItsOwnTransactions) {
  add(JCHEADER, [] {
    JCH.JobID = "a2";
    JCH.JobName = "Annex";
    JCH.Active = 1;
  });
  add(JCHEADER, [] {
    JCH.JobID = "B1";
    JCH.JobName = "Boathouse";
    JCH.Active = 0;
    JCH.Closed = 1;
  });
  phaseLine("a2", "100100", "L", 100, 10, 0);
  phaseLine("B1", "100100", "L", 100, 10, 0);
  ledger("J2", "100100L", "GJ", 5, "D", 5, [] { GLT.Description = "Mill row"; });
  ledger("B1", "100100L", "GJ", 6, "D", 6, [] { GLT.Description = "Boathouse row"; });
  ledger("A2", "100100L", "GJ", 7, "D", 7, [] { GLT.Description = "Annex row"; });
  ledger("a2", "100100L", "GJ", 8, "D", 8, [] { GLT.Description = "Annex again"; });
  const auto lines = trimmedRun();
  const auto at = [&](const std::string& start) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return static_cast<long>(i);
    return -1L;
  };
  const long annex = at("Job a2 - "), harbor = at("Job J1 - "), mill = at("Job J2 - ");
  ASSERT_GE(annex, 0);
  ASSERT_GT(harbor, annex);
  ASSERT_GT(mill, harbor);
  EXPECT_EQ(at("Job B1 - "), -1);
  struct Case {
    const char* line;
    long after, before;  // the job's heading and the next one's
  };
  for (const Case& c : std::vector<Case>{{"\tGJ 12-7\t03/05/26  Annex row", annex, harbor},
                                         {"\tGJ 12-8\t03/05/26  Annex again", annex, harbor},
                                         {"\tGJ 12-5\t03/05/26  Mill row", mill, static_cast<long>(lines.size())}}) {
    const long i = at(c.line);
    EXPECT_GT(i, c.after) << c.line;
    EXPECT_LT(i, c.before) << c.line;
  }
  EXPECT_EQ(at("\tGJ 12-6"), -1);
}

// Each job reads its lines, phases, billed codes, change orders and their
// headers in one batch, on both backends: J1 shows its phases and the rows
// of its change orders 001, 002 and 003 after their codes (budgets
// 3,000.00, 1,000.00 and 500.00), J2 no phase and only its own 001 of
// 300.00, with its own line's budget.
TEST_P(PhaseDetailTest, EachJobShowsItsOwnPhasesAndChangeOrders) {
  format_.ChangeOrderDetail = 1;
  const auto lines = trimmedRun();
  // A section's headings, lines and change-order rows: type or code, id
  // or mask, budget.
  const auto rows = [](const std::vector<std::string>& section) {
    std::vector<std::string> out;
    for (const std::string& l : section) {
      const auto c = columns(l);
      if (c.size() == 9 && (c[0] == "Billing Phase" || c[0] == "Unallocated" || c[0].empty()))
        out.push_back(c[0] + "|" + c[1] + "|" + c[6]);
    }
    return out;
  };
  const std::vector<std::string> j1 = {"Billing Phase|01|0.00",  "|100100L|60,000.00", "|001|3,000.00",
                                       "|100200M|20,000.00",     "|002|1,000.00",      "Billing Phase|02|0.00",
                                       "Unallocated||0.00",      "|200100S|10,000.00", "|003|500.00",
                                       "|200200B|3,000.00"};
  EXPECT_EQ(rows(section(lines, "Job J1", "Job J2")), j1);
  const std::vector<std::string> j2 = {"Unallocated||0.00", "|100100L|1,000.00", "|001|300.00"};
  EXPECT_EQ(rows(section(lines, "Job J2", "Report Parameters:")), j2);
}

// A ledger that cannot be read stops the report with one "Record Retrieval
// Error": no report prints without the detail it was asked for.
TEST_P(PhaseDetailTest, AFailedLedgerReadStopsTheReport) {
  const auto rename = [](const char* from, const char* to) {
    return db::Connection::current()->exec(std::string("ALTER TABLE ") + from + " RENAME TO " + to);
  };
  ASSERT_TRUE(rename("GLTRANS", "GLTRANS_GONE"));
  ui::Script s;
  s.answer("&OK", "from the GLTrans file");
  preview_->runs = 0;
  print(s);
  ASSERT_TRUE(rename("GLTRANS_GONE", "GLTRANS"));
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Record Retrieval Error");
}

// The filter as text: the five forms a user reads.
TEST(PhaseDetailFilter, RendersTheFormatsLimits) {
  JCLIMITS_Record f{};
  f.TypeL = f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = 1;
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  const std::string F = std::to_string(from), T = std::to_string(to);
  analysis::PhaseFilterLists lists;
  struct Case {
    const char* name;
    std::function<void(JCLIMITS_Record&, analysis::PhaseFilterLists&)> set;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"jobs and dates",
       [&](JCLIMITS_Record& g, analysis::PhaseFilterLists&) {
         g.SelectedJobs = 1;
         g.JobFrom = "100";
         g.JobTo = "200";
         g.SelectedDates = 1;
         g.DateFrom = from;
         g.DateTo = to;
       },
       "UPPER(GLT:JobID)>='100' and UPPER(GLT:JobID)<='200' and GLT:TransDate>=" + F + " and GLT:TransDate<=" + T +
           " and JCH:Closed=0 and JCH:Active=1 and GLT:JournalID <> 'C/R'"},
      {"a cost-code list",
       [&](JCLIMITS_Record& g, analysis::PhaseFilterLists& l) {
         g.SelectedDates = 1;
         g.DateFrom = from;
         g.DateTo = to;
         g.SelectedCostCodes = 2;
         l.costCodes = {"0100", "0200"};
       },
       "GLT:TransDate>=" + F + " and GLT:TransDate<=" + T +
           " and JCH:Closed=0 and JCH:Active=1 and ( UPPER(GLT:CostCode)='0100' or UPPER(GLT:CostCode)='0200' ) and "
           "GLT:JournalID <> 'C/R'"},
      {"substantial completion",
       [&](JCLIMITS_Record& g, analysis::PhaseFilterLists&) {
         g.Skip = g.PrintAmounts = 1;
         g.SelectedJournals = 4;
         g.JournalFrom = rt::Decimal(from);
         g.JournalTo = rt::Decimal(to);
       },
       "JCH:SubstantialCompletionDate>=" + F + " and JCH:SubstantialCompletionDate<=" + T +
           " and GLT:JournalID <> 'C/R'"},
      {"labour off",
       [&](JCLIMITS_Record& g, analysis::PhaseFilterLists&) {
         g.Skip = g.PrintAmounts = 1;
         g.TypeL = 0;
       },
       "( GLT:CostType='M' or GLT:CostType='S' or GLT:CostType='E' or GLT:CostType='G' or GLT:CostType='B' ) and "
       "GLT:JournalID <> 'C/R'"},
      {"closed and inactive included", [&](JCLIMITS_Record& g, analysis::PhaseFilterLists&) { g.Skip = g.PrintAmounts = 1; },
       "GLT:JournalID <> 'C/R'"},
      // Not the walk's: closed jobs taken keep their transactions; a list
      // without rows selects nothing.
      {"closed included", [&](JCLIMITS_Record& g, analysis::PhaseFilterLists&) { g.PrintAmounts = 1; },
       "(JCH:Active=1 or JCH:Closed=1) and GLT:JournalID <> 'C/R'"},
      {"an empty job list",
       [&](JCLIMITS_Record& g, analysis::PhaseFilterLists&) {
         g.Skip = g.PrintAmounts = 1;
         g.SelectedJobs = 2;
       },
       "1=0 and GLT:JournalID <> 'C/R'"},
      {"a quote", [&](JCLIMITS_Record& g, analysis::PhaseFilterLists& l) {
         g.Skip = g.PrintAmounts = 1;
         g.SelectedJobs = 2;
         l.jobs = {"O'Hara"};
       },
       "( UPPER(GLT:JobID)='O''HARA' ) and GLT:JournalID <> 'C/R'"},
  };
  for (const Case& c : cases) {
    JCLIMITS_Record g = f;
    analysis::PhaseFilterLists l = lists;
    c.set(g, l);
    const CustomFilter filter = analysis::BuildPhaseDetailFilter(g, l);
    EXPECT_EQ(filter.render(), c.want) << c.name;
    // Values stand beside the text, never in it.
    EXPECT_EQ(filter.text.find("HARA"), std::string::npos) << c.name;
  }
}

}  // namespace

namespace {

// Cancel between slices of jobs previews nothing; an unattended run writes
// its PDF; a format selecting nothing says so.
TEST_F(CostByBillingPhaseTest, CancelUnattendedAndNothingToPrint) {
  expectCancelledMidRun([this](const char* id) { line(id, "100100", "L", 10, 10, 10); });

  format_.LimitID = format_.LimitID + 1;
  const std::string pdf = unattendedPdf();
  expectNothingToPrint(pdf, "X1", "Your Limits have excluded all 18 records!");
}

}  // namespace
