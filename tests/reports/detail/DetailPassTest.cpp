// The sorting pass on a small company: which lines are filed, their signs,
// units and descriptions, the labor split, the mask rule, and the code and
// job totals. Expected figures are worked by hand from the ledger of
// DetailFixture.h.
#include "DetailFixture.h"

namespace detailtest {
namespace {

using tlyjc::detail::DetailQueues;

// Expected figures are given as text so that they compare as exact decimals, without a detour
// through floating point.
rt::Decimal d(const char* text) {
  rt::Decimal v;
  rt::Decimal::parse(text, v);
  return v;
}

// Debits keep their sign and credits turn negative, for quantities as well as amounts. The checks
// take one labor line, one returned purchase and one income line.
TEST_F(DetailTest, FilesEveryLineSignedDebitPositive) {
  usualLedger();
  const DetailQueues& q = gather();
  ASSERT_EQ(q.lines.size(), 5u);
  const auto* labor = lineOf(q, 1);
  ASSERT_NE(labor, nullptr);
  EXPECT_EQ(labor->amount.value(), d("250.00"));
  EXPECT_EQ(labor->quantity.value(), d("10"));
  // 10 hours less the 2 of overtime. Without the overtime option the line stays whole and carries
  // both parts beside its quantity.
  EXPECT_EQ(labor->regularHours.value(), d("8"));
  EXPECT_EQ(labor->overtimeHours.value(), d("2"));
  EXPECT_EQ(labor->unit, "Hrs");
  EXPECT_EQ(labor->employee, 7u);
  EXPECT_EQ(labor->prTransId, 501u);
  // The description is built from the id, the name and the ledger's own text; an employee shows as
  // last name and initial.
  EXPECT_EQ(labor->description, "(7) Smith, J. - Week 1");
  // Journal id, journal number and line number: P/R, 10 and 1.
  EXPECT_EQ(labor->journalString, "P/R 10-1");
  const auto* back = lineOf(q, 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->amount.value(), d("-20.00"));
  EXPECT_EQ(back->quantity.value(), d("-1"));
  // The filed line keeps the ledger's empty unit; the budget line's "Boards" appears on the code
  // total instead.
  EXPECT_EQ(back->unit, "");
  // A vendor's name is cut to ten characters, "Acme Lumber Supply" to "Acme Lumbe". The customer's
  // name below is cut the same way.
  EXPECT_EQ(back->description, "(30) Acme Lumbe - Returned");
  // The ledger row was written with prTrans 0, so this field is not a plain copy of it: a line
  // that is not payroll can hold a value other than 0.
  EXPECT_EQ(back->prTransId, 99u);
  const auto* bill = lineOf(q, 5);
  ASSERT_NE(bill, nullptr);
  EXPECT_EQ(bill->codeTypeGroup, "0000000000");
  EXPECT_EQ(bill->amount.value(), d("-4000.00"));
  EXPECT_EQ(bill->description, "(9) Baker Hold - Progress bill 1");
}

// Follows the usual ledger up through the code totals into the job total, where income is kept
// apart from cost.
TEST_F(DetailTest, TotalsOfCodesAndJob) {
  usualLedger();
  const DetailQueues& q = gather();
  const auto* labor = codeOf(q, "1000L");
  const auto* material = codeOf(q, "1000M");
  const auto* sub = codeOf(q, "2000S");
  const auto* income = codeOf(q, "0000000000");
  // Stops here if a code is absent, as the pointers are followed below.
  ASSERT_TRUE(labor && material && sub && income);
  EXPECT_EQ(labor->amount.value(), d("250.00"));
  EXPECT_EQ(labor->quantity.value(), d("10"));
  EXPECT_EQ(material->amount.value(), d("100.00"));  // 120 - 20
  EXPECT_EQ(material->quantity.value(), d("2"));
  // None of the material lines names a unit, so the total takes it from the budget line.
  EXPECT_EQ(material->unit, "Boards");
  EXPECT_EQ(sub->amount.value(), d("1000.00"));
  // Neither the ledger line nor the budget line has a unit here, which leaves the general word
  // "Units".
  EXPECT_EQ(sub->unit, "Units");
  EXPECT_EQ(income->amount.value(), d("-4000.00"));
  // No budget line exists for the income code, so the pass supplies this description itself.
  EXPECT_EQ(income->description, "Income Cost Category");
  ASSERT_EQ(q.jobs.size(), 1u);
  const auto& j = q.jobs[0];
  // The income line's -4000.00 is not part of the job's amount.
  EXPECT_EQ(j.amount.value(), d("1350.00"));  // 250 + 120 - 20 + 1000
  EXPECT_EQ(j.cost.value(), d("1350.00"));
  EXPECT_EQ(j.laborAmount.value(), d("250.00"));
  EXPECT_EQ(j.laborQuantity.value(), d("10"));
  EXPECT_EQ(j.quantity.value(), d("12"));  // 10 + 3 - 1
  // No date window: the job's billed to date, whichever source came first.
  EXPECT_EQ(j.billed.value(), d("5000.00"));
  // Billed less cost, 5000 - 1350; the percentage below is taken of billed, 3650 / 5000 = 73%.
  EXPECT_EQ(j.grossProfit.value(), d("3650.00"));
  EXPECT_DOUBLE_EQ(j.grossProfitPercent, 73.0);
  EXPECT_EQ(j.contract.value(), d("20000.00"));
  EXPECT_EQ(j.budget.value(), d("15000.00"));
  EXPECT_EQ(j.currentCost.value(), d("3000.00"));
  // The current figures come from the job header and not from the listed lines: 5000 billed - 3000
  // cost to date = 2000.
  EXPECT_EQ(j.currentGrossProfit.value(), d("2000.00"));
}

TEST_F(DetailTest, UnderADateWindowBilledIsTheIncomeOfTheWindow) {
  usualLedger();
  format_.SelectedDates = 1;
  format_.DateFrom = 79000;
  // The window takes in the ledger lines at 80000 and ends before the change order at 80060.
  format_.DateTo = 80050;
  // An approved change order after the window's end comes off the contract;
  // its budget revision comes off the budget.
  add(JCCOH, [] {
    JCCOH.JobID = "J100";
    JCCOH.COID = 1;
    JCCOH.ChangeOrderID = "CO1";
    JCCOH.Status = "Approved";
    JCCOH.OriginationDate = 80060;
    JCCOH.ApprovedAmt = rt::Decimal(500);
  });
  add(JCCOD, [] {
    // COID ties this revision to the change order above, which holds the status and the date.
    JCCOD.COID = 1;
    JCCOD.CODID = 11;
    JCCOD.JobID = "J100";
    JCCOD.CostCode = "1000";
    JCCOD.BudgetRevisionAmt = rt::Decimal(300);
  });
  const DetailQueues& q = gather();
  ASSERT_EQ(q.jobs.size(), 1u);
  // The -4000.00 income line with its sign turned, in place of the 5000 on the job header.
  EXPECT_EQ(q.jobs[0].billed.value(), d("4000.00"));
  // 20000 - 500 of the change order; the budget below is 15000 - 300 = 14700.
  EXPECT_EQ(q.jobs[0].contract.value(), d("19500.00"));
  EXPECT_EQ(q.jobs[0].budget.value(), d("14700.00"));
  EXPECT_EQ(q.jobs[0].grossProfit.value(), d("2650.00"));  // 4000 - 1350
}

TEST_F(DetailTest, OvertimeApartSplitsLaborIntoRegularAndOvertime) {
  usualLedger();
  Gl burden;
  burden.id = 6;
  // The burden line has 2 overtime hours like the labor line, so hours alone do not cause a split.
  // Together they make the code total of 290.00: 250 + 40.
  burden.amount = "40.00";
  burden.quantity = "10";
  burden.description = "Burden week 1";
  burden.otHours = "2";
  burden.otAmount = "8.00";
  gl(burden);
  // In the pass this field is the switch for showing overtime apart, whatever its name suggests.
  format_.CRJournal = 1;
  const DetailQueues& q = gather();
  const auto* regular = lineOf(q, 1, "Reg Hrs");
  const auto* overtime = lineOf(q, 1, "Ovt Hrs");
  ASSERT_TRUE(regular && overtime);
  EXPECT_EQ(regular->quantity.value(), d("8"));
  // The regular part is what overtime leaves: 250 - 70 = 180.
  EXPECT_EQ(regular->amount.value(), d("180.00"));
  EXPECT_EQ(regular->description, "(7) Smith, J. - Week 1: RH");
  EXPECT_EQ(overtime->quantity.value(), d("2"));
  EXPECT_EQ(overtime->amount.value(), d("70.00"));
  EXPECT_EQ(overtime->description, "(7) Smith, J. - Week 1: OT");
  EXPECT_EQ(lineOf(q, 1, "Prem Hrs"), nullptr);
  // A burden line stays whole.
  int burdenEntries = 0;
  // The comparison adds 1 for each entry of record 6, so a split burden line would count 2.
  for (const auto& l : q.lines) burdenEntries += l.recordId == 6;
  EXPECT_EQ(burdenEntries, 1);
  // The totals count the line once.
  EXPECT_EQ(codeOf(q, "1000L")->amount.value(), d("290.00"));
}

TEST_F(DetailTest, MaskedQuantitiesCountOnlyWithAUnitBudgetOrLabor) {
  usualLedger();
  // Turns the mask rule on. The boards' budget line has a unit budget of 0, so their quantities
  // count as 0, while labor keeps its 10 hours.
  format_.CostTypeSummary = 1;
  const DetailQueues& q = gather();
  EXPECT_EQ(lineOf(q, 2)->quantity.value(), d("0"));
  EXPECT_EQ(lineOf(q, 1)->quantity.value(), d("10"));
  EXPECT_EQ(codeOf(q, "1000M")->quantity.value(), d("0"));
  // The usual total of 12 without the 3 boards bought and the 1 returned.
  EXPECT_EQ(q.jobs[0].quantity.value(), d("10"));
}

// Each case changes one limit of a fresh format and lists the ledger ids that remain: 1 labor, 2
// boards, 3 return, 4 subcontract, 5 income.
TEST_F(DetailTest, LimitsLeaveOutLinesAndKeepEveryBudgetLine) {
  usualLedger();
  const struct {
    const char* what;
    void (*set)(JCLIMITS_Record&);
    std::vector<std::uint32_t> kept;
  } cases[] = {
      {"material off", [](JCLIMITS_Record& f) { f.TypeM = 0; }, {1, 4, 5}},
      {"income off", [](JCLIMITS_Record& f) { f.TypeIncome = 0; }, {1, 2, 3, 4}},
      {"journals 20 to 21", [](JCLIMITS_Record& f) {
         // The purchase is journal 20 and the return 21; both ends of the range are included.
         f.SelectedJournals = 1;
         f.JournalFrom = rt::Decimal(20);
         f.JournalTo = rt::Decimal(21);
       }, {2, 3}},
      {"journal ids without A/P", [](JCLIMITS_Record& f) {
         // Both settings are needed: the first turns the journal id test on, the second drops A/P.
         // Labor (P/R) and the bill (S/J) remain.
         f.SelectedJournalIDs = 1;
         f.APJournal = 0;
       }, {1, 5}},
      {"employee 8 keeps lines without one", [](JCLIMITS_Record& f) {
         f.SelectedEmployees = 1;
         f.EmployeeFrom = 8;
         f.EmployeeTo = 8;
       }, {2, 3, 4}},
      {"vendor 30 drops lines without one", [](JCLIMITS_Record& f) {
         f.SelectedVendors = 1;
         f.VendorFrom = 30;
         f.VendorTo = 30;
       }, {2, 3, 4}},
      {"cost codes 2000", [](JCLIMITS_Record& f) {
         f.SelectedCostCodes = 1;
         f.CostCodeFrom = "2000";
         f.CostCodeTo = "2000";
       }, {4, 5}},
  };
  for (const auto& c : cases) {
    // Starts each case from the defaults, so that the limit of the case before does not carry
    // over.
    tlyjc::detail::DefaultDetailFormat(format_, "ADM");
    format_.LimitID = 5;
    c.set(format_);
    const DetailQueues& q = gather();
    std::vector<std::uint32_t> ids;
    for (const auto& l : q.lines) ids.push_back(l.recordId);
    // The lines are queued in the listing's order, not by record id.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.kept) << c.what;
  }
  // A format whose lines all fail still holds every budget line selected.
  tlyjc::detail::DefaultDetailFormat(format_, "ADM");
  format_.LimitID = 5;
  format_.SelectedJournals = 1;
  // No journal of the ledger lies between 900 and 901, so no line can pass.
  format_.JournalFrom = rt::Decimal(900);
  format_.JournalTo = rt::Decimal(901);
  format_.TypeIncome = 0;
  const DetailQueues& q = gather();
  EXPECT_TRUE(q.lines.empty());
  ASSERT_NE(codeOf(q, "1000M"), nullptr);
  // The code is kept without a line and marked, which lets it be told from a code that has detail.
  EXPECT_EQ(codeOf(q, "1000M")->noDetail, 1);
}

TEST_F(DetailTest, GroupsIncludeAndExcludeByPattern) {
  Gl a;
  a.id = 11;
  a.group = "ABC";
  a.amount = "1.00";
  gl(a);
  // The three lines differ in id and group alone, so the group decides which are kept.
  Gl b = a;
  b.id = 12;
  b.group = "XBC";
  gl(b);
  Gl none = a;
  none.id = 13;
  none.group = "";
  gl(none);
  format_.TypeIncome = 0;
  format_.SelectedGroups = "1";
  // "A*C" fits ABC, but neither XBC nor the empty group.
  format_.Groups = "A*C";
  std::vector<std::uint32_t> ids;
  for (const auto& l : gather().lines) ids.push_back(l.recordId);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{11}));
  // Turns the same pattern into an exclusion: 11 drops out, and 12 and 13 take its place, the line
  // without a group among them.
  format_.ChangeOrderDetail = 1;
  ids.clear();
  for (const auto& l : gather().lines) ids.push_back(l.recordId);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{12, 13}));
}

