// What a user may see of payroll, in every family that lists an employee's
// pay and in every total the detail listings print: the payroll lines of an
// executive (Ann Boss) and of an employee (John Smith) in one labor code,
// for a user with each combination of the payroll and executive-payroll
// rights. Every total of listed lines sums the lines that user may see.
#include <algorithm>
#include <functional>
#include <variant>

#include "DetailFixture.h"
#include "report/PageFile.h"
#include "reports/analysis/AnalysisServer.h"
#include "rt/Strings.h"

namespace detailtest {
namespace {

struct Rights {
  bool payroll, executive;
};

class PayrollRights : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    addExecutive();
    for (const auto& [trans, employee] : {std::pair{501u, 7u}, std::pair{502u, 8u}})
      add(PRTRANS, [&] {
        PRTR.TransID = trans;
        PRTR.EmployeeID = employee;
        PRTR.PaymentDate = 80003;
      });
    // John Smith: 10 hours, 250.00; Ann Boss: 8 hours, 400.00; material
    // 100.00 net; subcontract 1,000.00; billed 5,000.00 by the job.
    usualLedger();
    Gl boss;
    boss.id = 6;
    boss.amount = "400.00";
    boss.quantity = "8";
    boss.unit = "Hrs";
    boss.description = "Week 1";
    boss.employee = 8;
    boss.prTrans = 502;
    gl(boss);
    format_.Skip = 1;           // the billing block
    format_.CTDException = 1;   // cost code sets
  }
  void TearDown() override {
    EXECPR = 1;
    DetailTest::TearDown();
  }
  static void grant(Rights r) {
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    db::GET(USERFILE, USR_KEYUSERID);
    USR.PayrollRight = r.payroll ? 1 : 0;
    USR.ExecutivePayrollRight = r.executive ? 1 : 0;
    db::PUT(USERFILE);
    db::CLOSE(USERFILE);
    EXECPR = r.executive ? 1 : 0;
  }
  std::vector<std::string> exportedAs(const char* letter) {
    format_.DetailSummary = letter;
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    ui::Script s;
    s.allow("P160$PROGRESSWINDOW").allow("P220$PROGRESSWINDOW");
    print(s);
    return exportLines();
  }
  static std::vector<std::string> containing(const std::vector<std::string>& lines, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  static std::string lastColumn(const std::string& line) { return rt::CLIP(rt::LEFT(columns(line).back())); }
};

// Per combination of rights: the labor code's hours and amount (blank: its
// footer is not printed), its percent of the job's cost, the set of code
// 1000, the job's labor hours and amount and its cost, and the billing
// block's row of the report's data (billed 5,000.00 less that cost).
struct Expected {
  Rights rights;
  const char *laborHours, *laborAmount, *percent, *set, *jobHours, *jobLabor, *jobCost, *profit, *profitPercent;
};
const Expected kCases[] = {
    {{true, true}, "18.00", "650.00", "37.14", "750.00", "18.00", "650.00", "1,750.00", "3,250.00", "65.00%"},
    {{true, false}, "10.00", "250.00", "18.52", "350.00", "10.00", "250.00", "1,350.00", "3,650.00", "73.00%"},
    {{false, true}, "", "", "", "100.00", "0.00", "0.00", "1,100.00", "3,900.00", "78.00%"},
    {{false, false}, "", "", "", "100.00", "0.00", "0.00", "1,100.00", "3,900.00", "78.00%"},
};

std::string named(const Rights& r) {
  return std::string(r.payroll ? "payroll" : "no payroll") + (r.executive ? ", executive" : ", no executive");
}

TEST_F(PayrollRights, DetailAndSummaryListingsTotalWhatTheUserSees) {
  for (const Expected& e : kCases) {
    grant(e.rights);
    for (const char* letter : {"D", "S"}) {
      SCOPED_TRACE(named(e.rights) + ", " + letter);
      const std::vector<std::string> lines = exportedAs(letter);
      // The labor code's footer (D) or summary line (S).
      const auto labor = containing(lines, letter[0] == 'D' ? "1000L Total:" : "1000L\tFraming labor\t");
      if (*e.laborAmount == 0) {
        EXPECT_TRUE(labor.empty()) << ::testing::PrintToString(labor);
      } else {
        ASSERT_EQ(labor.size(), 1u) << ::testing::PrintToString(lines);
        const auto cols = columns(labor[0]);
        EXPECT_EQ(lastColumn(labor[0]), e.laborAmount);
        EXPECT_EQ(rt::CLIP(rt::LEFT(cols[cols.size() - 3])), e.laborHours);
        if (letter[0] == 'D') {
          EXPECT_NE(labor[0].find(std::string(" Total: ") + e.percent + "% of Total Cost"), std::string::npos)
              << labor[0];
        }
      }
      if (letter[0] == 'D') {
        EXPECT_EQ(containing(lines, "Boss, A.").empty(), !(e.rights.payroll && e.rights.executive));
        const auto set = containing(lines, "Cost Code 1000 Totals:");
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(lastColumn(set[0]), e.set);
      }
      const auto jobLabor = containing(lines, "Labor Total: ");
      ASSERT_EQ(jobLabor.size(), 1u);
      EXPECT_NE(jobLabor[0].find(std::string("Labor Total: ") + e.jobHours + " Hours    Labor Total: " + e.jobLabor),
                std::string::npos)
          << jobLabor[0];
      const auto jobCost = containing(lines, "Job Cost Total: ");
      ASSERT_EQ(jobCost.size(), 1u);
      EXPECT_NE(jobCost[0].find(std::string("Job Cost Total: ") + e.jobCost), std::string::npos) << jobCost[0];
      const std::string* report = find(lines, "Totals based on data included in report");
      ASSERT_NE(report, nullptr);
      const auto cols = columns(*report);
      ASSERT_EQ(cols.size(), 10u);
      EXPECT_EQ(cols[5], "5,000.00");
      EXPECT_EQ(cols[7], e.jobCost);
      EXPECT_EQ(cols[8], e.profit);
      EXPECT_EQ(cols[9], e.profitPercent);
    }
  }
}

// The listing by employee (labor only): the job's hours and cost are the
// lines the user may see.
TEST_F(PayrollRights, ListingByEmployeeTotalsWhatTheUserSees) {
  struct Case {
    Rights rights;
    const char *hours, *cost;
  } cases[] = {{{true, true}, "18.00", "650.00"},
               {{true, false}, "10.00", "250.00"},
               {{false, true}, "0.00", "0.00"},
               {{false, false}, "0.00", "0.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(named(c.rights));
    grant(c.rights);
    const std::vector<std::string> lines = exportedAs("E");
    const auto footer = containing(lines, "Quantity Total: ");
    ASSERT_EQ(footer.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(footer[0].find(std::string("Quantity Total: ") + c.hours), std::string::npos) << footer[0];
    EXPECT_NE(footer[0].find(std::string("Cost Total: ") + c.cost), std::string::npos) << footer[0];
    EXPECT_EQ(containing(lines, "Ann Boss").empty(), !(c.rights.payroll && c.rights.executive));
    EXPECT_EQ(containing(lines, "John Smith").empty(), !c.rights.payroll);
  }
}

// The job cost and billing detail (B) and the daily detail (A) leave the
// lines out and total the rest.
TEST_F(PayrollRights, CombinedAndDailyDetailsTotalWhatTheUserSees) {
  for (const Expected& e : kCases) {
    grant(e.rights);
    SCOPED_TRACE(named(e.rights));
    const std::string cost = e.jobCost;
    {
      const std::vector<std::string> lines = exportedAs("B");
      const std::string* job = find(lines, "Job J100 Totals:");
      ASSERT_NE(job, nullptr) << ::testing::PrintToString(lines);
      EXPECT_EQ(columns(*job)[5], cost) << *job;
      EXPECT_EQ(containing(lines, "Ann Boss").empty(), !(e.rights.payroll && e.rights.executive));
    }
    {
      const std::vector<std::string> lines = exportedAs("A");
      const auto job = containing(lines, "Job J100 Totals:");
      ASSERT_EQ(job.size(), 1u) << ::testing::PrintToString(lines);
      EXPECT_EQ(lastColumn(job[0]), cost) << job[0];
    }
  }
}

// The listing by employee gathers labor only, but its billing block says it
// is based on all job data: it prints the job's billed 5,000.00 and its whole
// cost to date, 3,000.00, for a gross profit of 2,000.00, 40 %.
TEST_F(PayrollRights, ListingByEmployeeBillingBlockIsTheWholeJobs) {
  const std::vector<std::string> lines = exportedAs("E");
  const std::string* block = find(lines, "\tTotal Billing: ");
  ASSERT_NE(block, nullptr) << ::testing::PrintToString(lines);
  EXPECT_EQ(*block, "\tTotal Billing: 5,000.00\t\t\t\tTotal Cost: 3,000.00\tGross Profit: 2,000.00");
  EXPECT_NE(find(lines, "Gross Profit as a Percent of Total Billing: 40.00%  (based on all job data, not just detail "
                        "printed here)"),
            nullptr);
}

}  // namespace
}  // namespace detailtest

namespace detailtest {
namespace {

// The page texts of the reports a run previews, in order.
std::vector<std::string> PageTexts(report::PreviewSession& s) {
  std::vector<std::string> out;
  for (int p = 1; p <= s.pageCount(); ++p) {
    report::PageData d;
    if (report::readPage(s.pageFile(p), d))
      for (const auto& op : d.ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) out.push_back(d.resolvedText(*t));
  }
  return out;
}

// Every family that lists an employee's pay, as one table: for each user
// the executive's line (Ann Boss) prints only with both rights, the
// employee's (John Smith) only with the payroll right. Where a figure adds
// the lines listed, it adds only those; where it is the job's own (the cost
// to date of a budget line) it is the same for every user.
class PayrollRuleInEveryFamily : public PayrollRights {
 protected:
  void SetUp() override {
    PayrollRights::SetUp();
    // The labor line's own cost to date: both men's pay.
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = "J100";
    JCC.EntryMask = "1000L";
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    JCC.CostToDate = dec("650.00");
    db::PUT(JCCOST);
    db::CLOSE(JCCOST);
  }
  // A saved analysis format of `letter` over every job, printed as its
  // browse prints it; the preview's texts, or the export when `exported`.
  std::vector<std::string> analysis(const char* letter, bool exported, const char* detail = "") {
    JCLIMITS_Record f{};
    f.LimitID = 40;
    f.Report = "Analysis Report";
    f.ReportTitle = "Costs";
    f.AnalysisType = letter;
    f.DetailSummary = "D";
    f.PrintOrder = "N";
    f.Orientation = "L";
    f.UDJournal2Text = detail;
    f.TypeL = f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = 1;
    f.ProjectManager = f.Superintendent = f.Salesman = f.Foreman = f.Estimator = "All";
    tlytest::storeFormat(f);
    JCL = f;
    REPORTFILTER = std::to_string(f.LimitID);
    tlyjc::FillJobListQueue(f);
    tlyjc::FillGroupQueue("");
    std::vector<std::string> texts;
    preview_->act = [&](report::PreviewSession& s) {
      texts = PageTexts(s);
      if (exported) s.choose(2);
    };
    std::filesystem::remove(dir_.file("export.txt"));
    ui::Script s;
    for (const char* w : {"P607$PROGRESSWINDOW", "P502$PROGRESSWINDOW", "P420$PROGRESSWINDOW"})
      s.allow(w);
    ui::HeadlessDriver d(s);
    tlytest::reportFromMenu(JCANALYSISSERVER);
    EXPECT_TRUE(d.ok()) << d.report();
    return exported ? exportLines() : texts;
  }
};

TEST_F(PayrollRuleInEveryFamily, EachFamilyListsWhatTheUserMaySee) {
  struct Family {
    const char* name;
    std::function<std::vector<std::string>()> print;
    const char *executive, *employee;  // what names each man's line
  };
  const Family families[] = {
      {"detail listing", [this] { return exportedAs("D"); }, "Boss, A.", "Smith, J."},
      {"listing by employee", [this] { return exportedAs("E"); }, "Ann Boss", "John Smith"},
      {"job cost and billing detail", [this] { return exportedAs("B"); }, "Ann Boss", "John Smith"},
      {"daily detail", [this] { return exportedAs("A"); }, "Boss, A.", "Smith, J."},
      {"job cost sheet", [this] { return analysis("O", false); }, "(8) Boss, A.", "(7) Smith, J."},
      {"job cost sheet from payables", [this] { return analysis("N", true); }, "(8) Ann Boss", "(7) John Smith"},
      {"cost and revenue by billing phase", [this] { return analysis("S", true, "1"); }, "(8) Boss, Ann",
       "(7) Smith, John"},
  };
  for (const Expected& e : kCases) {
    grant(e.rights);
    for (const Family& f : families) {
      SCOPED_TRACE(std::string(f.name) + ", " + named(e.rights));
      const std::vector<std::string> lines = f.print();
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(containing(lines, f.executive).empty(), !(e.rights.payroll && e.rights.executive))
          << ::testing::PrintToString(lines);
      EXPECT_EQ(containing(lines, f.employee).empty(), !e.rights.payroll) << ::testing::PrintToString(lines);
    }
  }
}

// A signed-on user with no row of his own has no payroll right: neither
// man's line prints.
TEST_F(PayrollRuleInEveryFamily, AUserWithoutARowSeesNoPayrollLine) {
  USERID = "ZZZ";
  for (const char* letter : {"D", "O"}) {
    SCOPED_TRACE(letter);
    const auto lines = *letter == 'D' ? exportedAs("D") : analysis("O", false);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(containing(lines, "Smith, J.").empty()) << ::testing::PrintToString(lines);
    EXPECT_TRUE(containing(lines, "Boss, A.").empty());
  }
  USERID = "ADM";
}

// The billing-phase report with its detail costs each line at what its
// listed transactions come to, so the job's total is the labor listed (650.00,
// 250.00 without the executive, none without payroll) with material 100.00
// and the subcontract 1,000.00; the cost sheet from payables keeps the labor
// line's cost to date, 650.00, for every user: the line's figures are the
// job's.
TEST_F(PayrollRuleInEveryFamily, ListedTotalsAddTheLinesTheJobsFiguresStay) {
  for (const Expected& e : kCases) {
    grant(e.rights);
    SCOPED_TRACE(named(e.rights));
    const auto phase = containing(analysis("S", true, "1"), "\tTotals for Job J100\t");
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_EQ(rt::CLIP(rt::LEFT(columns(phase[0]).at(7))), e.jobCost) << phase[0];
    const auto sheet = containing(analysis("N", true), "1000L Totals:");
    ASSERT_EQ(sheet.size(), 1u);
    EXPECT_EQ(rt::CLIP(rt::LEFT(columns(sheet[0]).at(8))), "650.00") << sheet[0];
  }
}

}  // namespace
}  // namespace detailtest
