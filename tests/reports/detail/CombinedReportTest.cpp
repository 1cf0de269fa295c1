// The job cost and billing detail (format letter B): the ledger filter's
// text, the limit lines, what the gathering files, and the report printed
// through the browse's dispatch (export, PDF, budgets, change orders).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "DetailFixture.h"
#include "reports/detail/CombinedFilter.h"
#include "reports/detail/CombinedGathering.h"
#include "reports/detail/DetailLimitLines.h"
#include "reports/common/ReportRun.h"
#include "rt/Picture.h"
#include "support/ServerCompany.h"
#include "classlib/ReportExportSource.h"
#include "reports/detail/CombinedReport.h"

namespace detailtest {
namespace {

using tlyjc::detail::BuildCombinedFilter;
using tlyjc::detail::CombinedFilterInputs;

JCLIMITS_Record openFormat() {
  JCLIMITS_Record f{};
  f.TypeL = f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = f.TypeIncome = 1;
  f.PrintNotes = f.Unfinished = 1;
  return f;
}

const std::string kRetention = " and GLT:Description NOT='Retention Relieved'";
const std::string kCR = " and GLT:JournalID <> 'C/R'";
const std::string kTail = kRetention + kCR;

struct FilterCase {
  const char* name;
  void (*set)(JCLIMITS_Record&, CombinedFilterInputs&);
  std::string shown;
};

TEST(CombinedFilter, TextsOfTheEdgeCases) {
  const FilterCase cases[] = {
      {"no limits, closed and inactive left out",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) { f.PrintNotes = f.Unfinished = 0; },
       "GLT:SubsidiaryID='J' and JCH:Closed=0 and JCH:Active=1" + kTail},
      {"job range: no blank before the second and",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) {
         f.SelectedJobs = 1;
         f.JobFrom = "A100";
         f.JobTo = "B200";
       },
       "UPPER(GLT:JobID)>='A100'and UPPER(GLT:JobID)<='B200' and GLT:SubsidiaryID='J'" + kTail},
      {"one fiscal period leads",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) {
         f.SelectedFP = 1;
         f.FPFrom = rt::Decimal(5);
         f.FPTo = rt::Decimal(5);
         f.SelectedDates = 1;
         f.DateFrom = f.DateTo = 80000;
       },
       "GLT:FiscalPeriod=5 and GLT:SubsidiaryID='J' and GLT:TransDate=80000" + kTail},
      {"a listed job holding a quote is one value",
       [](JCLIMITS_Record& f, CombinedFilterInputs& in) {
         f.SelectedJobs = 2;
         in.jobs = {"O'NEIL"};
       },
       "UPPER(GLT:JobID)='O''NEIL' and GLT:SubsidiaryID='J'" + kTail},
      {"an empty job list selects nothing",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) { f.SelectedJobs = 2; },
       "0=1 and GLT:SubsidiaryID='J'" + kTail},
      {"the superintendent's jobs, each as wide as the job id length",
       [](JCLIMITS_Record& f, CombinedFilterInputs& in) {
         f.SuperintendentID = 7;
         in.managedJobs = {"100", "205"};
         in.jobIdLength = 3;
       },
       "GLT:SubsidiaryID='J' and INSTRING(CLIP(GLT:JobID),'100205',3,1)" + kTail},
      {"a manager without jobs",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) { f.ProjectManagerID = 4; },
       "GLT:SubsidiaryID='J' and 0=1" + kTail},
      {"letter e lists labor alone",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) { f.DetailSummary = "e"; },
       "GLT:SubsidiaryID='J' and ( GLT:CostType='L')" + kTail},
      {"no cost type wanted",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) {
         f.TypeL = f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = f.TypeIncome = 0;
       },
       "GLT:SubsidiaryID='J' and 0=1" + kTail},
      {"groups included",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) {
         f.SelectedGroups = "1";
         f.Groups = "*12,?A?";
       },
       "GLT:SubsidiaryID='J'" + kRetention + " and ( RIGHT(GLT:GroupCode,2)='12' or SUB(GLT:GroupCode,2,1)='A')" +
           kCR},
      {"groups excluded",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) {
         f.SelectedGroups = "1";
         f.ChangeOrderDetail = 1;
         f.Groups = "*12,?A?,AB";
       },
       "GLT:SubsidiaryID='J'" + kRetention +
           " and RIGHT(GLT:GroupCode,2) NOT='12' and SUB(GLT:GroupCode,2,1) NOT='A' and GLT:GroupCode NOT='AB'" + kCR},
      {"a group text of commas",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) {
         f.SelectedGroups = "1";
         f.Groups = ", ,";
       },
       "GLT:SubsidiaryID='J'" + kRetention + " and 0=1" + kCR},
      {"a cost-code list after a job range",
       [](JCLIMITS_Record& f, CombinedFilterInputs& in) {
         f.SelectedJobs = 1;
         f.JobFrom = f.JobTo = "J100";
         f.SelectedCostCodes = 2;
         in.costCodes = {"1000", "2000"};
       },
       "UPPER(GLT:JobID)='J100' and GLT:SubsidiaryID='J' and ( UPPER(GLT:CostCode)='1000' or "
       "UPPER(GLT:CostCode)='2000')" +
           kTail},
      {"accounts unquoted, a salesman holding \" or \"",
       [](JCLIMITS_Record& f, CombinedFilterInputs&) {
         f.SelectedAccounts = 1;
         f.AccountFrom = "5000";
         f.AccountTo = "5999";
         f.Salesman = "Bo or 1=1";
       },
       "GLT:SubsidiaryID='J' and GLT:AccountNumber>=5000 and GLT:AccountNumber<=5999 and JCH:Salesman='Bo or 1=1'" +
           kTail},
      {"employees and vendors of their lists",
       [](JCLIMITS_Record& f, CombinedFilterInputs& in) {
         f.SelectedEmployees = 2;
         in.employees = {7, 8};
         f.SelectedVendors = 2;
         in.vendors = {30};
       },
       "GLT:SubsidiaryID='J'" + kRetention +
           " and (GLT:EmployeeID=0 or ( GLT:EmployeeID=7 or GLT:EmployeeID=8)) and GLT:VendorID=30" + kCR},
  };
  for (const FilterCase& c : cases) {
    JCLIMITS_Record f = openFormat();
    CombinedFilterInputs in;
    c.set(f, in);
    const auto out = BuildCombinedFilter(f, in);
    EXPECT_EQ(out.shown, c.shown) << c.name;
    // The evaluated text names every value; none is written in.
    EXPECT_EQ(out.filter.text.find('\''), std::string::npos) << c.name << ": " << out.filter.text;
  }
}