TEST_F(DetailTest, ByEmployeeGathersLaborAlone) {
  usualLedger();
  // Stored in lower case; "e" counts as a by-employee format just as it is.
  format_.DetailSummary = "e";
  const DetailQueues& q = gather();
  ASSERT_EQ(q.lines.size(), 1u);
  EXPECT_EQ(q.lines[0].recordId, 1u);
  EXPECT_TRUE(tlyjc::detail::HandsToEmployeeListing(tlyjc::detail::TheDetailRunState().format));
}

TEST_F(DetailTest, JobsOutsideTheFormatsJobTestsGetNoTotals) {
  usualLedger();
  add(JCHEADER, [] {
    JCH.JobID = "J200";
    JCH.JobName = "Closed job";
    // J200 gets a budget line and a ledger line below, so its absence from the totals comes from
    // the job test and not from a lack of data.
    JCH.Closed = 1;
  });
  budget("J200", "1000", "L", "Labor", "Hours", 0);
  Gl other;
  other.id = 21;
  other.job = "J200";
  other.amount = "5.00";
  gl(other);
  const DetailQueues& q = gather();
  ASSERT_EQ(q.jobs.size(), 1u);
  EXPECT_EQ(q.jobs[0].jobId, "J100");
  format_.PrintNotes = 1;  // "Print Closed Jobs"
  // PrintNotes lets closed jobs in. This call refills the queues `q` refers to, so nothing is read
  // through `q` after it.
  EXPECT_EQ(gather().jobs.size(), 2u);
}

