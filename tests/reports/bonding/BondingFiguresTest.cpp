// The contracts-in-progress figures: the derived values worked by hand, the
// job filter and limit lines of a format, and the per-job figures of a small
// company.
#include "BondingFixture.h"
#include "reports/bonding/BondingFigures.h"
#include "reports/bonding/BondingSelection.h"
#include "reports/common/ReportRun.h"

namespace bondingtest {
namespace {

using tlyjc::bonding::DeriveFigures;
using tlyjc::bonding::JobFigures;

JobFigures figures(const char* contract, const char* est, const char* cost, const char* billed) {
  JobFigures j;
  j.contract = dec(contract);
  j.estTotalCost = dec(est);
  j.costToDate = dec(cost);
  j.billedToDate = dec(billed);
  return j;
}

TEST(BondingDerived, HandWorkedCases) {
  struct Case {
    const char* name;
    JobFigures job;
    bool lossShare;
    const char *gross, *earned, *billingExcess, *costExcess, *excessShort, *percent, *margin, *balance;
  } cases[] = {
      // Earned 1,000.00 (no profit) against billings of 1,234.56, and back.
      {"over billed", figures("1000.00", "1000.00", "1000.00", "1234.56"), false, "0.00", "1000.00", "234.56", "0.00",
       "235", "100.0000", "0.0000", "-234.56"},
      {"under billed", figures("1234.56", "1000.00", "1000.00", "1000.00"), false, "234.56", "1234.56", "0.00",
       "234.56", "-235", "100.0000", "18.9995", "234.56"},
      // 5,000 of profit on 15,000 of cost, a third of the cost spent.
      {"a third done", figures("20000.00", "15000.00", "5000.00", "7000.00"), false, "1666.67", "6666.67", "333.33",
       "0.00", "333", "33.3333", "25.0000", "13000.00"},
      // A loss of 100.00: all of it, or the half the cost spent.
      {"loss whole", figures("900.00", "1000.00", "500.00", "400.00"), false, "-100.00", "400.00", "0.00", "0.00", "0",
       "50.0000", "0.0000", "500.00"},
      {"loss share", figures("900.00", "1000.00", "500.00", "400.00"), true, "-50.00", "450.00", "0.00", "50.00", "-50",
       "50.0000", "0.0000", "500.00"},
      // No estimate: complete, and the profit so far is what was billed.
      {"no estimate", figures("800.00", "0.00", "300.00", "450.00"), false, "450.00", "750.00", "0.00", "300.00",
       "-300", "100.0000", "100.0000", "350.00"},
      {"twice the estimate", figures("3000.00", "1000.00", "2000.00", "0.00"), false, "4000.00", "6000.00", "0.00",
       "6000.00", "-6000", "200.0000", "66.6667", "3000.00"},
      // Beyond the field's seven digits: held as it is.
      {"far over", figures("30000.00", "1000.00", "20000.00", "0.00"), false, "580000.00", "600000.00", "0.00",
       "600000.00", "-600000", "2000.0000", "96.6667", "30000.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = DeriveFigures(c.job, c.lossShare);
    EXPECT_EQ(d.grossProfit, dec(c.gross));
    EXPECT_EQ(d.costPlusProfit, dec(c.earned));
    EXPECT_EQ(d.billingInExcess, dec(c.billingExcess));
    EXPECT_EQ(d.costInExcess, dec(c.costExcess));
    EXPECT_EQ(d.billingInExcessShort, dec(c.excessShort));
    EXPECT_EQ(d.percentComplete, dec(c.percent));
    EXPECT_EQ(d.percentGrossMargin, dec(c.margin));
    EXPECT_EQ(d.contractBalance, dec(c.balance));
  }
}

class BondingSelection : public BondingTest {
 protected:
  JCLIMITS_Record base() {
    JCLIMITS_Record f{};
    tlyjc::bonding::DefaultBondingFormat(f, "ADM");
    f.LimitID = 7;
    f.ReportTitle = "Year end";
    f.PaginateJobs = 1;
    f.SJournal = 1;
    return f;
  }
};

TEST_F(BondingSelection, FilterTextNamesItsValues) {
  JCLIMITS_Record f = base();
  EXPECT_EQ(tlyjc::bonding::BuildJobFilter(f).text, "");
  f.SelectedJobs = 1;
  f.JobFrom = f.JobTo = "J1";
  auto filter = tlyjc::bonding::BuildJobFilter(f);
  EXPECT_EQ(filter.text, "UPPER(JCH:JobID) = UPPER(LOC:V1)");
  EXPECT_EQ(filter.values.at(0).toText(), "J1");
  f.SelectedJobs = 0;
  f.SelectedJournals = 1;
  f.JournalFrom = f.JournalTo = 3;
  f.PaginateJobs = 0;
  f.ActivityStatus = "A";
  f.BillingType = 2;
  filter = tlyjc::bonding::BuildJobFilter(f);
  EXPECT_EQ(filter.text, "JCH:PrintBonding <> 0 and JCH:Active=1 and JCH:DepartmentID=LOC:V1 and JCH:BillingType='A'");
  EXPECT_EQ(filter.values.at(0).toText(), "3");
}

TEST_F(BondingSelection, LimitLinesDescribeTheFormatAsSaved) {
  JCLIMITS_Record f = base();
  f.JCJournal = 1;
  f.SelectedJobs = 1;
  f.JobFrom = "J1";
  f.UDJournal2Text = "C";
  f.SelectedDates = 1;
  f.DateTo = rt::DATE(12, 31, 2025);
  f.TypeIncome = 1;
  f.UDJournal1 = 1;
  f.ColorCoding = 1;
  bool ud = true;
  const auto lines = tlyjc::bonding::BondingLimitLines(f, 0, ud);
  EXPECT_FALSE(ud);
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "Job Costing > Reports > Financial Status / Bonding Reports", "Report Title: Year end", "Jobs: J1 TO ",
                "Includes Non Bonding Jobs", "Commercial Jobs Only", "Closed Jobs Included", "As of 12/31/25",
                "Jobs entered since cutoff date have been omitted.", "Cost Figures Include Unposted Timesheets",
                "Open jobs in Black, Inactive jobs in Green, Closed jobs in Red"}));
  f.JCJournal = 0;
  EXPECT_TRUE(tlyjc::bonding::BondingLimitLines(f, 0, ud).empty());
}