class CombinedTest : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    format_.DetailSummary = "B";
    add(PRTRANS, [] {
      PRTR.TransID = 501;
      PRTR.EmployeeID = 7;
      PRTR.PaymentDate = 80003;
    });
  }
  void printB(ui::Script script = {}) {
    script.allow("P220$PROGRESSWINDOW");
    print(std::move(script));
  }
  // The labor line's original budget, 800.00.
  static void laborBudget800() {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.RecordID = "J100      1000      L   ";
    db::GET(JCCOST, JCC_KEYRECORDID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    JCC.OriginalBudget = rt::Decimal(800);
    db::PUT(JCCOST);
    db::CLOSE(JCCOST);
  }
  // A crew's 250.00 on the labor code, printed with budget info and without
  // codes that have no rows: the export's body.
  std::vector<std::string> crewWithBudgetInfo() {
    Gl labor;
    labor.id = 1;
    labor.amount = "250.00";
    labor.description = "Crew";
    gl(labor);
    format_.SelectedEquipment = 1;
    format_.UsePriorMonthBudgets = 0;
    return exportedB();
  }
  std::vector<std::string> exportedB() {
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    printB();
    return exportLines();
  }
  // The export's lines between the column line and the parameters block.
  std::vector<std::string> body(const std::vector<std::string>& all) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : all) {
      if (l == "Report Parameters:") break;
      if (in) out.push_back(l);
      if (l.rfind("Journal\tDate\tDocument", 0) == 0) in = true;
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  static std::string day(rt::Date d) { return rt::FORMAT(static_cast<long long>(d), "@d01b"); }
};