TEST_F(DetailTest, UnpostedTimesheetsCarryThePayrollMark) {
  add(PRBATCH, [] { PRB.BatchID = 1; });
  add(PRTIMHD, [] {
    PRTH.TimesheetID = 1;
    // The header names its batch as text, while the batch row above has the number 1.
    PRTH.BatchID = "1";
    PRTH.EmployeeID = 7;
  });
  add(PRTIMDET, [] {
    PRTD.TimesheetID = 1;
    PRTD.DetailType = "Job";
    PRTD.JobID = "J100";
    // A timesheet line holds code and type together, "1000L", where a ledger line has them in
    // separate fields.
    PRTD.CostCode = "1000L";
    PRTD.RegularAmount = rt::Decimal(160);
    PRTD.RegularHours = rt::Decimal(8);
    PRTD.Date = 80010;
  });
  // Turns unposted timesheets on. The test writes no ledger lines, so the one line filed can come
  // from nowhere else.
  format_.SelectManager = 1;
  const DetailQueues& q = gather();
  ASSERT_EQ(q.lines.size(), 1u);
  EXPECT_EQ(q.lines[0].description, "(7) Smith, J. - Unposted Timesheet");
  EXPECT_EQ(q.lines[0].unit, "Hours");
  EXPECT_EQ(q.lines[0].amount.value(), d("160.00"));
  EXPECT_NE(q.lines[0].prTransId, 0u);
  EXPECT_EQ(q.jobs[0].laborAmount.value(), d("160.00"));
  // The unposted 160.00 is added to the header's cost to date: 3000 + 160.
  EXPECT_EQ(q.jobs[0].currentCost.value(), d("3160.00"));
}

}  // namespace
}  // namespace detailtest