// A line keeps 150 characters: a title of 40 four-byte letters (14 + 40
// characters, 174 bytes) stays whole.
TEST_F(BondingSelection, ALimitLineCountsCharacters) {
  JCLIMITS_Record f = base();
  f.JCJournal = 1;
  std::string title;
  for (int i = 0; i < 40; ++i) title += "\xf0\x9d\x94\xb8";
  f.ReportTitle = title;
  bool ud = true;
  const auto lines = tlyjc::bonding::BondingLimitLines(f, 0, ud);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Report Title: " + title);
}

TEST_F(BondingSelection, OnlyTwelveLinesReachTheFooter) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 14; ++i) lines.push_back("Line " + std::to_string(i));
  tlyjc::bonding::PublishLimitLines(lines);
  EXPECT_EQ(tlyjc::LIMIT12.clip(), "Line 12");
  EXPECT_EQ(tlyjc::LIMIT13.clip(), "");
  auto guard = RPTLIMITQ.lock();
  EXPECT_EQ(RPTLIMITQ.records(), 14u);
}

TEST_F(BondingSelection, SectionHeadings) {
  JCLIMITS_Record f = base();
  JCHEADER_Record j{};
  j.JobID = "J1";
  f.BondingSort = "C";
  for (const auto& [code, heading] : std::vector<std::pair<const char*, const char*>>{{"", "No State"},
                                                                                      {"TX", "State: Texas"},
                                                                                      {"OS", "State: Overseas"},
                                                                                      {"QC", "Quebec"},
                                                                                      {"ZZ", "State: ZZ"}}) {
    j.State = code;
    EXPECT_EQ(tlyjc::bonding::SectionHeading(f, j), heading);
  }
  f.BondingSort = "M";
  j.ProjectManager = "Pat Lee";
  EXPECT_EQ(tlyjc::bonding::SectionHeading(f, j), "Project Manager: Not Assigned");
  add(JCMANAGER, [] {
    JCM.JobID = "J1";
    JCM.EmployeeID = 4;
    JCM.Type = "Project Manager";
  });
  EXPECT_EQ(tlyjc::bonding::SectionHeading(f, j), "Project Manager: Pat Lee");
  f.BondingSort = "N";
  EXPECT_EQ(tlyjc::bonding::SectionHeading(f, j), "Job");
}

}  // namespace
}  // namespace bondingtest