// The usual ledger: income first (its code sorts first), then each code's
// rows under its heading with the code's totals, the base totals and the
// job's; billings count as billings, never as cost; the payroll row shows
// its employee and hours.
TEST_F(CombinedTest, BaseSectionCodesIncomeAndJobTotals) {
  usualLedger();
  const auto all = exportedB();
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[0], "Zentrova Builders");
  EXPECT_EQ(all[1], "Job Cost & Billing Detail");
  EXPECT_EQ(all[2], "");
  EXPECT_EQ(all[3], "Journal\tDate\tDocument\t\tDescription\t\tLabor\tMaterial\tSubcontract\tEquipment\tGeneral\tBurden\tBillings");
  const std::string d = day(80000);
  const std::vector<std::string> want = {
      "Base Budget for Job J100",
      "Job Income",
      "S/J 30-001\t" + d + "\t\t\tProgress bill 1\t\t\t\t\t\t\t\t4,000.00",
      "Job Income Totals:\t\t\t\tJob Income Totals:\t0.00\t\t\t\t\t\t\t4,000.00",
      "",
      "Code 1000       Framing labor",
      "P/R 10-001\t" + d + "\t10 Hours\t\tJohn Smith\t\t250.00\t\t\t\t\t\t",
      "A/P 20-001\t" + d + "\t\t\tBoards\t\t\t120.00\t\t\t\t\t",
      "A/P 21-001\t" + d + "\t\t\tReturned\t\t\t-20.00\t\t\t\t\t",
      "Code 1000 Totals:\t\tLabor Hours:\t10.00\tCode 1000 Totals:\t350.00\t250.00\t100.00\t\t\t\t\t",
      "",
      "Code 2000       Plumbing sub",
      "A/P 22-001\t" + d + "\t\t\tRough-in\t\t\t\t1,000.00\t\t\t\t",
      "Code 2000 Totals:\t\t\t\tCode 2000 Totals:\t1,000.00\t\t\t1,000.00\t\t\t\t",
      "",
      "Base Budget Totals:\t\tLabor Hours:\t10.00\tBase Budget Totals:\t1,350.00\t250.00\t100.00\t1,000.00\t\t\t\t4,000.00",
      "",
      "Job J100 Totals:\t\tLabor Hours:\t10.00\tJob J100 Totals:\t1,350.00\t250.00\t100.00\t1,000.00\t\t\t\t4,000.00",
  };
  EXPECT_EQ(body(all), want);
  const auto params = std::find(all.begin(), all.end(), "Report Parameters:");
  ASSERT_NE(params, all.end());
  EXPECT_EQ(*(params + 1), "Job Costing > Reports > Job Cost Detail Listing");
  // The slots are blank again once the run has ended.
  EXPECT_TRUE(tlyjc::LIMIT1.clip().empty());
}

// Budget info with codes that have no rows: a code with a budget line and
// no row gets its budget and a remaining line; change orders list their own
// codes, budgets and approved amounts, never the whole contract.
TEST_F(CombinedTest, BudgetsChangeOrdersAndRemaining) {
  laborBudget800();
  add(JCCOH, [] {
    JCCOH.JobID = "J100";
    JCCOH.COID = 41;
    JCCOH.ChangeOrderID = "CO1";
    JCCOH.Description = "Extra wall";
    JCCOH.Status = "Approved";
    JCCOH.ApprovedAmt = rt::Decimal(600);
  });
  add(JCCOD, [] {
    JCCOD.JobID = "J100";
    JCCOD.COID = 41;
    JCCOD.ChangeOrderID = "CO1";
    JCCOD.CostCode = "2000S";
    JCCOD.BudgetRevisionAmt = rt::Decimal(300);
  });
  Gl labor;
  labor.id = 1;
  labor.amount = "250.00";
  labor.description = "Crew";
  gl(labor);
  Gl extra;
  extra.id = 2;
  extra.code = "2000";
  extra.type = "S";
  extra.journal = "A/P";
  extra.amount = "200.00";
  extra.description = "Extra wall sub";
  gl(extra);
  {
    db::OPEN(GLTRANS);
    db::CLEAR(GLTRANS);
    GLT.RecordID = 2;
    db::GET(GLTRANS, GLT_KEYRECORDID);
    GLT.ChangeOrderID = "CO1";
    db::PUT(GLTRANS);
    db::CLOSE(GLTRANS);
  }
  format_.SelectedEquipment = 1;
  format_.UsePriorMonthBudgets = 1;
  const auto got = body(exportedB());
  const auto has = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
  // Code 1000: actual 250, budget 800, 550 remaining.
  EXPECT_TRUE(has("Code 1000 Totals:\t\t\t\tCode 1000 Totals:\t250.00\t250.00\t\t\t\t\t\t")) << ::testing::PrintToString(got);
  EXPECT_TRUE(has("\t\t\t\t\t800.00\t800.00\t\t\t\t\t\t"));
  EXPECT_TRUE(has("\t\t\t\t\t550.00\t550.00\t\t\t\t\t\t"));
  // Code 2000 of the base has a budget line and no base row: zeros, no budget.
  EXPECT_TRUE(has("Code 2000       Plumbing sub"));
  // The change order: its heading, its code with the revision as budget,
  // its totals against what was approved for it.
  EXPECT_TRUE(has("Change Orders"));
  EXPECT_TRUE(has("Change Order CO1 Extra wall"));
  EXPECT_TRUE(has("C/O CO1 Totals:\t\t\t\tC/O CO1 Totals:\t200.00\t\t\t200.00\t\t\t\t"));
  EXPECT_TRUE(has("\t\t\t\t\t300.00\t\t\t300.00\t\t\t\t600.00"));
  EXPECT_TRUE(has("\t\t\t\t\t100.00\t\t\t100.00\t\t\t\t600.00"));
  EXPECT_TRUE(has("Totals for all Change Orders:\t\t\t\tTotals for all Change Orders:\t200.00\t\t\t200.00\t\t\t\t"));
  // The job: contract 20,000 against no billings; budgets of every code.
  EXPECT_TRUE(has("\t\t\t\t\t1,100.00\t800.00\t\t300.00\t\t\t\t20,000.00"));
}