namespace detailtest {
namespace {

// A receipt of the job: its cash-side ledger line (no job, a cash account,
// the receipt's amount) is filed credit-positive under the income code.
TEST_F(DetailTest, ReceiptsComeFromTheirCashSideLines) {
  usualLedger();
  add(GLMASTER, [] {
    GLM.Account = "1000";
    GLM.AccountType = "C";
  });
  Gl receipt;
  receipt.id = 40;
  receipt.job = "J100";
  receipt.code = "0000000000";
  receipt.type = "";
  receipt.journal = "C/R";
  receipt.journalNo = 55;
  receipt.side = "C";
  receipt.amount = "1500.00";
  receipt.description = "Payment";
  gl(receipt);
  // Written directly and not through gl, which would give the row a subsidiary, a job and account
  // 5000.
  add(GLTRANS, [] {
    GLT.RecordID = 41;
    GLT.AccountNumber = "1000";
    GLT.JournalID = "C/R";
    GLT.JournalNo = rt::Decimal(55);
    GLT.LineNo = rt::Decimal(2);
    GLT.TransDate = 80010;
    GLT.CreditDebit = "D";
    GLT.Amount = rt::Decimal(1500);
    GLT.Description = "Deposit";
    GLT.CustomerID = 9;
  });
  add(ARRCPT, [] {
    ARR.ReceiptNumber = 1;
    ARR.JobID = "J100";
    // The receipt row holds its amount as a negative, opposite to the positive figure filed.
    ARR.Amount = rt::Decimal(-1500);
    ARR.GLRecordID = 40;
  });
  // Turns receipts on; they go into queues of their own, apart from q.lines.
  format_.SuppressJobName = 1;
  const DetailQueues& q = gather();
  ASSERT_EQ(q.receiptJobs.size(), 1u);
  // The job's own C/R line, credit-positive.
  bool own = false;
  // Receipts reverse the sign rule of the ordinary lines: this credit is filed as +1500, where the
  // credit of a bill is filed as a negative.
  for (const auto& l : q.receiptLines) own |= l.recordId == 40 && l.amount.value() == rt::Decimal(1500);
  EXPECT_TRUE(own);
  ASSERT_EQ(q.receiptCodes.size(), 1u);
  EXPECT_EQ(q.receiptCodes[0].description, "Income Cost Category");
}

}  // namespace
}  // namespace detailtest