namespace bondingtest {
namespace {

// A job with a year of ledger before the cutoff's fiscal year and part of
// one after, change orders on and after the cutoff, and a year-end period
// closed in the ledger.
class BondingCutoff : public BondingTest {
 protected:
  void SetUp() override {
    BondingTest::SetUp();
    add(JCHEADER, [] {
      JCH.JobID = "W1";
      JCH.JobName = "Warehouse";
      JCH.Active = 1;
      JCH.PrintBonding = 1;
      JCH.CompletionStatus = "E";
      JCH.CurrentContract = dec("50000.00");
      JCH.EstimatedTotalCost = dec("40000.00");
      JCH.PriorYearsCost = dec("111.00");
      JCH.PriorYearsBillings = dec("222.00");
      JCH.PriorYearsProfit = dec("111.00");
    });
    line("W1", "0100L", "10000.00");
    // Twelve periods of 2024 (the year closed), twelve of 2025.
    for (int p = 1; p <= 24; ++p)
      add(GLFISCAL, [&] {
        GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
        const int month = (p - 1) % 12 + 1;
        GLF.EndDate = rt::DATE(month + 1, 1, p <= 12 ? 2024 : 2025) - 1;
        if (month == 12) GLF.EndDate = rt::DATE(12, 31, p <= 12 ? 2024 : 2025);
        GLF.Closed = p <= 12 ? 1 : 0;
      });
    gl(1, "0100", "L", "D", "1000.00", rt::DATE(6, 15, 2024), 6);
    gl(2, "0100", "L", "D", "2000.00", rt::DATE(3, 10, 2025), 15);
    gl(3, "0000000000", "", "C", "5000.00", rt::DATE(2, 20, 2025), 14, "S/J");
    gl(4, "0100", "L", "D", "700.00", rt::DATE(8, 1, 2025), 20);  // after the cutoff
    changeOrder(1, "Approved", rt::DATE(6, 30, 2025), "3000.00");
    changeOrder(2, "Approved", rt::DATE(7, 15, 2025), "4000.00");
    changeOrder(3, "Pending", rt::DATE(7, 20, 2025), "500.00");
    tlyjc::bonding::DefaultBondingFormat(f_, "ADM");
    f_.LimitID = 3;
    f_.SJournal = 1;
    f_.SelectedDates = 1;
    f_.DateTo = rt::DATE(6, 30, 2025);
  }
  static void gl(std::uint32_t id, const char* code, const char* type, const char* side, const char* amount,
                 rt::Date date, int period, const char* journal = "A/P") {
    add(GLTRANS, [&] {
      GLT.RecordID = id;
      GLT.SubsidiaryID = "J";
      GLT.JobID = "W1";
      GLT.CostCode = code;
      GLT.CostType = type;
      GLT.SubsidiaryCode = rt::FString<10>("W1").str() + rt::FString<10>(code).str() + type;
      GLT.CodeTypeGroup = std::string(code) + type;
      GLT.JournalID = journal;
      GLT.TransDate = date;
      GLT.PostingDate = date;
      GLT.CreditDebit = side;
      GLT.Amount = dec(amount);
      GLT.FiscalPeriod = rt::Decimal(period);
      GLT.Posted = 1;
    });
  }
  static void changeOrder(std::int32_t coid, const char* status, rt::Date made, const char* amount) {
    add(JCCOH, [&] {
      JCCOH.COID = coid;
      JCCOH.JobID = "W1";
      JCCOH.ChangeOrderID = "CO" + std::to_string(coid);
      JCCOH.Status = status;
      JCCOH.OriginationDate = made;
      JCCOH.ApprovedAmt = dec(amount);
    });
    add(JCCOD, [&] {
      JCCOD.COID = coid;
      JCCOD.CODID = coid;
      JCCOD.JobID = "W1";
      JCCOD.CostCode = "0100L";
      JCCOD.BudgetRevisionAmt = dec(amount);
    });
  }
  tlyjc::bonding::JobFigures figures() {
    tlyjc::bonding::CutoffFromFiscalPeriod(f_);
    ui::Script s;
    s.allow("Retrieving Job Information ...");
    ui::HeadlessDriver d(s);
    const auto all = tlyjc::bonding::GatherFigures(f_, tlyjc::bonding::BuildJobFilter(f_), 0, false);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(all.jobs.size(), 1u);
    return all.jobs.empty() ? tlyjc::bonding::JobFigures() : all.jobs[0];
  }
  JCLIMITS_Record f_{};
};

// The change order made on the cutoff stays in the contract and in the
// budget; the approved one made after it leaves both; the pending one, which
// the stored budget never held, takes nothing off. Cost and billings end at
// the cutoff; prior years end at the year-end period closed before it.
TEST_F(BondingCutoff, ADateLimitCutsTheContractTheBudgetAndThePriorYears) {
  const auto j = figures();
  EXPECT_EQ(j.contract, dec("46000.00"));
  // 10,000.00 as stored (CO1 and CO2 in it) less CO2's 4,000.00
  EXPECT_EQ(j.budgeted, dec("6000.00"));
  EXPECT_EQ(j.costToDate, dec("3000.00"));
  EXPECT_EQ(j.billedToDate, dec("5000.00"));
  EXPECT_EQ(j.priorCost, dec("1000.00"));
  EXPECT_EQ(j.priorBillings, dec("0.00"));
  EXPECT_EQ(j.priorProfit, dec("-1000.00"));
  EXPECT_EQ(j.status, "I");
  const auto d = tlyjc::bonding::DeriveFigures(j, false);
  EXPECT_EQ(d.currentYrsCost, dec("2000.00"));
}

TEST_F(BondingCutoff, PriorYearsFromTheJobAndTheCurrentContract) {
  f_.TypeL = 1;
  f_.TypeB = 1;
  const auto j = figures();
  EXPECT_EQ(j.contract, dec("50000.00"));
  EXPECT_EQ(j.priorCost, dec("111.00"));
  EXPECT_EQ(j.priorBillings, dec("222.00"));
  EXPECT_EQ(j.priorProfit, dec("111.00"));
}

// A period limit's cutoff is its last period's end; an open "To" (all nines)
// takes the last period the ledger has.
TEST_F(BondingCutoff, APeriodLimitEndsAtItsLastPeriod) {
  f_.SelectedDates = 0;
  f_.DateTo = 0;
  f_.SelectedFP = 1;
  f_.FPTo = 99999;
  tlyjc::bonding::CutoffFromFiscalPeriod(f_);
  EXPECT_EQ(f_.DateTo, rt::DATE(12, 31, 2025));
  f_.FPTo = 18;
  const auto j = figures();
  EXPECT_EQ(f_.DateTo, rt::DATE(6, 30, 2025));
  EXPECT_EQ(j.costToDate, dec("3000.00"));
  EXPECT_EQ(j.priorCost, dec("1000.00"));
  EXPECT_EQ(j.contract, dec("46000.00"));
}

// A job id holding a quote or the word OR selects itself only.
TEST_F(BondingCutoff, AJobIdIsAValueNotFilterText) {
  for (const char* id : {"A'B", "X' OR 'Y"})
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = id;
      JCH.PrintBonding = 1;
      JCH.Active = 1;
    });
  f_.SelectedDates = 0;
  f_.SelectedJobs = 2;
  add(LIMLIST, [&] {
    LL.LimitFile = "JCLimits";
    LL.LimitID = f_.LimitID;
    LL.LimitType = "JobID";
    LL.StringValue = "X' OR 'Y";
  });
  ui::Script s;
  s.allow("Retrieving Job Information ...");
  ui::HeadlessDriver d(s);
  const auto all = tlyjc::bonding::GatherFigures(f_, tlyjc::bonding::BuildJobFilter(f_), 0, false);
  ASSERT_EQ(all.jobs.size(), 1u);
  EXPECT_EQ(all.jobs[0].jobId, "X' OR 'Y");
}

}  // namespace
}  // namespace bondingtest