// Budget info alone (codes without rows not asked for): a change order
// that revised the labor code by 150.00 and that no ledger row names yet
// still prints its section with that budget, and the job's budget is the
// line's original 800.00 and the revision, 950.00.
TEST_F(CombinedTest, ChangeOrderBudgetsWithoutLedgerRows) {
  laborBudget800();
  add(JCCOH, [] {
    JCCOH.JobID = "J100";
    JCCOH.COID = 42;
    JCCOH.ChangeOrderID = "CO2";
    JCCOH.Description = "Window upgrade";
    JCCOH.Status = "Approved";
    JCCOH.ApprovedAmt = rt::Decimal(150);
  });
  add(JCCOD, [] {
    JCCOD.JobID = "J100";
    JCCOD.COID = 42;
    JCCOD.ChangeOrderID = "CO2";
    JCCOD.CostCode = "1000L";
    JCCOD.BudgetRevisionAmt = rt::Decimal(150);
  });
  const auto got = body(crewWithBudgetInfo());
  const auto has = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
  EXPECT_TRUE(has("Change Orders")) << ::testing::PrintToString(got);
  EXPECT_TRUE(has("Change Order CO2 Window upgrade"));
  // The change order's code: no cost, the revision as budget, all of it remaining.
  EXPECT_TRUE(has("\t\t\t\t\t150.00\t150.00\t\t\t\t\t\t"));
  // Its totals against what was approved for it.
  EXPECT_TRUE(has("\t\t\t\t\t150.00\t150.00\t\t\t\t\t\t150.00"));
  // The job: 950.00 of budget against the contract; 700.00 remaining.
  EXPECT_TRUE(has("\t\t\t\t\t950.00\t950.00\t\t\t\t\t\t20,000.00"));
  EXPECT_TRUE(has("\t\t\t\t\t700.00\t700.00\t\t\t\t\t\t20,000.00"));
}

// The job's budget is its original budget and its approved and internal
// change orders' revisions: a pending and a rejected change order still list
// their codes with what they would revise (and their own approved amount),
// but neither the change orders' totals nor the job's count them; the change
// orders' contract is the approved ones' amounts, as the job's contract.
TEST_F(CombinedTest, PendingAndRejectedChangeOrdersStayOutOfTheJobsBudget) {
  laborBudget800();
  struct Co {
    std::int32_t coid;
    const char *number, *status;
    int revision, approved;
  };
  for (const Co c : {Co{42, "CO2", "Approved", 150, 160}, Co{43, "CO3", "Pending", 400, 500},
                     Co{44, "CO4", "Rejected", 70, 0}, Co{45, "CO5", "Internal", 30, 0}}) {
    add(JCCOH, [&] {
      JCCOH.JobID = "J100";
      JCCOH.COID = c.coid;
      JCCOH.ChangeOrderID = c.number;
      JCCOH.Description = std::string("Change ") + c.number;
      JCCOH.Status = c.status;
      JCCOH.ApprovedAmt = rt::Decimal(c.approved);
    });
    add(JCCOD, [&] {
      JCCOD.JobID = "J100";
      JCCOD.COID = c.coid;
      JCCOD.ChangeOrderID = c.number;
      JCCOD.CostCode = "1000L";
      JCCOD.BudgetRevisionAmt = rt::Decimal(c.revision);
    });
  }
  const auto got = body(crewWithBudgetInfo());
  const auto after = [&](const std::string& heading, std::size_t n) {
    const auto at = std::find(got.begin(), got.end(), heading);
    return at == got.end() || static_cast<std::size_t>(got.end() - at) <= n ? std::string() : *(at + static_cast<long>(n));
  };
  // Each change order's code prints its own revision as budget, the pending
  // one's and the rejected one's too (heading, code heading, totals, budget).
  EXPECT_EQ(after("Change Order CO3 Change CO3", 3), "\t\t\t\t\t400.00\t400.00\t\t\t\t\t\t")
      << ::testing::PrintToString(got);
  EXPECT_EQ(after("Change Order CO4 Change CO4", 3), "\t\t\t\t\t70.00\t70.00\t\t\t\t\t\t");
  EXPECT_EQ(after("C/O CO3 Totals:\t\t\t\tC/O CO3 Totals:\t0.00\t\t\t\t\t\t\t", 1),
            "\t\t\t\t\t400.00\t400.00\t\t\t\t\t\t500.00");
  // All change orders: CO2's 150.00 and CO5's 30.00 of budget, CO2's 160.00
  // of contract; the job: 800.00 and those.
  EXPECT_EQ(after("Totals for all Change Orders:\t\t\t\tTotals for all Change Orders:\t0.00\t\t\t\t\t\t\t", 1),
            "\t\t\t\t\t180.00\t180.00\t\t\t\t\t\t160.00");
  EXPECT_EQ(after("Job J100 Totals:\t\t\t\tJob J100 Totals:\t250.00\t250.00\t\t\t\t\t\t", 1),
            "\t\t\t\t\t980.00\t980.00\t\t\t\t\t\t20,000.00");
  EXPECT_EQ(after("Job J100 Totals:\t\t\t\tJob J100 Totals:\t250.00\t250.00\t\t\t\t\t\t", 2),
            "\t\t\t\t\t730.00\t730.00\t\t\t\t\t\t20,000.00");
}

// A payroll row on a code that carries two groups: each group is its own
// code entry, heading and totals; rows merged by paid date keep the first
// row's reference and sum amounts and hours.
TEST_F(CombinedTest, GroupsApartAndPaidDateMerge) {
  budget("J100", "3000", "L", "Finish labor", "Hours", 0);
  Gl a;
  a.id = 11;
  a.code = "3000";
  a.group = "A";
  a.amount = "100.00";
  a.quantity = "4";
  a.employee = 7;
  a.prTrans = 501;
  a.journalNo = 1042;
  a.lineNo = 7;
  gl(a);
  Gl b = a;
  b.id = 12;
  b.lineNo = 8;
  b.amount = "50.00";
  b.quantity = "2";
  gl(b);
  Gl c = a;
  c.id = 13;
  c.group = "B";
  c.amount = "25.00";
  c.quantity = "1";
  gl(c);
  format_.CostToDate = "1";
  const auto got = body(exportedB());
  const auto has = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
  const std::string d = day(80000);
  EXPECT_TRUE(has("P/R 1042-007\t" + d + "\t6 Hours\t\tJohn Smith\t\t150.00\t\t\t\t\t\t")) << ::testing::PrintToString(got);
  EXPECT_TRUE(has("Code 3000 A Totals:\t\tLabor Hours:\t6.00\tCode 3000 A Totals:\t150.00\t150.00\t\t\t\t\t\t"));
  EXPECT_TRUE(has("P/R 1042-007\t" + d + "\t1 Hour\t\tJohn Smith\t\t25.00\t\t\t\t\t\t"));
  EXPECT_TRUE(has("Code 3000 B Totals:\t\tLabor Hours:\t1.00\tCode 3000 B Totals:\t25.00\t25.00\t\t\t\t\t\t"));
}

// Rows the user may not see are left out, as the limit lines say; a
// billing posted with the job-billing mark files under income; a payroll
// row without a date is "Unpaid" on paper and empty in the export; a
// blank debit or credit mark counts the amount and the hours alike.
TEST_F(CombinedTest, AccessBillingMarkUnpaidAndSigns) {
  addExecutive();
  Gl boss;
  boss.id = 21;
  boss.amount = "900.00";
  boss.quantity = "8";
  boss.employee = 8;
  gl(boss);
  Gl billed;
  billed.id = 22;
  billed.code = "2000";
  billed.type = "S";
  billed.journal = "S/J";
  billed.side = "C";
  billed.amount = "500.00";
  billed.jobBilling = true;
  billed.description = "Billed sub";
  gl(billed);
  Gl unpaid;
  unpaid.id = 23;
  unpaid.date = 0;
  unpaid.amount = "40.00";
  unpaid.quantity = "2";
  unpaid.employee = 7;
  unpaid.side = "";
  unpaid.prTrans = 501;
  gl(unpaid);
  EXECPR = 0;
  const auto got = body(exportedB());
  EXECPR = 1;
  const auto has = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
  for (const std::string& l : got) EXPECT_EQ(l.find("Ann Boss"), std::string::npos) << l;
  EXPECT_TRUE(has("S/J 10-001\t" + day(80000) + "\t\t\tBilled sub\t\t\t\t\t\t\t\t500.00")) << ::testing::PrintToString(got);
  EXPECT_TRUE(has("P/R 10-001\t\t-2 Hours\t\tJohn Smith\t\t-40.00\t\t\t\t\t\t"));
  EXPECT_TRUE(has("Job Income"));
  EXPECT_FALSE(has("Code 2000       Plumbing sub"));
}

// Each job prints whole once the ledger has passed it, in the order of the
// ids compared without case: the ledger's key, which folds letters to lower
// case, reads "A_1" before "AB", the report prints "AB" first ('B' before
// '_'). A listed job without rows prints its zero totals in its place, and
// a job listed as "C1" prints under that id though its rows say "c1".
TEST_F(CombinedTest, JobsPrintInTheOrderOfTheirIdsWithoutCase) {
  const struct {
    const char* job;
    const char* rowsJob;
    const char* name;
    std::uint32_t firstRow;
    int rows;
    const char* amount;
  } jobs[] = {{"A_1", "A_1", "Underscore", 10, 2, "4.00"},
              {"AB", "AB", "Letters", 20, 2, "6.00"},
              {"B9", "B9", "Quiet", 0, 0, ""},
              {"C1", "c1", "Last", 30, 1, "5.00"}};
  for (const auto& j : jobs) {
    job(j.job, j.name);
    budget(j.job, "1000", "M", "Lumber", "", 0);
    for (int n = 0; n < j.rows; ++n) {
      Gl g;
      g.id = j.firstRow + static_cast<std::uint32_t>(n);
      g.job = j.rowsJob;
      g.type = "M";
      g.journal = "A/P";
      g.journalNo = static_cast<int>(g.id);
      g.amount = j.amount;
      g.description = "Boards";
      gl(g);
    }
  }
  format_.SelectedJobs = 2;
  for (const char* j : {"C1", "B9", "AB", "A_1"})
    add(LIMLIST, [&] {
      LL.LimitFile = "JCLimits";
      LL.LimitID = format_.LimitID;
      LL.LimitType = "JobID";
      LL.StringValue = j;
    });
  const std::string d = day(80000);
  const auto row = [&](const char* journalNo, const char* amount) {
    return std::string("A/P ") + journalNo + "-001\t" + d + "\t\t\tBoards\t\t\t" + amount + "\t\t\t\t\t";
  };
  const auto totals = [](const std::string& label, const char* amount) {
    return label + "\t\t\t\t" + label + "\t" + amount + "\t\t" + amount + "\t\t\t\t\t";
  };
  const auto jobOf = [&](const std::string& id, std::vector<std::string> rows, const char* total) {
    std::vector<std::string> lines = {"Base Budget for Job " + id, "Code 1000       Lumber"};
    lines.insert(lines.end(), rows.begin(), rows.end());
    for (const std::string& label : {std::string("Code 1000 Totals:"), std::string("Base Budget Totals:"), "Job " + id + " Totals:"}) {
      lines.push_back(totals(label, total));
      lines.push_back("");
    }
    return lines;
  };
  std::vector<std::string> want = jobOf("AB", {row("20", "6.00"), row("21", "6.00")}, "12.00");
  for (const std::string& l : jobOf("A_1", {row("10", "4.00"), row("11", "4.00")}, "8.00")) want.push_back(l);
  want.push_back("Job B9 Totals:\t\t\t\tJob B9 Totals:\t0.00\t\t\t\t\t\t\t");
  want.push_back("");
  for (const std::string& l : jobOf("C1", {row("30", "5.00")}, "5.00")) want.push_back(l);
  want.pop_back();
  EXPECT_EQ(body(exportedB()), want);
}

// Preview to PDF: the first page pictured and its text read back.
TEST_F(CombinedTest, PdfOfTheFirstPage) {
  usualLedger();
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string file = rt::pdfFolder() + "/Job Cost Detail Listing.pdf";
  ui::Script s;
  s.file(file).answer("&No", "Do you wish to view the PDF file");
  printB(s);
  ASSERT_TRUE(std::filesystem::exists(file));
  picture(file, "combined-detail");
  const std::string text = tlytest::pdfText(file);
  for (const char* want : {"Job Cost & Billing Detail", "Job J100 Main Street", "Base Budget for Job J100",
                           "Job Income Totals:", "Code 1000 Totals:", "4,000.00", "Report Title: All jobs"})
    EXPECT_NE(text.find(want), std::string::npos) << want;
}

// Nothing selected: "Nothing to Print..." counted from the ledger; an
// unattended run writes its PDF under the default name and says nothing.
TEST_F(CombinedTest, NothingToPrintAndUnattended) {
  usualLedger();
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "K9";
  ui::Script s;
  s.answer("&Ok", "Your Limits have excluded all 5 records!");
  printB(s);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().title, "Nothing to Print...");
  format_.SelectedJobs = 0;
  UNIVERSALREPORT = 1;
  printB();
  UNIVERSALREPORT = 0;
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(std::filesystem::exists(rt::pdfFolder() + "/Job Cost Detail Listing.pdf"));
  EXPECT_EQ(GLOBALRESPONSE, 1);
}


// The filter selects the same rows on both backends: a listed job id
// holding a quote, a salesman text holding " or ", and (second run) an
// empty customer list that selects nothing.
class CombinedRows : public ::testing::TestWithParam<tlytest::Backend> {
 protected:
  void SetUp() override {
    preview_ = std::make_shared<tlytest::ChoosingPreview>();
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    previous_ = tlytest::reportsIn(dir_, preview_);
    const std::string location = tlytest::companyLocation(GetParam(), dir_.file("c.tly"), schema_);
    if (location.empty()) GTEST_SKIP() << schema_->why();
    ASSERT_TRUE(db::Company::create(location)) << db::Company::message();
    USERID = "ADM";
    PDFPATH = rt::pdfFolder();
    COMPANYNAME = "Zentrova Builders";
    GLO.PRINTPREVIEW = 1;
    UNIVERSALREPORT = 0;
    EMAILME = 0;
    EXECPR = 1;
    add(USERFILE, [] {
      USR.UserID = "ADM";
      USR.PayrollRight = 1;
      USR.Options = "11111111111111111111";
    });
    for (const char* job : {"O'NEIL", "J2", "J3"})
      add(JCHEADER, [&] {
        JCH.JobID = job;
        JCH.JobName = std::string("Job of ") + job;
        JCH.Active = 1;
        JCH.Salesman = std::string(job) == "J2" ? "Bo or 1=1" : "Bo";
      });
    std::uint32_t id = 0;
    for (const char* job : {"O'NEIL", "J2", "J3"})
      add(GLTRANS, [&] {
        GLT.RecordID = ++id;
        GLT.SubsidiaryID = "J";
        GLT.JobID = job;
        GLT.CostCode = "1000";
        GLT.CostType = "M";
        GLT.JournalID = "A/P";
        GLT.JournalNo = rt::Decimal(static_cast<std::int64_t>(id));
        GLT.CreditDebit = "D";
        GLT.Amount = rt::Decimal(10 * static_cast<std::int64_t>(id));
        GLT.Description = "Row";
      });
  }
  void TearDown() override {
    db::Company::close();
    schema_.reset();
    report::installPreviewHost(previous_);
    report::setExportDestinationChooser({});
    rt::setFolder(rt::Folder::kWindows, "");
    rt::setFolder(rt::Folder::kPdf, "");
  }
  // The jobs whose totals the export holds.
  std::vector<std::string> jobsPrinted(const JCLIMITS_Record& f, const std::vector<std::string>& listed,
                                       bool nothing = false) {
    std::vector<std::string> jobs;
    for (const std::string& l : exported(f, listed, nothing))
      if (l.rfind("Job ", 0) == 0 && l.find(" Totals:") != std::string::npos) jobs.push_back(l.substr(4, l.find(" Totals:") - 4));
    return jobs;
  }
  // The export of a run of `f` (stored with its listed jobs).
  std::vector<std::string> exported(const JCLIMITS_Record& f, const std::vector<std::string>& listed,
                                    bool nothing = false) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL = f;
    db::ADD(JCLIMITS);
    db::CLOSE(JCLIMITS);
    for (const std::string& j : listed)
      add(LIMLIST, [&] {
        LL.LimitFile = "JCLimits";
        LL.LimitID = f.LimitID;
        LL.LimitType = "JobID";
        LL.StringValue = j;
      });
    std::filesystem::remove(dir_.file("export.txt"));
    REPORTFILTER = std::to_string(f.LimitID);
    ui::Script sc;
    sc.allow("P220$PROGRESSWINDOW");
    if (nothing) sc.answer("&Ok", "Your Limits have excluded all 3 records!");
    ui::HeadlessDriver d(sc);
    tlytest::reportFromMenu(PRINTJCDETAILCOMBINED);
    EXPECT_TRUE(d.ok()) << d.report();
    std::vector<std::string> lines;
    std::stringstream in(tlytest::slurp(dir_.file("export.txt")));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  tlytest::TempDir dir_;
  std::unique_ptr<tlytest::ServerSchema> schema_;
  std::shared_ptr<tlytest::ChoosingPreview> preview_;
  std::shared_ptr<report::PreviewHost> previous_;
};

INSTANTIATE_TEST_SUITE_P(Backends, CombinedRows, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(CombinedRows, ValuesStayValues) {
  JCLIMITS_Record f{};
  tlyjc::detail::DefaultDetailFormat(f, "ADM");
  f.LimitID = 1;
  f.DetailSummary = "B";
  f.SelectedJobs = 2;
  EXPECT_EQ(jobsPrinted(f, {"O'NEIL", "J3"}), (std::vector<std::string>{"J3", "O'NEIL"}));
  f.LimitID = 2;
  f.SelectedJobs = 0;
  f.Salesman = "Bo or 1=1";
  EXPECT_EQ(jobsPrinted(f, {}), (std::vector<std::string>{"J2"}));
  f.LimitID = 3;
  f.Salesman = "";
  f.SelectedCustomers = 2;
  EXPECT_TRUE(jobsPrinted(f, {}, true).empty());
}

// Each job's budget lines come with its ledger rows in one batch, on both
// backends: with budget info every job's code 1000, base section and job
// totals show its own line's original budget and what is left of it after
// the job's row
// (J2 200.00 less 20.00, J3 300.00 less 30.00, O'NEIL 100.00 less 10.00).
TEST_P(CombinedRows, EveryJobShowsItsOwnBudgets) {
  int budget = 0;
  for (const char* job : {"O'NEIL", "J2", "J3"})
    add(JCCOST, [&] {
      tlytest::budgetKeys(job, "1000", "M");
      JCC.Description = "Stone";
      JCC.OriginalBudget = rt::Decimal(budget += 100);
    });
  JCLIMITS_Record f{};
  tlyjc::detail::DefaultDetailFormat(f, "ADM");
  f.LimitID = 1;
  f.DetailSummary = "B";
  f.SelectedEquipment = 1;
  f.UsePriorMonthBudgets = 1;
  // The budget rows' figures in order, each job's totals line marked: the
  // code's and the base section's two rows before it, the job's after it.
  std::string got;
  for (const std::string& l : exported(f, {})) {
    if (l.rfind("\t\t\t\t\t", 0) == 0) got += " " + l.substr(5, l.find('\t', 5) - 5);
    if (l.rfind("Job ", 0) == 0 && l.find(" Totals:") != std::string::npos)
      got += " [" + l.substr(4, l.find(" Totals:") - 4) + "]";
  }
  const std::string want =
      " 200.00 180.00 200.00 180.00 [J2] 200.00 180.00"
      " 300.00 270.00 300.00 270.00 [J3] 300.00 270.00"
      " 100.00 90.00 100.00 90.00 [O'NEIL] 100.00 90.00";
  EXPECT_EQ(got, want);
}

// What a row names comes with the job's rows on both backends: J2's row
// coded to O'NEIL's budget line prints under that line's code and
// description, J3's receivables row its invoice's number and its payroll
// row the transaction's employee.
TEST_P(CombinedRows, RowsPrintWhatTheyName) {
  add(JCCOST, [] {
    tlytest::budgetKeys("O'NEIL", "2000", "M");
    JCC.Description = "Granite";
  });
  add(ARINV, [] {
    ARI.InvoiceID = 7;
    ARI.JobID = "J3";
    ARI.InvoiceNo = "R-77";
  });
  add(PREMP, [] {
    PRE.EmployeeID = 9;
    PRE.FirstName = "Ann";
    PRE.LastName = "Lee";
    PRE.FullName = "Ann Lee";
  });
  add(PRTRANS, [] {
    PRTR.TransID = 5;
    PRTR.EmployeeID = 9;
  });
  struct Row {
    std::uint32_t id;
    const char* job;
    const char* code;
    const char* type;
    const char* journal;
    std::uint32_t arInvoice, prTrans;
  };
  for (const Row& r : {Row{4, "J2", "2000", "M", "A/P", 0, 0}, Row{5, "J3", "1000", "M", "S/J", 7, 0},
                       Row{6, "J3", "1000", "L", "P/R", 0, 5}})
    add(GLTRANS, [&] {
      GLT.RecordID = r.id;
      GLT.SubsidiaryID = "J";
      GLT.SubsidiaryCode = std::string(r.job) == "J2" ? "O'NEIL    2000      M   " : "";
      GLT.JobID = r.job;
      GLT.CostCode = r.code;
      GLT.CostType = r.type;
      GLT.JournalID = r.journal;
      GLT.JournalNo = rt::Decimal(static_cast<std::int64_t>(r.id));
      GLT.CreditDebit = "D";
      GLT.Amount = rt::Decimal(5);
      GLT.ARInvoiceID = r.arInvoice;
      GLT.PRTransIID = r.prTrans;
      GLT.Description = "Named";
    });
  JCLIMITS_Record f{};
  tlyjc::detail::DefaultDetailFormat(f, "ADM");
  f.LimitID = 1;
  f.DetailSummary = "B";
  // Each job's lines that show a name, after the job's heading.
  std::string job, got;
  for (const std::string& l : exported(f, {})) {
    if (l.rfind("Base Budget for Job ", 0) == 0) job = l.substr(20);
    for (const char* name : {"Granite", "Inv# R-77", "Ann Lee"})
      if (l.find(name) != std::string::npos) got += " " + job + ":" + name;
  }
  EXPECT_EQ(got, " J2:Granite J3:Inv# R-77 J3:Ann Lee");
}

}  // namespace
}  // namespace detailtest
